// print, run as a program without a display: a crawl of the example site is
// saved with its source, nginx is stopped, and the map is printed to PDF
// files that poppler reads back.
#include "support/ExampleSiteTest.h"
#include "support/FileFacts.h"
#include "support/FileSizeLimit.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test starts after this set-up: the example site has been crawled once into m_map, and its
// server is already stopped.
class PrintCommandTest : public ExampleSiteTest {
protected:
    void SetUp() override
    {
        // This check runs before the base set-up, so a machine without poppler skips before any of
        // the base's work is done.
        if (!PdfText::available())
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
        ExampleSiteTest::SetUp();
        // GTEST_SKIP inside the base SetUp only returns from that function, so the skip is checked
        // again here; without this check the crawl below would still run.
        if (IsSkipped())
            return;
        // --with-source stores each page's HTML in the map, so --what source can print it after
        // the server is gone.
        CliResult crawl = m_cli.run({ "--save-map", m_map, "--with-source", m_nginx.url("/index.html") });
        ASSERT_EQ(crawl.status, 0) << crawl.err;
        // Once nginx is stopped, every print in these tests can draw only on the saved map and its
        // stored sources.
        m_nginx.stop();
    }

    // The lines of the printed file's only page, heading first.
    std::vector<std::string> printed(const std::vector<std::string>& args)
    {
        // The caller's options come first, then the fixed cache, map and output options. Every
        // call writes the same m_pdf, so each call replaces the file the previous one printed.
        std::vector<std::string> all = args;
        all.insert(all.end(), { "--cache-dir", m_home.file("cache"), "--map", m_map, "--pdf", m_pdf });
        CliResult run = m_cli.run("print", all);
        // These are EXPECT and not ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value. After a failed run, the lines are still read from whatever m_pdf holds.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(PdfText::pages(m_pdf), 1);
        return PdfText::squeezedLines(m_pdf);
    }

    std::string url(const std::string& path) { return m_nginx.url(path); }

    // m_cli, m_map and m_pdf are all built from m_home, and members are initialised in declaration
    // order, so m_home must stay declared first.
    TempDir m_home { "tw-cli-print" };
    CliRunner m_cli { m_home };
    std::string m_map = m_home.file("site.web");
    std::string m_pdf = m_home.file("out.pdf");
};

TEST_F(PrintCommandTest, TreeWithAddressesListsEveryPageUnderTheRoot)
{
    std::vector<std::string> lines = printed({ "--what", "tree", "--urls" });
    ASSERT_GE(lines.size(), 4u);
    // The first line holds the running heading with the page count, then the map's title, then the
    // root.
    EXPECT_EQ(lines[0], "Trellisway Web Tree Page 1 of 1");
    EXPECT_EQ(lines[1], "Full Site Explorer Map");
    EXPECT_EQ(lines[2], "Trellisway");
    EXPECT_EQ(lines[3], "Corvenhall Garden Club (" + url("/index.html") + ")");
    // Apart from the root, the order of the pages is not checked, so each page is searched for
    // anywhere in the output. members.html appears with its address as both its name and its
    // address.
    for (const std::string& page : { "About the club (" + url("/about.html") + ")",
             "Plant reference (" + url("/docs/api/reference.html") + ")",
             "The spring show & plant sale (" + url("/blog/spring-show.html") + ")",
             url("/members.html") + " (" + url("/members.html") + ")" }) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), page), lines.end()) << page;
    }

    // Without --urls, the tree keeps the same number of lines and only drops the bracketed
    // addresses.
    std::vector<std::string> plain = printed({ "--what", "tree" });
    EXPECT_EQ(plain.size(), lines.size());
    EXPECT_EQ(plain[3], "Corvenhall Garden Club");
}

