// Site map files: the content layout byte for byte, the refusals, the start
// page's subtree, included page texts, and loading (twice, empty, damaged).
#include "SiteExplorerFixture.h"
#include "SiteMapContent.h"
#include "support/TempDir.h"

#include "cache/Cache.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Links the pair in both directions, so each page's children and referrers mirror each other. The
// saved records list both sides, and relationsSymmetric checks the pairing again after loading.
void relate(WebPage* parent, WebPage* child)
{
    parent->children.add(child);
    child->referrers.add(parent);
}

// Every test starts with a new temporary folder, an explorer of its own and a host from
// uniqueHost(). The map file is always site.web inside that folder.
class SiteMapFileTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Runs before anything here calls CacheSavePage, CacheFreePage or loadText.
        ensureTestCache();
        host = uniqueHost();
        // Loading tests copy this path into a second SiteMapFile bound to a fresh explorer, so
        // that both objects write and read the same file.
        map.path = folder.file("site.web").c_str();
    }

    std::string address(const std::string& path) const { return "http://" + host + path; }

    // A finished page of the explorer.
    WebPage* done(const std::string& path, const char* title, int size = 100)
    {
        auto* page = new WebPage(addressOf(address(path)));
        page->state = WebPage::kDone;
        page->text = title;
        page->size = size;
        // Map records number pages in the order done() adopts them. In smallSite, index.html is 1,
        // a.html is 2 and b.html is 3, and the expected records refer to each other by these
        // numbers.
        EXPECT_EQ(explorer.adoptFinishedPage(page), 0);
        return page;
    }

    // index.html -> a.html, b.html; a.html -> b.html; b.html -> index.html.
    void smallSite()
    {
        // The records show the links from home's side: home has referrers {3} and children {2, 3},
        // a.html has referrer 1 and child 3, and b.html has referrers 1 and 2 and child 1.
        WebPage* home = done("/index.html", "Home", 321);
        WebPage* a = done("/a.html", "Page A", 42);
        WebPage* b = done("/b.html", "Page B", 7);
        // Only home gets links: one anchor and one image, both written into its record with their
        // names.
        home->links.add(new WebLink(WebLink::kAnchor, addressOf(address("/a.html")), Str("To A")));
        home->links.add(new WebLink(WebLink::kImage, addressOf(address("/logo.gif")), Str("logo.gif")));
        relate(home, a);
        relate(home, b);
        relate(a, b);
        relate(b, home);
    }

    int readContent(SiteExplorer& into, const std::string& content)
    {
        SiteMapFile reader(into);
        SiteMapMemorySource source(content.data(), content.size());
        return reader.readContent(source);
    }

    // map is bound to explorer when it is constructed, so explorer must be declared before it,
    // because members are built in declaration order.
    TempDir folder { "tw-sitemap" };
    std::string host;
    SiteExplorer explorer;
    SiteMapFile map { explorer };
};

