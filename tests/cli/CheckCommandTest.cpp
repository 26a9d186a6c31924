// trellisway-cli check against a generated site served by nginx with broken
// pages, missing images, a redirect chain to a 404, a 410, a server error and
// a document whose server refuses HEAD: the report in each format, the exit
// codes a CI job gates on, and Ctrl-C while the links are checked.
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Exact-match locations. old.html answers 410 and err.html answers 500. chain1.pdf redirects
// twice, to chain3.pdf, which does not exist, so the chain is reported as a 404 at chain1.pdf.
// nohead.pdf answers 405 to HEAD only and is served normally to GET.
const char kDirectives[] = "location = /old.html { return 410; }\n"
                           "location = /err.html { return 500; }\n"
                           "location = /chain1.pdf { return 301 /chain2.pdf; }\n"
                           "location = /chain2.pdf { return 302 /chain3.pdf; }\n"
                           "location = /nohead.pdf { if ($request_method = HEAD) { return 405; } }\n";

class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        // The index links a present and a missing image, present and missing pages, the 410, 500,
        // redirect and HEAD-refusing targets, a present PDF and a mailto link. ok.html links
        // gone.html and missing.png again, giving those two targets two links each. The write
        // results are not checked here.
        m_nginx.writeFile("index.html",
            "<html><title>Home</title><img src=\"img/logo.png\"><img src=\"img/missing.png\">"
            "<a href=\"ok.html\">fine</a> <a href=\"gone.html\">gone, \"really\"</a> <a "
            "href=\"old.html\">old</a>"
            "<a href=\"err.html\">=error</a> <a href=\"chain1.pdf\">chain</a> <a "
            "href=\"report.pdf\">report</a>"
            "<a href=\"nohead.pdf\">no head</a> <a href=\"mailto:x@y.test\">mail</a></html>");
        m_nginx.writeFile("ok.html",
            "<html><title>OK</title><img src=\"img/missing.png\">"
            "<a href=\"gone.html\">again</a></html>");
        m_nginx.writeFile("img/logo.png", "png");
        m_nginx.writeFile("report.pdf", "pdf");
        m_nginx.writeFile("nohead.pdf", "pdf");
        // The access log goes to the temporary home, so the tests can see which method asked for
        // each target.
        const std::string log = "access_log " + m_home.file("access.log") + ";\n";
        ASSERT_TRUE(m_nginx.start(kDirectives + log)) << m_nginx.errorLog();
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    // m_home comes first because m_cli is built from it and SetUp uses it for the log path.
    TempDir m_home { "tw-cli-check" };
    NginxServer m_nginx;
    CliRunner m_cli { m_home, "check" };
};

TEST_F(CheckCommandTest, ReportsEveryBrokenTargetWithItsLinksAndExitsOne)
{
    // Exit status 1 reports that broken targets were found.
    CliResult run = m_cli.run({ url("/index.html") });
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string home = url("/index.html");
    // Targets are sorted by address, each followed by one tab-indented line per linking page and
    // link name. An image link is named by its file name, and link names keep their quotes and
    // commas as they are.
    EXPECT_EQ(run.out,
        "Not Found (404)\t" + url("/chain1.pdf") + "\n\t" + home
            + "\tchain\n"
              "Internal Server Error (500)\t"
            + url("/err.html") + "\n\t" + home
            + "\t=error\n"
              "Not Found (404)\t"
            + url("/gone.html") + "\n\t" + home + "\tgone, \"really\"\n\t" + url("/ok.html")
            + "\tagain\n"
              "Not Found (404)\t"
            + url("/img/missing.png") + "\n\t" + home + "\tmissing.png\n\t" + url("/ok.html")
            + "\tmissing.png\n"
              "Gone (410)\t"
            + url("/old.html") + "\n\t" + home + "\told\n");
    // The five links checked are the non-page targets logo.png, missing.png, chain1.pdf,
    // report.pdf and nohead.pdf. The five broken targets carry 1 + 1 + 2 + 2 + 1 = 7 links.
    EXPECT_NE(run.err.find("5 links checked; 5 broken targets, 7 broken links"), std::string::npos)
        << run.err;
    // Each target asked once, with HEAD; GET where HEAD was refused.
    const std::string log = readFile(m_home.file("access.log"));
    // No GET line for the image: its 404 came from the HEAD alone.
    EXPECT_EQ(log.find("\"GET /img/missing.png"), std::string::npos) << log;
    EXPECT_NE(log.find("\"HEAD /nohead.pdf HTTP/1.1\" 405"), std::string::npos) << log;
    EXPECT_NE(log.find("\"GET /nohead.pdf HTTP/1.1\" 200"), std::string::npos) << log;
    // Counts every mention of the image in the log, although two pages link it.
    size_t asked = 0;
    for (size_t at = log.find("/img/missing.png"); at != std::string::npos;
         at = log.find("/img/missing.png", at + 1))
        ++asked;
    EXPECT_EQ(asked, 1u);
}

