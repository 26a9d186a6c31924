// The CSV, JSON and JSON Lines documents of a small crawl, exactly: field
// order, quoting, the formula guard, the link rows and what each link's
// target became, and titles that are not valid UTF-8.
#include "support/ExportFixture.h"

#include "support/TempDir.h"

#include "core/export/DataExport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD
// Every CSV document starts with these bytes, even an empty one; the JSON and JSON Lines documents
// do not.
const std::string kBom = "\xEF\xBB\xBF";
// Twenty-four columns, in the order each page row writes its fields; every line, the header
// included, ends in CRLF.
const std::string kPageHeader = "address,state,status,title,size,level,links out,links in,reason,final "
                                "address,redirects,media type,wire size,decoded size,time ms,first byte "
                                "ms,title length,canonical,noindex,nofollow,links out inside,image links "
                                "out,has title,last modified\r\n";

class DataExportTest : public ExportFixture {
protected:
    void SetUp() override
    {
        // The home page is the only one at level 0; the other pages show level 1 in the rows. Its
        // title holds quotes, a comma and a newline, so the CSV quotes the whole field and doubles
        // each inner quote, and its title length is 20.
        WebPage* home = page("http://e.test/", WebPage::kDone, "Say \"hi\", then\nleave", 0);
        // The title starts with '=', so the CSV writes it behind a leading apostrophe; it holds no
        // comma or quote, so it stays unquoted, and its title length is 18.
        WebPage* formula = page("http://e.test/f.html", WebPage::kDone, "=cmd|' /C calc'!A0");
        // A failed page shows the state failed and the status Not Found (404) built from the
        // reason and code, with the reason column left empty.
        WebPage* broken = page("http://e.test/gone.html", WebPage::kError, "Error - HTTP/1.1 404 Not Found");
        // The comma in the address quotes it in every column that holds it, and the invalid byte
        // in the title comes out as R; the title length of 7 counts that byte as one.
        WebPage* bad = page("http://e.test/a,b.html", WebPage::kDone, "bad\xFF<b>");
        // A done page gives the status code of the response it was read from.
        home->noteResponse("HTTP/1.1 200 OK\r\n\r\n<html></html>");
        // The body <html></html> is 13 bytes, the decoded size of both read pages; the two pages
        // never given a response leave that column empty.
        formula->noteResponse("HTTP/1.1 203 Non-Authoritative Information\r\n\r\n<html></html>");
        // Every fact an exchange and the scan record, one with a comma.
        formula->facts->finalAddress = "http://e.test/a,b.html";
        formula->facts->redirects = 2;
        formula->facts->mediaType = "text/html";
        formula->facts->wireSize = 7;
        formula->facts->timeMs = 250;
        formula->facts->firstByteMs = 40;
        formula->facts->canonical = "http://e.test/";
        formula->facts->noindex = true;
        // Link names get the same guard as titles: "-1 & <more>" starts with '-' and so gains the
        // apostrophe.
        link(home, formula, "-1 & <more>");
        link(home, broken, "gone, \"really\"");
        link(formula, bad, "x");
        // A picture of the site and a page of another host: one link out
        // inside the site, one to an image.
        bad->links.add(new WebLink(WebLink::kImage, address("http://e.test/pic.png"), Str("pic")));
        bad->links.add(new WebLink(WebLink::kAnchor, address("http://other.test/"), Str("away")));
        // Only this page has a last-modified text, and its comma makes the CSV quote it.
        home->lastModified = "Tue, 01 Dec 2026 10:00:00 GMT";
    }
};

TEST_F(DataExportTest, CsvHasOneQuotedRowPerPageWithCrlf)
{
    // With links off there is one row per page. An empty field is a fact never recorded: the home
    // page's wire size and times, and almost every fact of the two pages without a response.
    EXPECT_EQ(DataExport::csv(explorer, false),
        kBom + kPageHeader
            + "http://e.test/,done,200,\"Say \"\"hi\"\", "
              "then\nleave\",100,0,2,0,OK,,0,,,13,,,20,,false,false,2,0,true,\"Tue, 01 Dec 2026 10:00:00 "
              "GMT\"\r\n"
              "http://e.test/f.html,done,203,'=cmd|' /C calc'!A0,101,1,1,1,Non-Authoritative Information,"
              "\"http://e.test/a,b.html\",2,text/html,7,13,250,40,18,http://e.test/,true,false,1,0,true,\r\n"
              "http://e.test/gone.html,failed,Not Found "
              "(404),,101,1,0,1,,,0,,,,,,0,,false,false,0,0,false,\r\n"
              "\"http://e.test/a,b.html\",done,,bad"
            + R + "<b>,101,1,2,1,,,0,,,,,,7,,false,false,1,1,true,\r\n");
}