TEST_F(SiteMapFileTest, ContentFollowsTheLayoutByteForByte)
{
    smallSite();
    // Only the part of the cached response after the blank line is expected in home's record.
    const std::string homeText = "<html><title>Home</title></html>";
    ASSERT_EQ(CacheSavePage(addressOf(address("/index.html")), Str(""),
                  Str(("HTTP/1.1 200 OK\r\n\r\n" + homeText).c_str())),
        0);
    map.author = "Ann";
    map.description = "Trellisway Site map";
    // nullptr saves the whole tree, and the second argument 1 asks for cached page texts to be
    // stored as well.
    ASSERT_EQ(map.save(nullptr, 1), SiteMapFile::kOk);
    EXPECT_EQ(map.pageCount, 3);

    const std::string packed = readFile(folder.file("site.web"));
    ASSERT_GE(packed.size(), 2u);
    // Only the first two bytes of the file on disk are compared raw; the rest is compared after
    // readMapContent has read it back.
    EXPECT_EQ(packed.substr(0, 2), std::string("\x00\x05", 2));

    using Record = ContentBuilder::Record;
    const char* base = host.c_str();
    ContentBuilder expected;
    // savedAt is taken from the map after saving, so the expected bytes carry the same time that
    // save wrote.
    expected.magic().siteInfo("Ann", "Trellisway Site map", map.savedAt).header(3, base);
    expected
        .record(Record { WebPage::kDone, "Home", 321, address("/index.html"),
                    { { WebLink::kAnchor, address("/a.html"), "To A" },
                        { WebLink::kImage, address("/logo.gif"), "logo.gif" } },
                    1, { 3 }, { 2, 3 } },
            base)
        .text(homeText);
    expected.record(Record { WebPage::kDone, "Page A", 42, address("/a.html"), {}, 2, { 1 }, { 3 } }, base)
        .text("");
    expected.record(Record { WebPage::kDone, "Page B", 7, address("/b.html"), {}, 3, { 1, 2 }, { 1 } }, base)
        .text("");
    EXPECT_EQ(readMapContent(folder.file("site.web")), expected.bytes());

    // The entries live only while the map is written.
    for (int i = 0; i < explorer.pages.len(); ++i)
        EXPECT_EQ(explorer.pageAt(i)->mapEntry, nullptr);
    EXPECT_GE(map.savedAt.year, 2024);
}

TEST_F(SiteMapFileTest, SaveRefusesWhileCrawlingOrWithNothingToSave)
{
    // Each case builds a tree and names the refusal code that save must return for it.
    struct Case {
        const char* name;
        std::function<void(SiteMapFileTest&)> setUp;
        int result;
    };
    const std::vector<Case> cases = {
        { "empty tree", [](SiteMapFileTest&) {}, SiteMapFile::kNothingToSave },
        { "only errors",
            [](SiteMapFileTest& t) {
                // Pages in the error state do not count as something to save, whatever their title
                // says.
                t.done("/a.html", "Error - Could not connect to host")->state = WebPage::kError;
                t.done("/b.html", "HTTP/1.1 404 Not Found")->state = WebPage::kError;
            },
            SiteMapFile::kNothingToSave },
        { "a page waits",
            [](SiteMapFileTest& t) {
                t.done("/a.html", "A");
                // A start page that has not been fetched yet counts as an active crawl.
                t.explorer.addStartPage(addressOf(t.address("/waiting.html")));
            },
            SiteMapFile::kCrawlActive },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties whatever tree the previous case left before this case builds its own.
        explorer.clearAll();
        c.setUp(*this);
        // A refused save must leave the existing file unchanged and must leave no other file in
        // the folder.
        ASSERT_TRUE(folder.write("site.web", "old map"));
        EXPECT_EQ(map.save(nullptr, 0), c.result);
        EXPECT_EQ(readFile(folder.file("site.web")), "old map");
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string> { "site.web" });
        // Every refusal code has a message to show.
        EXPECT_FALSE(SiteMapFile::messageFor(c.result).len() == 0);
    }
}

TEST_F(SiteMapFileTest, StartPageWritesItsSubtreeFirstAndDropsOutsideRelations)
{
    // outside -> start -> c, b ; other -> c ; neither outside nor other is
    // below start.
    WebPage* outside = done("/outside.html", "Outside");
    WebPage* b = done("/b.html", "B");
    WebPage* other = done("/other.html", "Other");
    WebPage* start = done("/start.html", "Start");
    WebPage* c = done("/c.html", "C");
    WebPage* failed = done("/failed.html", "HTTP/1.1 404 Not Found", 0);
    failed->state = WebPage::kError;
    relate(outside, start);
    relate(start, c);
    relate(start, b);
    // failed is in the error state but lies below start, so it is still written, as record 4.
    relate(start, failed);
    relate(other, c);

    // Records number start first, then the rest of its subtree in the explorer's page order:
    // b.html is 2, c.html is 3 and failed.html is 4. Start's children keep their relation order c,
    // b, failed, which is written as {3, 2, 4}.
    ASSERT_EQ(map.save(start, 0), SiteMapFile::kOk);
    using Record = ContentBuilder::Record;
    const char* base = host.c_str();
    ContentBuilder expected;
    // Only the four subtree pages are counted. Start's referrer outside and c.html's referrer
    // other are left out of the records.
    expected.magic().siteInfo("", "", map.savedAt).header(4, base);
    expected
        .record(Record { WebPage::kDone, "Start", 100, address("/start.html"), {}, 1, {}, { 3, 2, 4 } }, base)
        .text("");
    expected.record(Record { WebPage::kDone, "B", 100, address("/b.html"), {}, 2, { 1 }, {} }, base).text("");
    expected.record(Record { WebPage::kDone, "C", 100, address("/c.html"), {}, 3, { 1 }, {} }, base).text("");
    // The failed page is kept with its message, as the tree shows it.
    expected
        .record(Record { WebPage::kError, "HTTP/1.1 404 Not Found", 0, address("/failed.html"), {}, 4, { 1 },
                    {} },
            base)
        .text("");
    EXPECT_EQ(readMapContent(folder.file("site.web")), expected.bytes());
}

