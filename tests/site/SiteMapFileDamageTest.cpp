// Damaged map content: whatever the bytes, loading fails with 1 and leaves
// the tree as it was, without a crash and without allocating for lengths
// that the data does not hold.
#include "SiteExplorerFixture.h"
#include "SiteMapContent.h"
#include "support/ImplodeBomb.h"
#include "support/TempDir.h"

#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Record = ContentBuilder::Record;

// The host of every loaded page. SetUp's pages use another host, so expectUnchanged can tell the
// two apart.
const char* const kHost = "damage.test";

// Builds one record. The title is its path, the size is 10, and there is a single link of type 10
// to its own address named "self". index, referrers and children are positions counting from 1, as
// the good map shows; the cases below show that 0 and values above the page count are refused.
Record page(const char* path, int index, std::vector<int> referrers, std::vector<int> children)
{
    Record r;
    r.title = path;
    r.size = 10;
    r.url = std::string("http://") + kHost + path;
    r.links = { { 10, r.url, "self" } };
    r.index = index;
    r.referrers = std::move(referrers);
    r.children = std::move(children);
    return r;
}

// A well-formed map of three pages: 1 -> 2, 3 ; 2 -> 3.
std::vector<Record> goodRecords()
{
    // The expected links after loading follow from these lists: page 1 has two children and page 3
    // has two referrers.
    return { page("/one.html", 1, {}, { 2, 3 }), page("/two.html", 2, { 1 }, { 3 }),
        page("/three.html", 3, { 1, 2 }, {}) };
}

// The page count in the header is passed apart from the records, so a header can claim more or
// fewer pages than are written. Each record is followed by its own text block.
std::string content(const std::vector<Record>& records, int count)
{
    ContentBuilder builder;
    builder.magic().siteInfo("a", "d", LocalTimeRecord()).header(count, kHost);
    for (const Record& r : records)
        builder.record(r, kHost).text("<html></html>");
    return builder.bytes();
}

std::string content(const std::vector<Record>& records)
{
    return content(records, static_cast<int>(records.size()));
}

// Copies the good map, lets the case damage one field, then writes a header whose count matches
// the records, so the only damage is the one made here.
template <typename Change> std::string changed(Change change)
{
    std::vector<Record> records = goodRecords();
    change(records);
    return content(records);
}

class SiteMapDamageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestCache();
        // A page already in the tree, linked to itself through another, to
        // show that a failed load leaves it alone.
        auto* first = new WebPage(addressOf("http://kept.test/a.html"));
        auto* second = new WebPage(addressOf("http://kept.test/b.html"));
        // The two kept pages are adopted first, so a good load appends its pages after them at
        // positions 2 to 4.
        for (WebPage* p : { first, second }) {
            p->state = WebPage::kDone;
            ASSERT_EQ(explorer.adoptFinishedPage(p), 0);
        }
        first->children.add(second);
        second->referrers.add(first);
    }

    // Feeds the bytes straight to readContent from memory, skipping the file and its unpacking, so
    // every damaged byte reaches the content reader as written.
    int load(const std::string& bytes)
    {
        SiteMapFile map(explorer);
        SiteMapMemorySource source(bytes.data(), bytes.size());
        return map.readContent(source);
    }

    // The kept pages must still number two, with their one link intact, and no page of the damaged
    // map may be findable. A partial load would break one of these.
    void expectUnchanged()
    {
        ASSERT_EQ(explorer.pages.len(), 2);
        EXPECT_EQ(explorer.pageAt(0)->children.len(), 1);
        EXPECT_EQ(explorer.pageAt(0)->referrers.len(), 0);
        EXPECT_EQ(explorer.pageAt(1)->referrers.len(), 1);
        EXPECT_EQ(explorer.pageAt(1)->children.len(), 0);
        EXPECT_EQ(explorer.findPage(addressOf(std::string("http://") + kHost + "/one.html"), 1, 1), nullptr);
    }

    SiteExplorer explorer;
};

TEST_F(SiteMapDamageTest, WellFormedContentLoads)
{
    ASSERT_EQ(load(content(goodRecords())), SiteMapFile::kOk);
    ASSERT_EQ(explorer.pages.len(), 5);
    // Position 2 is /one.html with children 2 and 3. Position 4 is /three.html, referred to by 1
    // and 2.
    EXPECT_EQ(explorer.pageAt(2)->children.len(), 2);
    EXPECT_EQ(explorer.pageAt(4)->referrers.len(), 2);
    EXPECT_TRUE(relationsSymmetric(explorer));
}