TEST_F(DataExportTest, CsvWithLinksHasOneRowPerLinkAndWhatItsTargetBecame)
{
    // With links on, the page columns give way to one row per link. Checked status is the target's
    // state, or its failure as the page rows show it, and stays empty for the image and the other
    // host, which were never added as pages.
    EXPECT_EQ(DataExport::csv(explorer, true),
        kBom
            + "from page,to address,link name,type,checked status\r\n"
              "http://e.test/,http://e.test/f.html,'-1 & <more>,Html Page,done\r\n"
              "http://e.test/,http://e.test/gone.html,\"gone, \"\"really\"\"\",Html Page,Not Found (404)\r\n"
              "http://e.test/f.html,\"http://e.test/a,b.html\",x,Html Page,done\r\n"
              "\"http://e.test/a,b.html\",http://e.test/pic.png,pic,PNG image,\r\n"
              "\"http://e.test/a,b.html\",http://other.test/,away,Html Page,\r\n");
}

TEST_F(DataExportTest, JsonNestsLinksUnderTheirPage)
{
    // Numbers never recorded are null and missing texts are empty strings, so every key of the CSV
    // header is present, in the same order.
    const std::string home
        = "{\"address\":\"http://e.test/\",\"state\":\"done\",\"status\":\"200\",\"title\":"
          "\"Say \\\"hi\\\", then\\nleave\",\"size\":100,\"level\":0,\"linksOut\":2,\"linksIn\":0,"
          "\"reason\":\"OK\",\"finalAddress\":\"\",\"redirects\":0,\"mediaType\":\"\",\"wireSize\":null,"
          "\"decodedSize\":13,\"timeMs\":null,\"firstByteMs\":null,\"titleLength\":20,\"canonical\":\"\","
          "\"noindex\":false,\"nofollow\":false,\"linksOutInside\":2,\"imageLinksOut\":0,"
          "\"hasTitle\":true,\"lastModified\":\"Tue, 01 Dec 2026 10:00:00 GMT\"";
    const std::string homeLinks
        = ",\"links\":[{\"to\":\"http://e.test/f.html\",\"name\":\"-1 & \\u003cmore>\","
          "\"type\":\"Html Page\",\"checked\":\"done\"},{\"to\":\"http://e.test/gone.html\","
          "\"name\":\"gone, \\\"really\\\"\",\"type\":\"Html Page\",\"checked\":\"Not Found "
          "(404)\"}]";
    const std::string json = DataExport::json(explorer, true);
    // rfind from position 0 is a prefix test: the document opens with the pages array, then the
    // home object with its links last, then a comma and newline before the next page.
    EXPECT_EQ(json.rfind("{\"pages\":[\n" + home + homeLinks + "},\n", 0), 0u) << json;
    EXPECT_NE(json.find("\"title\":\"bad" + R + "\\u003cb>\""), std::string::npos) << json;
    EXPECT_NE(
        json.find("\"linksIn\":1,\"reason\":\"Non-Authoritative Information\",\"finalAddress\":"
                  "\"http://e.test/a,b.html\",\"redirects\":2,\"mediaType\":\"text/html\",\"wireSize\":7,"
                  "\"decodedSize\":13,\"timeMs\":250,\"firstByteMs\":40,\"titleLength\":18,"
                  "\"canonical\":\"http://e.test/\",\"noindex\":true,\"nofollow\":false"),
        std::string::npos)
        << json;
    // The last page has no comma after it, and the array closes on a line of its own.
    EXPECT_EQ(json.substr(json.size() - 4), "\n]}\n");

    // JSON Lines without links: the home object closes straight after lastModified, and there is
    // one newline per page, four for four pages.
    const std::string lines = DataExport::jsonLines(explorer, false);
    EXPECT_EQ(lines.rfind(home + "}\n", 0), 0u) << lines;
    size_t count = 0;
    for (char c : lines)
        count += c == '\n';
    EXPECT_EQ(count, 4u);
}

TEST_F(DataExportTest, EmptyCrawlGivesHeaderOnlyAndEmptyList)
{
    SiteExplorer empty;
    EXPECT_EQ(DataExport::csv(empty, false), kBom + kPageHeader);
    // An empty crawl still gets the JSON brackets with their line break, while JSON Lines gives no
    // text at all.
    EXPECT_EQ(DataExport::json(empty, false), "{\"pages\":[\n]}\n");
    EXPECT_EQ(DataExport::jsonLines(empty, false), "");
}

TEST_F(DataExportTest, WriteReplacesTheFileOrReportsFailure)
{
    TempDir dir("tw-data-export");
    const std::string path = dir.file("out.json");
    // write returns 0 on success, and the file then holds exactly what jsonLines returns.
    ASSERT_EQ(DataExport::write(explorer, ExportFormat::JsonLines, false, path), 0);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), DataExport::jsonLines(explorer, false));
    // A path inside a folder that does not exist makes write return 1.
    EXPECT_EQ(DataExport::write(explorer, ExportFormat::Csv, false, dir.file("no/such/folder.csv")), 1);
}

} // namespace