TEST_F(CheckCommandTest, CsvAndJsonHoldTheSameTable)
{
    const std::string home = url("/index.html");
    // With --output the CSV goes to the file and standard output stays empty; the exit status is
    // still 1.
    CliResult csv = m_cli.run({ "--format", "csv", "--output", m_home.file("report.csv"), home });
    EXPECT_EQ(csv.status, 1) << csv.err;
    EXPECT_EQ(csv.out, "");
    // The file starts with a UTF-8 byte-order mark, ends rows with CRLF and has one row per link.
    // A name starting with '=' gets a leading apostrophe, and the name with a comma and quotes is
    // quoted with its quotes doubled.
    EXPECT_EQ(readFile(m_home.file("report.csv")),
        "\xEF\xBB\xBFtarget,status,linked from,link name\r\n" + url("/chain1.pdf") + ",Not Found (404),"
            + home + ",chain\r\n" + url("/err.html") + ",Internal Server Error (500)," + home + ",'=error\r\n"
            + url("/gone.html") + ",Not Found (404)," + home + ",\"gone, \"\"really\"\"\"\r\n"
            + url("/gone.html") + ",Not Found (404)," + url("/ok.html") + ",again\r\n"
            + url("/img/missing.png") + ",Not Found (404)," + home + ",missing.png\r\n"
            + url("/img/missing.png") + ",Not Found (404)," + url("/ok.html") + ",missing.png\r\n"
            + url("/old.html") + ",Gone (410)," + home + ",old\r\n");

    CliResult json = m_cli.run({ "--format", "json", home });
    EXPECT_EQ(json.status, 1) << json.err;
    // Builds one broken-target object with its list of link objects, as the JSON report writes
    // them. Quotes in names are backslash-escaped, and objects are joined by a comma and a
    // newline.
    auto target = [&](const std::string& path, const std::string& status, const std::string& links) {
        return "{\"target\":\"" + url(path) + "\",\"status\":\"" + status + "\",\"links\":[" + links + "]}";
    };
    auto link = [&](const std::string& from, const std::string& name) {
        return "{\"from\":\"" + from + "\",\"name\":\"" + name + "\"}";
    };
    EXPECT_EQ(json.out,
        "{\"broken\":[\n" + target("/chain1.pdf", "Not Found (404)", link(home, "chain")) + ",\n"
            + target("/err.html", "Internal Server Error (500)", link(home, "=error")) + ",\n"
            + target("/gone.html", "Not Found (404)",
                link(home, "gone, \\\"really\\\"") + "," + link(url("/ok.html"), "again"))
            + ",\n"
            + target("/img/missing.png", "Not Found (404)",
                link(home, "missing.png") + "," + link(url("/ok.html"), "missing.png"))
            + ",\n" + target("/old.html", "Gone (410)", link(home, "old")) + "\n]}\n");
}

TEST_F(CheckCommandTest, FixedSiteExitsZeroWithAnEmptyReport)
{
    // A page whose targets all work: logo.png, report.pdf and nohead.pdf give the 3 links checked,
    // while ok2.html is a page and is explored instead.
    m_nginx.writeFile("fixed.html",
        "<html><title>Fixed</title><img src=\"img/logo.png\"><a href=\"ok2.html\">ok</a>"
        "<a href=\"report.pdf\">report</a><a href=\"nohead.pdf\">no head</a></html>");
    m_nginx.writeFile("ok2.html", "<html><title>OK</title><a href=\"fixed.html\">back</a></html>");
    CliResult run = m_cli.run({ url("/fixed.html") });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("3 links checked; 0 broken targets, 0 broken links"), std::string::npos)
        << run.err;

    // One link to one broken target is counted in the singular (pages are
    // explored, not counted as links checked).
    m_nginx.writeFile("one.html", "<html><title>One</title><a href=\"no.html\">no</a></html>");
    // no.html is a page, so this run has 0 links checked, and the counts of one use the singular
    // forms.
    CliResult one = m_cli.run({ url("/one.html") });
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_NE(one.err.find("0 links checked; 1 broken target, 1 broken link\n"), std::string::npos)
        << one.err;
}

