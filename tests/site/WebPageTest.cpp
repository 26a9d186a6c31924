/*
 * Tests WebPage: its fresh and reset state, how reset and destruction unhook a page from its
 * children and referrers, the view-handle list, link counting by type, the binary record that
 * writeRecord writes and readRecord reads back, and the numbering done by createMapEntries. Pages
 * are wired together with the local link helper, which fills both the children and the referrers
 * lists. Records are compared as raw bytes through the bytes helper. Several tests read back cut
 * or forged records to check that readRecord refuses them and leaves no links behind.
 */
#include "site/WebPage.h"

#include "FakeMimeTypes.h"
#include "PageAddress.h"
#include "foundation/MemBlock.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Copies a block's contents into a string so records can be compared byte for byte; getAddr is
// reached through a const_cast, so it need not be const.
std::string bytes(const MemBlock& block)
{
    const MemBlock& b = block;
    return std::string(
        static_cast<const char*>(const_cast<MemBlock&>(b).getAddr()), static_cast<size_t>(b.len()));
}

// Renders a URL through getURLString so tests can compare addresses as text.
std::string urlText(const URL& url)
{
    Str out;
    url.getURLString(out, 1);
    return std::string(out);
}

// Records the relation on both sides, parent to child and child to parent, because reset and
// deletion are checked for removing a page from each list.
void link(WebPage& parent, WebPage& child)
{
    parent.children.add(&child);
    child.referrers.add(&parent);
}

// Linear scan by pointer identity, using only len and get.
bool contains(const PtrList& list, const void* item)
{
    for (int i = 0; i < list.len(); i++) {
        if (list.get(i) == item)
            return true;
    }
    return false;
}

// Each test holds a ScopedFileTypes as a fixture member, built before the test body and destroyed
// after it.
class WebPageTest : public ::testing::Test {
protected:
    ScopedFileTypes types;
};

TEST_F(WebPageTest, NewPageIsWaiting)
{
    const WebPage page(parse("http://h/a.html"));
    EXPECT_EQ(page.state, WebPage::kWaiting);
    EXPECT_EQ(page.size, 0);
    EXPECT_EQ(page.level, 0);
    EXPECT_EQ(page.rated, 0);
    EXPECT_FALSE(page.mapEntry);
    EXPECT_EQ(urlText(page.url), "http://h/a.html");
}

// b is linked from a and d and links to c, so reset must remove b from two children lists and one
// referrers list while the a-to-c relation stays.
TEST_F(WebPageTest, ResetDetachesAndClears)
{
    WebPage a(parse("http://h/a.html"));
    WebPage b(parse("http://h/b.html"));
    WebPage c(parse("http://h/c.html"));
    WebPage d(parse("http://h/d.html"));
    link(a, b);
    link(a, c);
    link(d, b);
    link(b, c);
    b.state = WebPage::kDone;
    b.text = "Title";
    b.realm = "realm";
    b.size = 100;
    b.level = 2;
    b.rated = 1;
    b.links.add(new WebLink(10, parse("http://h/x.html"), Str("x")));
    b.addViewItem(7);
    // Gives b a map entry, which reset is expected to drop.
    b.createMapEntries(0);

    b.reset();
    EXPECT_EQ(b.state, WebPage::kWaiting);
    EXPECT_EQ(b.size + b.level + b.rated, 0);
    EXPECT_STREQ(b.text, "");
    EXPECT_STREQ(b.realm, "");
    EXPECT_EQ(b.links.len() + b.children.len() + b.referrers.len(), 0);
    EXPECT_TRUE(b.viewItems.empty());
    EXPECT_FALSE(b.mapEntry);
    EXPECT_FALSE(contains(a.children, &b));
    EXPECT_FALSE(contains(d.children, &b));
    EXPECT_FALSE(contains(c.referrers, &b));
    EXPECT_TRUE(contains(a.children, &c)); // other relations stay
    EXPECT_TRUE(contains(c.referrers, &a));
}