TEST_F(SiteMapFileTest, LoadedPagesKeepTitlesSizesLinksAndRelations)
{
    smallSite();
    std::string longTitle(300, 't');
    // level is set only to show that it is not stored: every loaded page comes back at level 0.
    done("/long.html", longTitle.c_str(), 5)->level = 4;
    map.author = "Ann";
    ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);

    // The 300-character title is stored behind the 255 marker with a 4-byte length.
    const std::string content = readMapContent(folder.file("site.web"));
    std::string stored("\xff\x2c\x01\x00\x00", 5);
    stored += longTitle;
    EXPECT_NE(content.find(stored), std::string::npos);

    // Static, so the capture-less lambda below can record into it. It is cleared so that entries
    // from an earlier run of this test do not remain.
    static std::vector<std::pair<WebPage*, int>> announced;
    announced.clear();
    SiteExplorer fresh;
    // Loading reports each new page once, in page order, with reason -1.
    fresh.onPageChanged = [](WebPage* page, int reason) { announced.emplace_back(page, reason); };
    SiteMapFile loaded(fresh);
    loaded.path = map.path;
    ASSERT_EQ(loaded.load(), SiteMapFile::kOk);
    EXPECT_STREQ(loaded.author, "Ann");
    EXPECT_EQ(loaded.savedAt.minute, map.savedAt.minute);
    // The three pages of smallSite plus long.html as the fourth.
    ASSERT_EQ(fresh.pages.len(), 4);
    ASSERT_EQ(announced.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const WebPage* before = explorer.pageAt(i);
        const WebPage* after = fresh.pageAt(i);
        SCOPED_TRACE(static_cast<const char*>(before->text));
        EXPECT_EQ(announced[i], std::make_pair(fresh.pageAt(i), -1));
        EXPECT_TRUE(after->url.sameURL(before->url));
        EXPECT_EQ(after->state, WebPage::kDone);
        EXPECT_STREQ(after->text, before->text);
        EXPECT_EQ(after->size, before->size);
        EXPECT_EQ(after->level, 0);
        EXPECT_EQ(after->links.len(), before->links.len());
        EXPECT_EQ(addressesOf(after->children), addressesOf(before->children));
        EXPECT_EQ(addressesOf(after->referrers), addressesOf(before->referrers));
        // Map entries are gone after loading as well as after saving.
        EXPECT_EQ(after->mapEntry, nullptr);
    }
    // Home's second link, the image, keeps its type and its name.
    const auto* link = static_cast<const WebLink*>(fresh.pageAt(0)->links.get(1));
    EXPECT_EQ(link->type, WebLink::kImage);
    EXPECT_STREQ(link->name.c_str(), "logo.gif");
    EXPECT_TRUE(relationsSymmetric(fresh));
    // The page with the 300-character title can still be found by its address.
    EXPECT_NE(fresh.findPage(addressOf(address("/long.html")), 1, 0), nullptr);
}