// The style sheets and scripts a page uses are checked as its images are,
// each target once, and reported under "Style sheet" and "Script"; one
// outside the site is left alone without --check-external.
TEST_F(CheckCommandTest, ReportsMissingStyleSheetsAndScripts)
{
    // site.css exists, so its HEAD must appear in the log with 200.
    m_nginx.writeFile("css/site.css", "body {}");
    // rel values match regardless of case, and 'alternate stylesheet' counts as a style sheet too.
    // The script on outside.invalid is outside the site, and the one written by document.write is
    // never seen as a tag.
    m_nginx.writeFile("styled.html",
        "<html><head><title>Styled</title><link rel=\"StyleSheet\" href=\"css/site.css\">"
        "<link rel=\"alternate stylesheet\" href=\"css/missing.css\">"
        "<script src=\"js/missing.js\"></script><script src=\"http://outside.invalid/outside.js\"></script>"
        "<script>document.write('<script src=\"js/written.js\"></' + 'script>');</script></head>"
        "<body><a href=\"styled2.html\">next</a></body></html>");
    // The root-relative /js/missing.js is the same target as js/missing.js, so it adds a second
    // link under one target.
    m_nginx.writeFile(
        "styled2.html", "<html><title>Styled 2</title><script src=\"/js/missing.js\"></script></html>");
    CliResult run = m_cli.run({ url("/styled.html") });
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string page = url("/styled.html");
    EXPECT_EQ(run.out,
        "Not Found (404)\t" + url("/css/missing.css") + "\n\t" + page + "\tStyle sheet\n"
            + "Not Found (404)\t" + url("/js/missing.js") + "\n\t" + page + "\tScript\n\t"
            + url("/styled2.html") + "\tScript\n");
    // The links checked are site.css, missing.css and missing.js; there are 2 broken targets with
    // 1 + 2 = 3 links.
    EXPECT_NE(run.err.find("3 links checked; 2 broken targets, 3 broken links"), std::string::npos)
        << run.err;
    const std::string log = readFile(m_home.file("access.log"));
    EXPECT_NE(log.find("\"HEAD /css/site.css HTTP/1.1\" 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("written.js"), std::string::npos) << log;
}

TEST(CheckCommand, UnusableArgumentsExitTwo)
{
    TempDir home("tw-cli-check-args");
    CliRunner cli(home, "check");
    // Covers no address, an unknown format, --output with no value, an output in a missing folder,
    // an unknown option and two addresses.
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "--format", "xml", "http://127.0.0.1:9/" },
        { "--output" },
        { "--output", home.file("no/folder/r.txt"), "http://127.0.0.1:9/" },
        { "--bogus", "http://127.0.0.1:9/" },
        { "http://127.0.0.1:9/", "http://127.0.0.1:9/b.html" },
    };
    for (const auto& args : cases) {
        CliResult run = cli.run(args);
        // Prints the first argument, or nothing for the empty case, to tell the cases apart.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]) << ": " << run.err;
    }
}

// Ctrl-C while a link is being checked ends the checks and the command with
// 130; the links checked so far are reported.
TEST(CheckCommand, CtrlCWhileCheckingExits130)
{
    std::atomic<bool> asked { false };
    // Answers the page request with HTML holding one image. The HEAD that checks /slow.png sets
    // asked and then stalls with no answer.
    FaultServer server([&](FaultConnection& c) {
        const std::string request = c.readRequest();
        if (request.rfind("HEAD ", 0) == 0) {
            asked = true;
            c.stall();
            return;
        }
        c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>T</title>"
               "<img src=\"/slow.png\"></html>");
    });
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-check-interrupt");
    CliRunner cli(home, "check");
    // asked becomes true only once that HEAD has arrived, so the condition handed to run holds
    // only while the image check is pending.
    CliResult run = cli.run({ server.url("/index.html") }, [&] { return asked.load(); });
    EXPECT_EQ(run.status, 130) << run.err;
    // The 130 must come from the interrupt, not from the runner timing out on a hung process.
    EXPECT_FALSE(run.timedOut);
}

} // namespace