// a and b link each other both ways, so destroying b must take it out of both a's children and a's
// referrers.
TEST_F(WebPageTest, DeletingAPageDetachesIt)
{
    WebPage a(parse("http://h/a.html"));
    auto b = std::make_unique<WebPage>(parse("http://h/b.html"));
    link(a, *b);
    link(*b, a);
    b.reset();
    EXPECT_EQ(a.children.len(), 0);
    EXPECT_EQ(a.referrers.len(), 0);
}

TEST_F(WebPageTest, ViewItems)
{
    WebPage page;
    page.addViewItem(1);
    page.addViewItem(2);
    // Adding a handle that is already present is ignored, so the list keeps first-insertion order
    // 1, 2, 3.
    page.addViewItem(1);
    page.addViewItem(3);
    EXPECT_EQ(page.viewItems, (std::vector<WebPage::ViewHandle> { 1, 2, 3 }));
    // Removing a handle that is not in the list (9) changes nothing.
    page.removeViewItem(9);
    page.removeViewItem(2);
    EXPECT_EQ(page.viewItems, (std::vector<WebPage::ViewHandle> { 1, 3 }));

    struct Case {
        std::vector<WebPage::ViewHandle> before;
        WebPage::ViewHandle handle;
        int result;
        std::vector<WebPage::ViewHandle> after;
    };
    // makePrimary moves the handle to the front, keeps the others in order and returns 0; for
    // example, making 3 primary in {1,2,3} gives {3,1,2}. A missing handle, or an empty list,
    // returns 1 and leaves the list as it was.
    const Case cases[] = {
        { { 1, 2, 3 }, 1, 0, { 1, 2, 3 } },
        { { 1, 2, 3 }, 3, 0, { 3, 1, 2 } },
        { { 1, 2, 3 }, 2, 0, { 2, 1, 3 } },
        { { 1, 2, 3 }, 9, 1, { 1, 2, 3 } },
        { {}, 1, 1, {} },
    };
    for (const Case& c : cases) {
        page.viewItems = c.before;
        EXPECT_EQ(page.makePrimary(c.handle), c.result) << c.handle;
        EXPECT_EQ(page.viewItems, c.after) << c.handle;
    }
}

TEST_F(WebPageTest, CountLinks)
{
    WebPage page(parse("http://h/p.html"));
    page.links.add(new WebLink(10, parse("http://h/a.html"), Str("a")));
    page.links.add(new WebLink(11, parse("http://h/b.pl"), Str("b")));
    page.links.add(new WebLink(10, parse("ftp://h/c.txt"), Str("c")));
    page.links.add(new WebLink(20, parse("http://h/d.gif"), Str("d")));
    page.links.add(new WebLink(50, parse("http://h/e.html"), Str("e")));
    page.links.add(new WebLink(10, parse("mailto:x@h"), Str("f")));

    struct Case {
        int code;
        int count;
    };
    // The expected counts are not a tally of the stored type numbers: three links were added with
    // 10, yet four are expected, and 12 and 13, never stored, each count one.
    for (const Case c : { Case { 10, 4 }, Case { 11, 2 }, Case { 12, 1 }, Case { 13, 1 }, Case { 20, 1 },
             Case { 50, 1 }, Case { 60, 0 } })
        EXPECT_EQ(page.countLinksOfType(c.code), c.count) << c.code;

    struct NameCase {
        const char* name;
        int count;
    };
    // Type names are matched case-sensitively: "Html Page" counts one, "html page" none.
    for (const NameCase c : { NameCase { "Html Page", 1 }, NameCase { "CGI-bin", 1 }, NameCase { "Ftp", 1 },
             NameCase { "Frame", 1 }, NameCase { "Image", 1 }, NameCase { "html page", 0 } })
        EXPECT_EQ(page.countLinksOfTypeName(Str(c.name)), c.count) << c.name;
}