TEST_F(SiteMapDamageTest, OutOfRangeCountsIndexesAndRepeatsFail)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 32768 is one past the largest signed 16-bit count. 0xFFFF and 0x8000 are negative when read
    // as signed 16 bits. The "huge" cases give a length far beyond the few bytes that follow, and
    // the reader must fail without allocating that much.
    const std::vector<Case> cases = {
        { "negative page count", content(goodRecords(), -1) },
        { "page count above the records", content(goodRecords(), 4) },
        { "page count of 32768 read as 16 bits", content(goodRecords(), 32768) },
        { "index 0", changed([](auto& r) { r[1].index = 0; }) },
        { "index above the count", changed([](auto& r) { r[1].index = 4; }) },
        { "negative index", changed([](auto& r) { r[1].index = 0xFFFF; }) },
        { "referrer above the count", changed([](auto& r) {
             r[2].referrers = { 1, 9 };
         }) },
        { "negative child", changed([](auto& r) {
             r[0].children = { 2, 0x8000 };
         }) },
        { "child index 0", changed([](auto& r) { r[0].children = { 0 }; }) },
        { "index used twice", changed([](auto& r) { r[2].index = 2; }) },
        { "page named twice", changed([](auto& r) { r[2].url = r[0].url; }) },
        { "page named twice, its host in another case",
            changed([](auto& r) { r[2].url = std::string("http://DAMAGE.test") + "/one.html"; }) },
        { "page not finished", changed([](auto& r) { r[1].state = WebPage::kWaiting; }) },
        { "wrong magic", ContentBuilder().magic(std::string("RARIRADIROZOD1.0", 16) + 'x').bytes() },
        { "huge site information block", ContentBuilder().magic().raw("\xF0\xFF\xFF\x7F abc").bytes() },
        { "negative block length", ContentBuilder().magic().raw("\xFF\xFF\xFF\xFF abc").bytes() },
        { "huge record block",
            ContentBuilder()
                .magic()
                .siteInfo("", "", LocalTimeRecord())
                .header(1, kHost)
                .raw("\xF0\xFF\xFF\x7F")
                .bytes() },
        { "huge title length inside a record",
            [] {
                // A record made by hand whose title length claims about 2 GiB while nothing
                // follows it.
                ContentBuilder b;
                b.magic().siteInfo("", "", LocalTimeRecord()).header(1, kHost);
                MemBlock record;
                record.cat(WebPage::kDone, 1);
                record.cat(255, 1);
                record.cat(0x7FFFFFF0, 4);
                return b.block(record).bytes();
            }() },
        { "huge link count",
            [] {
                // A record that reads correctly up to its link count, which is the largest signed
                // 32-bit value with no links behind it.
                ContentBuilder b;
                b.magic().siteInfo("", "", LocalTimeRecord()).header(1, kHost);
                MemBlock record;
                record.cat(WebPage::kDone, 1);
                record.cat(Str("t"));
                record.cat(1, 4);
                addressOf(std::string("http://") + kHost + "/x.html").ConvertToMemBlock(record, Str(kHost));
                record.cat(0x7FFFFFFF, 4);
                return b.block(record).bytes();
            }() },
        { "text block missing",
            ContentBuilder()
                .magic()
                .siteInfo("", "", LocalTimeRecord())
                .header(1, kHost)
                .record(goodRecords()[0], kHost)
                .bytes() },
        { "text block not holding a text",
            ContentBuilder()
                .magic()
                .siteInfo("", "", LocalTimeRecord())
                .header(1, kHost)
                .record(goodRecords()[0], kHost)
                .raw(std::string("\x02\0\0\0\xFF\x01", 6))
                .bytes() },
    };
    // All cases share one explorer, so each expectUnchanged also shows that no earlier failed case
    // left pages behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.bytes), SiteMapFile::kFailed);
        expectUnchanged();
    }
}

TEST_F(SiteMapDamageTest, TruncationAtAnyByteFails)
{
    const std::string whole = content(goodRecords());
    // Every prefix fails, from the empty one up to the whole map minus its last byte.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(load(whole.substr(0, cut)), SiteMapFile::kFailed);
    }
    expectUnchanged();
}

TEST_F(SiteMapDamageTest, TruncatedFilesFailThroughTheFileReaderToo)
{
    TempDir folder("tw-sitemap-damage");
    SiteMapFile map(explorer);
    map.path = folder.file("cut.web").c_str();
    const std::string whole = content(goodRecords());
    // The same SiteMapFile is reused after each failure. Every seventh cut length is tried,
    // starting with an empty file.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(writeMapContent(folder.file("cut.web"), whole.substr(0, cut)));
        EXPECT_EQ(map.load(), SiteMapFile::kFailed);
    }
    expectUnchanged();
    const std::string hugeBlock = ContentBuilder().magic().raw("\xF0\xFF\xFF\x7F abc").bytes();
    ASSERT_TRUE(writeMapContent(folder.file("cut.web"), hugeBlock));
    EXPECT_EQ(map.load(), SiteMapFile::kFailed);
    // After all the failures the full map still loads through the same object, adding its 3 pages
    // to the 2 kept ones.
    ASSERT_TRUE(writeMapContent(folder.file("cut.web"), whole));
    EXPECT_EQ(map.load(), SiteMapFile::kOk);
    EXPECT_EQ(explorer.pages.len(), 5);
}