// An address with exactly these fields, as earlier versions made them
// (their parser put a query's "/" into the directory and kept "." segments
// of relative links).
URL storedAddress(const std::string& host, const char* dir, const char* filename, const char* cgiArgs)
{
    // Builds the URL from a field block instead of parsing text, so each field holds exactly the
    // string it is given.
    MemBlock fields;
    int flags = 0x0031; // http, dir written, host written
    // 0x0400 marks a filename field and 0x0800 a query field. Each field is appended only when its
    // flag is set, after the dir and the host.
    flags |= *filename ? 0x0400 : 0;
    flags |= *cgiArgs ? 0x0800 : 0;
    fields.cat(flags, 2);
    fields.cat(Str(dir));
    fields.cat(Str(host.c_str()));
    if (*filename)
        fields.cat(Str(filename));
    if (*cgiArgs)
        fields.cat(Str(cgiArgs));
    URL url;
    // Records a test failure if the block is rejected, but still returns the URL.
    EXPECT_EQ(url.ConvertFromMemBlock(fields), 0);
    return url;
}

// Addresses that earlier versions stored come back field for field, are
// found by those fields, and print with their query; two names that differ
// only in case stay two pages.
TEST_F(SiteMapFileTest, AddressesOfEarlierVersionsLoadAsStored)
{
    const struct {
        const char* dir;
        const char* filename;
        const char* cgiArgs;
        const char* printed;
    } cases[] = {
        { "/search?q=1/", "", "", "/search?q=1/" },
        { "/x.y/", "?q", "", "/x.y/?q" },
        { "/cgi-bin/search?q=a/", "b", "", "/cgi-bin/search?q=a/b" },
        { "/a/./b/", "", "", "/a/./b/" },
        { "/", "s.cgi", "q=1", "/s.cgi?q=1" },
        { "/", "Index.html", "", "/Index.html" },
        { "/", "index.html", "", "/index.html" },
    };
    for (const auto& c : cases) {
        auto* page = new WebPage(storedAddress(host, c.dir, c.filename, c.cgiArgs));
        page->state = WebPage::kDone;
        page->text = c.printed;
        ASSERT_EQ(explorer.adoptFinishedPage(page), 0) << c.printed;
    }
    ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);

    SiteExplorer fresh;
    SiteMapFile loaded(fresh);
    loaded.path = map.path;
    ASSERT_EQ(loaded.load(), SiteMapFile::kOk);
    ASSERT_EQ(fresh.pages.len(), static_cast<int>(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const URL stored = storedAddress(host, c.dir, c.filename, c.cgiArgs);
        // Each page is looked up by the same field block it was saved with.
        const WebPage* page = fresh.findPage(stored, 1, 0);
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->text, c.printed);
        EXPECT_STREQ(page->url.getDir(), c.dir);
        EXPECT_STREQ(page->url.getFilename(), c.filename);
        EXPECT_STREQ(page->url.getCgiArgs(), c.cgiArgs);
        Str printed;
        page->url.getURLString(printed, 1);
        EXPECT_EQ(std::string(printed), address(c.printed));
    }
}

TEST_F(SiteMapFileTest, PageTextsAreCachedOnlyWhenIncluded)
{
    smallSite();
    std::vector<URL> urls;
    for (const char* path : { "/index.html", "/a.html", "/b.html" })
        urls.push_back(addressOf(address(path)));
    // The first round saves without page texts and the second with them. Each round caches the
    // three pages again before saving.
    for (int includeSource : { 0, 1 }) {
        SCOPED_TRACE(includeSource);
        for (const URL& url : urls) {
            Str response;
            // Builds the status line, a blank line, then "<html>", the address and "</html>". Only
            // what follows the blank line may end up in the map.
            url.getURLString(response, 0);
            response.cat("</html>");
            response.insert("HTTP/1.1 200 OK\r\n\r\n<html>", 0);
            ASSERT_EQ(CacheSavePage(url, Str(""), response), 0);
        }
        ASSERT_EQ(map.save(nullptr, includeSource), SiteMapFile::kOk);
        // Freeing the cache leaves the map as the only place loadText can find a text.
        for (const URL& url : urls)
            CacheFreePage(url);
        SiteExplorer fresh;
        SiteMapFile loaded(fresh);
        loaded.path = map.path;
        ASSERT_EQ(loaded.load(), SiteMapFile::kOk);
        for (size_t i = 0; i < urls.size(); ++i) {
            Str text;
            // loadText must return 0 when the map held the text, and 1 when no text was found.
            EXPECT_EQ(fresh.pageAt(static_cast<int>(i))->loadText(text, 1, 1), includeSource ? 0 : 1);
            if (includeSource) {
                EXPECT_NE(text.find("</html>"), -1);
            }
            EXPECT_EQ(text.find("HTTP/1.1"), -1); // only the body is stored
        }
    }
}

