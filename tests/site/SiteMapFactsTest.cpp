// What a page's exchange recorded travels with its site map in the file
// beside it: saved with the map, given back when the map is opened, and
// ignored when it belongs to another save of the map or is missing.
#include "SiteExplorerFixture.h"
#include "SiteMapContent.h"
#include "support/TempDir.h"

#include "site/PageFactsFile.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the file byte for byte so that its first line can be swapped below while every later byte
// stays the same.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SiteMapFactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestCache();
        // Every address in a test is built from this host, so the pages of one test are told apart
        // from those of another.
        host = uniqueHost();
        path = folder.file("site.web");
    }

    // Two finished pages, the first linking to the second; the first with
    // what its response said.
    void explore(SiteExplorer& explorer)
    {
        // The first page gets a full response through noteResponse: status 200 with reason "Fine
        // Thanks", a mixed-case Content-Type with a charset, a Last-Modified date and an 18-byte
        // body (6 + 5 + 7 characters). The test below expects these back as "text/html" and 18.
        auto* home = new WebPage(addressOf("http://" + host + "/"));
        home->state = WebPage::kDone;
        home->text = "Home";
        home->noteResponse("HTTP/1.1 200 Fine Thanks\r\nContent-Type: Text/HTML; charset=utf-8\r\n"
                           "Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n\r\n<html>12345</html>");
        // facts exists at this point because noteResponse was given a response with a head. The
        // third test shows that a response without a head leaves it null.
        home->facts->timeMs = 321;
        home->facts->canonical = "http://" + host + "/index.html";
        home->facts->noindex = true;
        auto* other = new WebPage(addressOf("http://" + host + "/other.html"));
        other->state = WebPage::kDone;
        other->text = "Other";
        // An ASSERT inside this void helper only returns from explore, so a refused page still
        // lets the calling test go on to save.
        ASSERT_EQ(explorer.adoptFinishedPage(home), 0);
        ASSERT_EQ(explorer.adoptFinishedPage(other), 0);
        // Both directions of the link are set by hand after adoption, so the saved map holds a
        // child and its matching referrer.
        home->children.add(other);
        other->referrers.add(home);
    }

    WebPage* loaded(SiteExplorer& explorer, const std::string& address)
    {
        return explorer.findPage(addressOf(address), 1, 1);
    }

    TempDir folder { "tw-sitemap-facts" };
    std::string host;
    std::string path;
};

TEST_F(SiteMapFactsTest, FactsAreSavedBesideTheMapAndComeBackWithIt)
{
    {
        SiteExplorer explorer;
        explore(explorer);
        SiteMapFile map(explorer);
        map.path = path.c_str();
        ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);
    }
    // The facts file is the map's path with ".pages" appended. The save must have written it next
    // to the map.
    ASSERT_TRUE(std::filesystem::exists(path + ".pages"));
    SiteExplorer reopened;
    SiteMapFile map(reopened);
    map.path = path.c_str();
    ASSERT_EQ(map.load(), SiteMapFile::kOk);
    const WebPage* home = loaded(reopened, "http://" + host + "/");
    ASSERT_TRUE(home && home->facts);
    // The status code and Last-Modified come back on the page itself, while the reason, media
    // type, size, time, canonical address and noindex come back in facts.
    EXPECT_EQ(home->statusCode, 200);
    EXPECT_STREQ(static_cast<const char*>(home->lastModified), "Tue, 01 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(home->facts->reason, "Fine Thanks");
    EXPECT_EQ(home->facts->mediaType, "text/html");
    EXPECT_EQ(home->facts->decodedSize, 18);
    EXPECT_EQ(home->facts->timeMs, 321);
    EXPECT_EQ(home->facts->canonical, "http://" + host + "/index.html");
    EXPECT_TRUE(home->facts->noindex);
    const WebPage* other = loaded(reopened, "http://" + host + "/other.html");
    ASSERT_TRUE(other);
    // The second page never had a response noted, so its status stays 0 after loading.
    EXPECT_EQ(other->statusCode, 0);
}

TEST_F(SiteMapFactsTest, AMapWithoutItsOwnFactsOpensWithNone)
{
    {
        SiteExplorer explorer;
        explore(explorer);
        SiteMapFile map(explorer);
        map.path = path.c_str();
        ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);
    }
    const std::string facts = fileText(path + ".pages");
    // The empty string stands for a facts file that is gone. The other string keeps every byte
    // from the first newline on, but swaps the first line for one with a different stamp, so the
    // entries match while the header names another save.
    for (const std::string& beside : { std::string(),
             "Trellisway page facts 1\t1999-01-01 00:00:00.000" + facts.substr(facts.find('\n')) }) {
        if (beside.empty())
            std::filesystem::remove(path + ".pages"); // copied without it, or saved by an older version
        else
            std::ofstream(path + ".pages", std::ios::binary) << beside; // left by another save
        SiteExplorer reopened;
        SiteMapFile map(reopened);
        map.path = path.c_str();
        ASSERT_EQ(map.load(), SiteMapFile::kOk);
        const WebPage* home = loaded(reopened, "http://" + host + "/");
        ASSERT_TRUE(home);
        // In both cases the map still loads with kOk, but the page gets no facts and a status of
        // 0. Facts that cannot be tied to this save are dropped, not half applied.
        EXPECT_FALSE(home->facts);
        EXPECT_EQ(home->statusCode, 0);
    }
}

TEST_F(SiteMapFactsTest, ResponsesGiveReasonTypeAndSize)
{
    struct Case {
        const char* response;
        int status;
        const char* reason;
        const char* type;
    };
    // The 404 case keeps both reason and type. The bare "HTTP/1.0 200" case gives an empty reason
    // and type. The 301 case shows that an extra space before the reason, a lower-case header
    // name, spaces around the value and a parameter are all dropped, and that the type is
    // lower-cased. In every case with a head, decodedSize is the 3 bytes of "<p>".
    const Case cases[] = {
        { "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<p>", 404, "Not Found", "text/html" },
        { "HTTP/1.0 200\r\n\r\n<p>", 200, "", "" },
        { "HTTP/1.1 301  Moved\r\ncontent-type:  IMAGE/PNG ;x=1\r\n\r\n<p>", 301, "Moved", "image/png" },
        { "<html>no head</html>", 0, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        WebPage page(addressOf("http://" + host + "/x.html"));
        page.noteResponse(c.response);
        EXPECT_EQ(page.statusCode, c.status) << c.response;
        // A null reason marks a response with no HTTP head: no facts are made and the status stays
        // 0.
        if (!c.reason) {
            EXPECT_FALSE(page.facts) << c.response;
            continue;
        }
        ASSERT_TRUE(page.facts) << c.response;
        EXPECT_EQ(page.facts->reason, c.reason) << c.response;
        EXPECT_EQ(page.facts->mediaType, c.type) << c.response;
        EXPECT_EQ(page.facts->decodedSize, 3) << c.response;
    }
}

} // namespace