// A finished page as the crawl leaves it.
std::unique_ptr<WebPage> donePage()
{
    // The links cover a fragment, a mailto address, an empty URL with an empty name, and a
    // 45-character name on another host, so a round trip exercises each of these.
    auto page = std::make_unique<WebPage>(parse("http://h/d/p.html"));
    page->state = WebPage::kDone;
    page->text = std::string(300, 'T').c_str(); // long enough for the 4-byte length form
    page->size = 123456;
    page->level = 3;
    page->rated = 1;
    page->realm = "realm";
    page->links.add(new WebLink(10, parse("http://h/d/a.html#s"), Str("Anchor")));
    page->links.add(new WebLink(20, parse("http://h/img/b.gif"), Str("Image")));
    page->links.add(new WebLink(10, parse("mailto:me@h"), Str("Mail")));
    page->links.add(new WebLink(40, URL(), Str("")));
    page->links.add(new WebLink(10, parse("http://other.org/x/y.html"), Str(std::string(45, 'n').c_str())));
    page->createMapEntries(0);
    // createMapEntries(0) gives the page an entry; its index and neighbour lists are then set by
    // hand to known values.
    page->mapEntry->index = 3;
    page->mapEntry->referrerIndexes = { 1, 2 };
    page->mapEntry->childIndexes = { 4, 40000 };
    return page;
}

TEST_F(WebPageTest, RecordRoundTrip)
{
    const auto page = donePage();
    MemBlock block;
    // writeRecord returns 0 on success.
    ASSERT_EQ(page->writeRecord(block, Str("h")), 0);

    WebPage read;
    block.getstart();
    ASSERT_EQ(read.readRecord(block, Str("h")), 0);
    EXPECT_EQ(read.state, WebPage::kDone);
    EXPECT_STREQ(read.text, page->text);
    EXPECT_EQ(read.size, 123456);
    EXPECT_EQ(read.level, 0); // not saved
    EXPECT_EQ(read.rated, 0);
    // Like level, rated and realm come back empty, so they are not part of the record either.
    EXPECT_STREQ(read.realm, "");
    EXPECT_EQ(urlText(read.url), "http://h/d/p.html");
    ASSERT_EQ(read.links.len(), page->links.len());
    for (int i = 0; i < read.links.len(); i++) {
        const auto* expected = static_cast<const WebLink*>(page->links.get(i));
        const auto* got = static_cast<const WebLink*>(read.links.get(i));
        EXPECT_EQ(got->type, expected->type) << i;
        EXPECT_EQ(urlText(got->url), urlText(expected->url)) << i;
        EXPECT_STREQ(got->name.c_str(), expected->name.c_str()) << i;
    }
    ASSERT_TRUE(read.mapEntry);
    EXPECT_EQ(read.mapEntry->index, 3);
    EXPECT_EQ(read.mapEntry->referrerIndexes, (std::vector<int> { 1, 2 }));
    // Two child indexes come back; only the first is compared by value.
    ASSERT_EQ(read.mapEntry->childIndexes.size(), 2u);
    EXPECT_EQ(read.mapEntry->childIndexes[0], 4);
}

TEST_F(WebPageTest, RecordLayout)
{
    WebPage page(parse("http://h/p.html"));
    page.state = WebPage::kDone;
    page.text = "T";
    page.size = 0x01020304;
    page.createMapEntries(0);
    page.mapEntry->index = 1;

    MemBlock block;
    ASSERT_EQ(page.writeRecord(block, Str("h")), 0);
    MemBlock address;
    page.url.ConvertToMemBlock(address, Str("h"));
    // The size 0x01020304 appears as 04 03 02 01, so integers are written least significant byte
    // first. The text "T" follows a one-byte length. The trailer holds the index and two empty
    // counts, each two bytes wide.
    const std::string expected = std::string("\x06\x01T\x04\x03\x02\x01", 7) + bytes(address)
        + std::string("\0\0\0\0", 4) // no links
        + std::string("\x01\x00\x00\x00\x00\x00", 6); // index 1, no referrers, no children
    EXPECT_EQ(bytes(block), expected);

    // A page never given a map entry cannot be written: writeRecord returns 1 and leaves the block
    // empty.
    WebPage unnumbered(parse("http://h/p.html"));
    unnumbered.state = WebPage::kDone;
    MemBlock none;
    EXPECT_EQ(unnumbered.writeRecord(none, Str("h")), 1);
    EXPECT_EQ(none.len(), 0);
}