TEST_F(SiteMapFileTest, HttpsPagesAndTheirCachedTextsKeepTheirScheme)
{
    // The same path over http and https: two pages, two cached texts.
    const char* const addresses[]
        = { "https://{h}/index.html", "http://{h}/index.html", "https://{h}:8443/b.html" };
    std::vector<URL> urls;
    for (std::string a : addresses) {
        // {h} becomes the test's host. The result is three addresses: two that differ only in
        // scheme, and one on port 8443.
        a.replace(a.find("{h}"), 3, host);
        URL url = addressOf(a);
        auto* page = new WebPage(url);
        page->state = WebPage::kDone;
        page->text = a.c_str();
        ASSERT_EQ(explorer.adoptFinishedPage(page), 0);
        // The self link is added after adopting the page, and must come back with the same scheme
        // and port as its page.
        page->links.add(new WebLink(WebLink::kAnchor, url, Str("self")));
        std::string response = "HTTP/1.1 200 OK\r\n\r\n<html>" + a + "</html>";
        ASSERT_EQ(CacheSavePage(url, Str(""), Str(response.c_str())), 0);
        urls.push_back(url);
    }
    ASSERT_EQ(map.save(nullptr, 1), SiteMapFile::kOk);
    for (const URL& url : urls)
        CacheFreePage(url);

    SiteExplorer fresh;
    SiteMapFile loaded(fresh);
    loaded.path = map.path;
    ASSERT_EQ(loaded.load(), SiteMapFile::kOk);
    ASSERT_EQ(fresh.pages.len(), 3);
    for (int i = 0; i < 3; ++i) {
        const WebPage* page = fresh.pageAt(i);
        SCOPED_TRACE(static_cast<const char*>(page->text));
        EXPECT_EQ(page->url.getType(), urls[static_cast<size_t>(i)].getType());
        EXPECT_EQ(page->url.getPort(), urls[static_cast<size_t>(i)].getPort());
        EXPECT_TRUE(page->url.sameURL(urls[static_cast<size_t>(i)]));
        const auto* link = static_cast<const WebLink*>(page->links.get(0));
        EXPECT_TRUE(link->url.sameURL(urls[static_cast<size_t>(i)]));
        Str text;
        ASSERT_EQ(page->loadText(text, 1, 1), 0);
        // Each stored body contains the page's own address, which is also its text. Finding the
        // text shows that the body saved for that scheme and port came back to that page.
        EXPECT_NE(text.find(page->text), -1);
    }
}

TEST_F(SiteMapFileTest, LoadingTheSameMapTwiceChangesNothing)
{
    smallSite();
    ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);
    SiteExplorer fresh;
    SiteMapFile loaded(fresh);
    loaded.path = map.path;
    ASSERT_EQ(loaded.load(), SiteMapFile::kOk);
    ASSERT_EQ(fresh.pages.len(), 3);
    const int children = fresh.pageAt(0)->children.len();
    // A second load of the same file adds no pages and repeats no relations.
    EXPECT_EQ(loaded.load(), SiteMapFile::kAlreadyLoaded);
    EXPECT_EQ(fresh.pages.len(), 3);
    EXPECT_EQ(fresh.pageAt(0)->children.len(), children);
    EXPECT_TRUE(relationsSymmetric(fresh));
    // Loading into the tree the map was saved from is the same case.
    EXPECT_EQ(map.load(), SiteMapFile::kAlreadyLoaded);
    EXPECT_EQ(explorer.pages.len(), 3);
}