TEST_F(PrintCommandTest, LinksAndSourceOfTheFirstSiteOrOfAChosenPage)
{
    std::vector<std::string> links = printed({ "--what", "links" });
    ASSERT_GE(links.size(), 3u);
    EXPECT_EQ(links[0], "Trellisway Link Summary Page 1 of 1");
    EXPECT_EQ(links[1], "Corvenhall Garden Club [" + url("/index.html") + "]");
    // Two heading lines plus one row for each of the index page's 8 links: 10 lines in all.
    EXPECT_EQ(links.size(), 2u + 8u) << "one row per link of the page";
    EXPECT_NE(
        std::find(links.begin(), links.end(), "about the club Html Page " + url("/about.html")), links.end());

    // 5 is the smallest cache size the command accepts, as the failure case with 4 shows.
    std::vector<std::string> source = printed({ "--what", "source", "--cache-size", "5" });
    // The expected text comes from the same file that nginx served. Lines that squeeze to nothing
    // are skipped, since the printed lines hold none.
    std::ifstream file(TW_SOURCE_DIR "/examples/site/index.html");
    std::vector<std::string> expected
        = { "Trellisway HTML Source Page 1 of 1", "Corvenhall Garden Club [" + url("/index.html") + "]" };
    for (std::string line; std::getline(file, line);) {
        if (!PdfText::squeezed(line).empty())
            expected.push_back(PdfText::squeezed(line));
    }
    EXPECT_EQ(source, expected);

    // --page picks a page other than the first, and the second line names that page.
    std::vector<std::string> about = printed({ "--what", "links", "--page", url("/about.html") });
    ASSERT_GE(about.size(), 2u);
    EXPECT_EQ(about[1], "About the club [" + url("/about.html") + "]");
}

TEST_F(PrintCommandTest, FailuresLeaveNoFileAndSayWhy)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        { { "--what", "pages", "--map", m_map, "--pdf", m_pdf }, 2, "--what must be tree, links or source" },
        { { "--what", "links", "--urls", "--map", m_map, "--pdf", m_pdf }, 2,
            "--urls goes with --what tree" },
        { { "--what", "tree", "--map", m_map }, 2, "give --map and --pdf" },
        { { "--what", "tree", "--map", m_map, "--pdf", m_map }, 2, "" },
        { { "--what", "links", "--page", "http://elsewhere.test/", "--map", m_map, "--pdf", m_pdf }, 1,
            "the site map has no page" },
        { { "--what", "source", "--page", url("/members.html"), "--map", m_map, "--pdf", m_pdf }, 1,
            "Could not get HTML for specified page" },
        { { "--what", "tree", "--map", m_home.file("missing.web"), "--pdf", m_pdf }, 1,
            "Could not read the site map" },
        { { "--what", "tree", "--map", m_map, "--pdf", m_pdf, "--cache-size", "4" }, 2,
            "--cache-size needs a number of megabytes from 5 to 2047" },
        { { "--what", "tree", "--map", m_map, "--pdf", "/dev/full" }, 2,
            "not a regular file, a pipe or a terminal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case gets the same cache directory that the fixture's crawl used.
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "--cache-dir", m_home.file("cache") });
        CliResult run = m_cli.run("print", args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(readFile(m_pdf), "");
    }
}

// A disk that fills up while the PDF is written (here a file size limit the
// program inherits) fails the command with the reason; the old file stays.
TEST_F(PrintCommandTest, AFullDiskFailsThePrintAndKeepsTheOldFile)
{
    // The old content is here so the test can show that a failed write leaves it in place.
    std::ofstream(m_pdf) << "earlier";
    CliResult run;
    {
        // The limit is smaller than a printed tree needs. The limit ends with this block, so the
        // file reads after it are not limited.
        FileSizeLimit limit(6000);
        ASSERT_TRUE(limit.ok());
        run = m_cli.run("print",
            { "--what", "tree", "--cache-dir", m_home.file("cache"), "--map", m_map, "--pdf", m_pdf });
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("could not write"), std::string::npos) << run.err;
    EXPECT_EQ(fileContent(m_pdf), "earlier");
}

} // namespace