TEST_F(SiteMapDamageTest, RepeatedAndSelfRelationsAreMadeOnce)
{
    // Page 1's children {2,2,1,3} drop the repeat and the link to itself, leaving 2. Page 2's
    // referrers {1,1,2} leave 1. Page 3's referrers {1,2,2,3} leave 2. Page 3's only child is
    // itself, so it keeps 0.
    const std::string bytes = changed([](auto& r) {
        r[0].children = { 2, 2, 1, 3 };
        r[1].referrers = { 1, 1, 2 };
        r[2].referrers = { 1, 2, 2, 3 };
        r[2].children = { 3 };
    });
    ASSERT_EQ(load(bytes), SiteMapFile::kOk);
    const WebPage* one = explorer.pageAt(2);
    const WebPage* two = explorer.pageAt(3);
    const WebPage* three = explorer.pageAt(4);
    EXPECT_EQ(one->children.len(), 2);
    EXPECT_EQ(two->referrers.len(), 1);
    EXPECT_EQ(three->referrers.len(), 2);
    EXPECT_EQ(three->children.len(), 0);
    EXPECT_FALSE(listed(one->children, one));
    EXPECT_TRUE(relationsSymmetric(explorer));
}

// What one load of a map file cost, measured in a child process: its result,
// the bytes the process wrote and how far its peak memory rose.
struct LoadCost {
    // All fields stay -1 when the child process reports nothing, so a crashed load fails the
    // result check.
    int result = -1;
    int pages = -1;
    long writtenKiB = -1;
    long peakGrowthKiB = -1;
};

// A field of a /proc/self file ("wchar:" of io, "VmHWM:" of status); -1
// when the system does not tell.
long procField(const char* file, const char* field)
{
    // Reads whitespace-separated words and returns the number after the first word equal to field.
    // If that word is not followed by a number, the stream fails and the result is -1.
    std::ifstream in(std::string("/proc/self/") + file);
    std::string name;
    long value = -1;
    while (in >> name) {
        if (name == field && in >> value)
            return value;
    }
    return -1;
}

// The load runs in a forked child, so the child's copy of the explorer takes any change, the
// parent's tree stays as it was, and the child's VmHWM high-water mark starts from the parent's
// current peak. The figures come back as raw struct bytes through a pipe, which both processes of
// the same binary lay out alike.
LoadCost loadCost(SiteExplorer& explorer, const std::string& path)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        LoadCost cost;
        const long written = procField("io", "wchar:");
        const long peak = procField("status", "VmHWM:");
        SiteMapFile map(explorer);
        map.path = path.c_str();
        cost.result = map.load();
        cost.pages = explorer.pages.len();
        if (written >= 0 && peak >= 0) {
            // wchar counts bytes in bytes, so it is divided to KiB, while VmHWM is already given
            // in kB.
            cost.writtenKiB = (procField("io", "wchar:") - written) / 1024;
            cost.peakGrowthKiB = procField("status", "VmHWM:") - peak;
        }
        ::_exit(::write(channel[1], &cost, sizeof cost) == sizeof cost ? 0 : 1);
    }
    ::close(channel[1]);
    LoadCost cost;
    // A short read, such as from a child that died before writing, turns the result back into all
    // -1.
    if (::read(channel[0], &cost, sizeof cost) != sizeof cost)
        cost = {};
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return cost;
}

// Small files whose content would unpack to 150 MB are refused as soon as
// the content goes wrong, without unpacking the rest anywhere.
TEST_F(SiteMapDamageTest, HugeContentInASmallFileIsRefusedWithoutUnpackingIt)
{
    // 150 MiB of content, against packed files that must stay under 2 MiB.
    constexpr uint64_t kHuge = 150u * 1024u * 1024u;
    // The header declares one record, then a record block whose length is the whole 150 MiB,
    // followed by one byte, "x". Repeating that last byte fills the block.
    std::string hugeRecord
        = ContentBuilder().magic().siteInfo("", "", LocalTimeRecord()).header(1, kHost).bytes();
    MemBlock length;
    length.cat(static_cast<int>(kHuge), 4);
    hugeRecord += blockBytes(length) + "x";
    struct Case {
        const char* name;
        std::string prefix; // its last byte is repeated up to the huge size
    };
    const Case cases[] = {
        { "content going on after the last record", content(goodRecords()) },
        { "a record block as long as the content", hugeRecord },
    };
    TempDir folder("tw-sitemap-damage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string packed = ImplodeBomb::make(c.prefix, kHuge);
        ASSERT_LT(packed.size(), 2u * 1024u * 1024u);
        ASSERT_TRUE(folder.write("huge.web", packed));
        const LoadCost cost = loadCost(explorer, folder.file("huge.web"));
        EXPECT_EQ(cost.result, SiteMapFile::kFailed);
        // 2 is the two kept pages of the child's copy, so a failed load added none.
        EXPECT_EQ(cost.pages, 2) << "the tree is unchanged";
        if (cost.writtenKiB < 0)
            continue; // no /proc figures on this system
        // Under 1 MiB written and under 32 MiB of peak growth, against 150 MiB of content, shows
        // the content was not unpacked to disk or into memory.
        EXPECT_LT(cost.writtenKiB, 1024) << "nothing unpacked to disk";
        EXPECT_LT(cost.peakGrowthKiB, 32 * 1024) << "nor into memory";
    }
}

} // namespace