TEST_F(SiteMapFileTest, MapWithoutPagesHasNothingToLoad)
{
    // A well-formed map whose header counts 0 pages.
    const std::string content
        = ContentBuilder().magic().siteInfo("a", "d", LocalTimeRecord()).header(0, "h").bytes();
    ASSERT_TRUE(writeMapContent(folder.file("site.web"), content));
    EXPECT_EQ(map.load(), SiteMapFile::kNothingToLoad);
    EXPECT_EQ(explorer.pages.len(), 0);
}

TEST_F(SiteMapFileTest, FilesThatAreNotMapsFailToLoad)
{
    EXPECT_EQ(map.load(), SiteMapFile::kFailed); // no file
    ASSERT_TRUE(folder.write("site.web", "plain text, not compressed"));
    EXPECT_EQ(map.load(), SiteMapFile::kFailed);
    // A 17-byte magic, 16 characters followed by a NUL, which load does not accept.
    const std::string otherVersion
        = ContentBuilder().magic(std::string("RARIRADIROZOD2.0", 16) + '\0').bytes();
    ASSERT_TRUE(writeMapContent(folder.file("site.web"), otherVersion));
    EXPECT_EQ(map.load(), SiteMapFile::kFailed);
    // None of the three failures added a page.
    EXPECT_EQ(explorer.pages.len(), 0);
}

TEST_F(SiteMapFileTest, FindByMapIndexLooksAtPagesThenWaiting)
{
    WebPage* plain = done("/plain.html", "Plain");
    WebPage* numbered = done("/numbered.html", "Numbered");
    WebPage* waiting = explorer.addStartPage(addressOf(address("/waiting.html")));
    ASSERT_NE(waiting, nullptr);
    // Indices are set by hand here. A page without an entry answers to index 0.
    numbered->mapEntry = std::make_unique<MapEntry>();
    numbered->mapEntry->index = 2;
    waiting->mapEntry = std::make_unique<MapEntry>();
    waiting->mapEntry->index = 5;
    // plain has no entry, so it matches index 0.
    EXPECT_EQ(explorer.findByMapIndex(0), plain);
    EXPECT_EQ(explorer.findByMapIndex(2), numbered);
    // waiting is found after the finished pages have been searched.
    EXPECT_EQ(explorer.findByMapIndex(5), waiting);
    EXPECT_EQ(explorer.findByMapIndex(3), nullptr);
    // When two pages both hold index 2, the one earlier in the page list wins. With no entry-less
    // page left, index 0 finds nothing.
    plain->mapEntry = std::make_unique<MapEntry>();
    plain->mapEntry->index = 2;
    EXPECT_EQ(explorer.findByMapIndex(2), plain);
    EXPECT_EQ(explorer.findByMapIndex(0), nullptr);
}

TEST(SiteMapFileMessages, TextsForTheResultCodes)
{
    EXPECT_STREQ(SiteMapFile::messageFor(4001), "Cannot Save Map while link is active.");
    EXPECT_STREQ(SiteMapFile::messageFor(4002), "Nothing to Save!");
    EXPECT_STREQ(SiteMapFile::messageFor(4004), "Nothing to Load in Map!");
    EXPECT_STREQ(SiteMapFile::messageFor(4005), "Map Already Loaded");
    // kTooManyPages takes the page count as a second argument and puts it into the text next to
    // the 32767 limit.
    EXPECT_STREQ(SiteMapFile::messageFor(SiteMapFile::kTooManyPages, 40000),
        "Cannot save 40000 pages: a site map holds at most 32767.");
    // Codes 0 and 1 have no message.
    EXPECT_STREQ(SiteMapFile::messageFor(0), "");
    EXPECT_STREQ(SiteMapFile::messageFor(1), "");
    EXPECT_STREQ(SiteMapFile::kMessageTitle, "Trellisway");
}

} // namespace