// A record cut anywhere is rejected and leaves no links behind.
TEST_F(WebPageTest, ShortRecordsAreRejected)
{
    MemBlock block;
    ASSERT_EQ(donePage()->writeRecord(block, Str("h")), 0);
    const std::string whole = bytes(block);
    // Every prefix of a valid record, from zero bytes up to one byte short, must fail with 1,
    // including cuts inside the link list.
    for (size_t n = 0; n < whole.size(); n++) {
        MemBlock cut(whole.data(), static_cast<int>(n));
        WebPage page;
        EXPECT_EQ(page.readRecord(cut, Str("h")), 1) << n;
        EXPECT_EQ(page.links.len(), 0) << n;
    }
}

TEST_F(WebPageTest, ImplausibleLinkCountsAreRejected)
{
    WebPage page(parse("http://h/p.html"));
    page.state = WebPage::kDone;
    page.createMapEntries(0);
    MemBlock head;
    // The head repeats the layout up to the link count: the leading byte, the text, a zero size
    // and the address. Each loop then appends a forged count and three empty two-byte fields.
    head.cat(6, 1);
    head.cat(Str("T"));
    head.cat(0, 4);
    page.url.ConvertToMemBlock(head, Str("h"));
    // A negative count and a count far beyond what the block could hold are both refused before
    // any link is read.
    for (const int count : { -1, 0x7fffffff }) {
        MemBlock block(head.getAddr(), head.len());
        block.cat(count, 4);
        block.cat(0, 2);
        block.cat(0, 2);
        block.cat(0, 2);
        WebPage read;
        EXPECT_EQ(read.readRecord(block, Str("h")), 1) << count;
        EXPECT_EQ(read.links.len(), 0);
    }
}

TEST_F(WebPageTest, CreateMapEntries)
{
    WebPage a, b, c, d, e;
    for (WebPage* p : { &a, &b, &d, &e })
        p->state = WebPage::kDone;
    c.state = WebPage::kError;
    link(a, b);
    link(b, c);
    link(b, d);
    link(d, a); // a cycle
    link(c, e); // only reachable through a page in error

    // With 0, only the page itself is numbered; its children get no entries.
    a.createMapEntries(0);
    EXPECT_TRUE(a.mapEntry);
    EXPECT_FALSE(b.mapEntry);
    // A page that already has an entry stops the walk at once, so even with 1 its children are not
    // reached.
    a.createMapEntries(1); // already numbered: its children are left alone too
    EXPECT_FALSE(b.mapEntry);

    a.dropMapEntry();
    EXPECT_FALSE(a.mapEntry);
    // After dropMapEntry, numbering with 1 follows children from a to b, then to c and d; the link
    // from d back to a meets a's new entry.
    a.createMapEntries(1);
    EXPECT_TRUE(a.mapEntry && b.mapEntry && d.mapEntry);
    EXPECT_TRUE(c.mapEntry) << "a failed page is kept in the map";
    EXPECT_FALSE(e.mapEntry) << "but nothing is followed through it";
    // The starting page gets index 0.
    EXPECT_EQ(a.mapEntry->index, 0);

    WebPage waiting;
    // A page still waiting gets no entry.
    waiting.createMapEntries(1);
    EXPECT_FALSE(waiting.mapEntry);
}

TEST_F(WebPageTest, LongChainIsNumberedWithoutRecursion)
{
    std::vector<std::unique_ptr<WebPage>> chain;
    // Two hundred thousand pages linked in a line, deep enough that numbering them by recursion
    // could exhaust the stack.
    for (int i = 0; i < 200000; i++) {
        chain.push_back(std::make_unique<WebPage>());
        chain.back()->state = WebPage::kDone;
        if (i > 0)
            link(*chain[i - 1], *chain[i]);
    }
    chain.front()->createMapEntries(1);
    EXPECT_TRUE(chain.back()->mapEntry);
    // Delete from the end so that each page detaches from a living one.
    while (!chain.empty())
        chain.pop_back();
}

} // namespace
