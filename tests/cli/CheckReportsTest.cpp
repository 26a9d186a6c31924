// The reports of trellisway-cli check that CI systems read, on a small site
// with one broken target of each kind (a page, an image, a style sheet, a
// script, a server error, a page gone, a redirect to nothing) and a hostile
// link name: each format's exact document, the JUnit and SARIF documents read
// back by independent readers, and baselines that make a job fail only on
// new breakage.
#include "support/NginxServer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Besides the 410 and 500, chain.pdf redirects to nothing.pdf, which does not exist, so the report
// gives a 404 at chain.pdf.
const char kDirectives[] = "location = /old.html { return 410; }\n"
                           "location = /err.html { return 500; }\n"
                           "location = /chain.pdf { return 301 /nothing.pdf; }\n";

const char kIndex[] = "<html><head><title>Home</title>\n"
                      "<link rel=\"stylesheet\" href=\"css/missing.css\">\n"
                      "<script src=\"js/missing.js\"></script></head>\n"
                      "<body><a href=\"gone.html\">Gone &lt;b&gt; | `x`</a>\n"
                      "<img src=\"img/missing.png\">\n"
                      "<a href=\"err.html\">error</a>\n"
                      "<a href=\"old.html\">old</a>\n"
                      "<a href=\"chain.pdf\">chain</a>\n"
                      "<a href=\"ok.html\">fine</a></body></html>\n";

class CheckReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        m_nginx.writeFile("index.html", kIndex);
        // The gone.html link is on the third line, after the title line and a blank one.
        m_nginx.writeFile("ok.html", "<html><title>OK</title>\n\n<a href=\"gone.html\">again</a></html>");
        ASSERT_TRUE(m_nginx.start(kDirectives)) << m_nginx.errorLog();
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    // A check with a cache of its own, so that it reads the site as it is now.
    CliResult check(std::vector<std::string> args)
    {
        args.insert(args.begin(), { "--cache-dir", m_home.file("cache" + std::to_string(++m_runs)) });
        args.push_back(url("/index.html"));
        return m_cli.run(args);
    }

    TempDir m_home { "tw-cli-check-reports" };
    NginxServer m_nginx;
    CliRunner m_cli { m_home, "check" };
    // Counts check calls, to name the cache folders.
    int m_runs = 0;
};

TEST_F(CheckReportsTest, EachFormatsExactDocument)
{
    const std::string home = url("/index.html");
    const std::string ok = url("/ok.html");
    // JUnit has one test case per broken target, seven in all, sorted by address.
    CliResult junit = check({ "--format", "junit" });
    EXPECT_EQ(junit.status, 1) << junit.err;
    // Every linking page of the target is listed in the failure text. Quotes around names become
    // &quot;, and the name's entities stay escaped inside the XML text.
    auto testCase = [&](const std::string& path, const std::string& status, const std::string& text) {
        return "    <testcase classname=\"Broken links\" name=\"" + url(path)
            + "\">\n      <failure message=\"" + status + "\" type=\"" + status + "\">Linked from:\n" + text
            + "</failure>\n    </testcase>\n";
    };
    EXPECT_EQ(junit.out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuites name=\"Trellisway link check\" tests=\"7\" failures=\"7\" errors=\"0\">\n"
        "  <testsuite name=\"Broken links\" tests=\"7\" failures=\"7\" errors=\"0\" skipped=\"0\">\n"
            + testCase("/chain.pdf", "Not Found (404)", home + " as &quot;chain&quot;")
            + testCase("/css/missing.css", "Not Found (404)", home + " as &quot;Style sheet&quot;")
            + testCase("/err.html", "Internal Server Error (500)", home + " as &quot;error&quot;")
            + testCase("/gone.html", "Not Found (404)",
                home + " as &quot;Gone &lt;b&gt; | `x`&quot;\n" + ok + " as &quot;again&quot;")
            + testCase("/img/missing.png", "Not Found (404)", home + " as &quot;missing.png&quot;")
            + testCase("/js/missing.js", "Not Found (404)", home + " as &quot;Script&quot;")
            + testCase("/old.html", "Gone (410)", home + " as &quot;old&quot;")
            + "  </testsuite>\n</testsuites>\n");

    // SARIF has one result per broken link, eight in all, each placed at the line of the linking
    // page where the link stands.
    CliResult sarif = check({ "--format", "sarif" });
    EXPECT_EQ(sarif.status, 1) << sarif.err;
    auto result = [&](const std::string& from, int line, const std::string& name, const std::string& path,
                      const std::string& status) {
        return "        "
               "{\"ruleId\":\"broken-link\",\"ruleIndex\":0,\"level\":\"error\",\"message\":{\"text\":"
               "\"Broken link \\\""
            + name + "\\\" to " + url(path) + ": " + status
            + "\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"" + from
            + "\"},\"region\":{\"startLine\":" + std::to_string(line) + "}}}]}";
    };
    EXPECT_EQ(sarif.out,
        "{\n  \"$schema\": "
        "\"https://raw.githubusercontent.com/oasis-tcs/sarif-spec/master/Schemata/"
        "sarif-schema-2.1.0.json\",\n"
        "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
        "      \"tool\": {\"driver\": {\"name\": \"Trellisway\", \"rules\": [{\"id\": \"broken-link\", "
        "\"name\": \"BrokenLink\", \"shortDescription\": {\"text\": \"A link leads to an address that "
        "failed or answered with an error status.\"}, \"defaultConfiguration\": {\"level\": "
        "\"error\"}}]}},\n      \"results\": [\n"
            + result(home, 8, "chain", "/chain.pdf", "Not Found (404)") + ",\n"
            + result(home, 2, "Style sheet", "/css/missing.css", "Not Found (404)") + ",\n"
            + result(home, 6, "error", "/err.html", "Internal Server Error (500)") + ",\n"
            + result(home, 4, "Gone \\u003cb> | `x`", "/gone.html", "Not Found (404)") + ",\n"
            + result(ok, 3, "again", "/gone.html", "Not Found (404)") + ",\n"
            + result(home, 5, "missing.png", "/img/missing.png", "Not Found (404)") + ",\n"
            + result(home, 3, "Script", "/js/missing.js", "Not Found (404)") + ",\n"
            + result(home, 7, "old", "/old.html", "Gone (410)") + "\n      ]\n    }\n  ]\n}\n");

    // Markdown starts with a bold count line, then gives one table row per link.
    CliResult markdown = check({ "--format", "markdown" });
    EXPECT_EQ(markdown.status, 1) << markdown.err;
    // In names, '|' and '`' are backslash-escaped and '<' and '>' are written as entities, so each
    // row keeps four cells.
    auto row = [&](const std::string& status, const std::string& path, const std::string& from,
                   const std::string& name) {
        return "| " + status + " | " + url(path) + " | " + from + " | " + name + " |\n";
    };
    EXPECT_EQ(markdown.out,
        "**7 broken targets, 8 broken links**\n\n"
        "| Status | Target | Linked from | Link name |\n"
        "| --- | --- | --- | --- |\n"
            + row("Not Found (404)", "/chain.pdf", home, "chain")
            + row("Not Found (404)", "/css/missing.css", home, "Style sheet")
            + row("Internal Server Error (500)", "/err.html", home, "error")
            + row("Not Found (404)", "/gone.html", home, "Gone &lt;b&gt; \\| \\`x\\`")
            + row("Not Found (404)", "/gone.html", ok, "again")
            + row("Not Found (404)", "/img/missing.png", home, "missing.png")
            + row("Not Found (404)", "/js/missing.js", home, "Script")
            + row("Gone (410)", "/old.html", home, "old"));
}

// Python's XML parser and the SARIF 2.1.0 schema (through jsonschema) read
// the documents written with --output.
TEST_F(CheckReportsTest, IndependentReadersAcceptJunitAndSarif)
{
    const std::string xml = m_home.file("links.xml");
    const std::string sarif = m_home.file("links.sarif");
    // Both reports go to files, and the exit status still shows breakage.
    ASSERT_EQ(check({ "--format", "junit", "--output", xml }).status, 1);
    ASSERT_EQ(check({ "--format", "sarif", "--output", sarif }).status, 1);
    ProgramRun reader
        = runProgram({ "/usr/bin/python3", std::string(TW_SOURCE_DIR) + "/tests/cli/read_check_reports.py",
            xml, sarif, std::string(TW_SOURCE_DIR) + "/tests/data/sarif/sarif-schema-2.1.0.json" });
    ASSERT_EQ(reader.status, 0) << reader.err;
    const std::vector<std::string> read = lines(reader.out);
    ASSERT_EQ(read.size(), 15u) << reader.out;
    EXPECT_EQ(read[3],
        "junit " + url("/gone.html") + " | Not Found (404) | Linked from: / " + url("/index.html")
            + " as \"Gone <b> | `x`\" / " + url("/ok.html") + " as \"again\"");
    EXPECT_EQ(read[10],
        "sarif " + url("/index.html") + " 4 | Broken link \"Gone <b> | `x`\" to " + url("/gone.html")
            + ": Not Found (404)");

    // A document that breaks the schema is refused: the reader is no rubber stamp.
    std::string broken = readFile(sarif);
    // Replaces the 13 characters of the first "startLine":4, the gone.html link, with a start line
    // of 0, which the schema refuses as below its minimum of 1.
    broken.replace(broken.find("\"startLine\":4"), 13, "\"startLine\":0");
    // Rewrites the whole file in binary, so only that value differs.
    std::ofstream(sarif, std::ios::binary | std::ios::trunc) << broken;
    ProgramRun refused
        = runProgram({ "/usr/bin/python3", std::string(TW_SOURCE_DIR) + "/tests/cli/read_check_reports.py",
            xml, sarif, std::string(TW_SOURCE_DIR) + "/tests/data/sarif/sarif-schema-2.1.0.json" });
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("ValidationError"), std::string::npos) << refused.err;
}

// A breakage is its target, linking page and link name: between two runs
// one is added (a new link to a missing page, and the same target from a
// new page), one fixed (the link to old.html gone), the others unchanged.
TEST_F(CheckReportsTest, BaselineReportsOnlyNewBreakage)
{
    const std::string base = m_home.file("base.json");
    // The first run writes the baseline while printing Markdown. The baseline must equal the JSON
    // report of a second run on the same site.
    CliResult first = check({ "--write-baseline", base, "--format", "markdown" });
    EXPECT_EQ(first.status, 1) << first.err;
    CliResult json = check({ "--format", "json" });
    EXPECT_EQ(readFile(base), json.out);

    std::string changed = kIndex;
    // The 26 characters are exactly the old.html link, swapped for a link to new.html, which does
    // not exist.
    changed.replace(changed.find("<a href=\"old.html\">old</a>"), 26, "<a href=\"new.html\">new</a>");
    m_nginx.writeFile("index.html", changed);
    // ok.html now also links the missing image: a known target from a new page, so it counts as
    // new breakage.
    m_nginx.writeFile("ok.html",
        "<html><title>OK</title>\n\n<a href=\"gone.html\">again</a>"
        "<img src=\"img/missing.png\"></html>");
    // Reads the baseline and writes the new one over the same file.
    CliResult second = check({ "--baseline", base, "--write-baseline", base });
    EXPECT_EQ(second.status, 1) << second.err;
    // Only the two new links are reported. Of the 8 links before, the old.html one is fixed, which
    // leaves 7 unchanged.
    EXPECT_EQ(second.out,
        "Not Found (404)\t" + url("/img/missing.png") + "\n\t" + url("/ok.html") + "\tmissing.png\n"
            + "Not Found (404)\t" + url("/new.html") + "\n\t" + url("/index.html") + "\tnew\n");
    EXPECT_NE(
        second.err.find("Since the baseline: 2 new, 1 fixed, 7 unchanged broken links\n"), std::string::npos)
        << second.err;
    // The totals count only the new breakage.
    EXPECT_NE(second.err.find("2 broken targets, 2 broken links"), std::string::npos) << second.err;

    // The baseline written by the second run holds all of its breakage.
    CliResult third = check({ "--baseline", base, "--format", "junit" });
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.out.find("tests=\"0\" failures=\"0\""), std::string::npos) << third.out;
    EXPECT_NE(
        third.err.find("Since the baseline: 0 new, 0 fixed, 9 unchanged broken links\n"), std::string::npos)
        << third.err;
}

// A baseline that cannot be used ends the command before the crawl, with the
// reason; the report may not replace it.
TEST_F(CheckReportsTest, UnusableBaselineExitsTwo)
{
    const std::string base = m_home.file("base.json");
    // Sets up a text report, a JSON object without a broken list, and a valid empty baseline.
    std::ofstream(m_home.file("text.json")) << "Not Found (404)\thttp://x/\n";
    // shape.json is 12 bytes long, so its error points at byte 12, the end of the object.
    std::ofstream(m_home.file("shape.json")) << "{\"pages\":[]}";
    std::ofstream(base) << "{\"broken\":[]}";
    // Each case pairs its arguments with text that its error must contain.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { "--baseline", m_home.file("missing.json") },
            "cannot use the baseline '" + m_home.file("missing.json") + "': No such file or directory" },
        { { "--baseline", m_home.file("text.json") },
            "cannot use the baseline '" + m_home.file("text.json")
                + "': it is not a report of check --format json (at byte 0: expected '{')" },
        { { "--baseline", m_home.file("shape.json") }, "(at byte 12: no \"broken\" list)" },
        { { "--baseline", base, "--output", base }, "the report" },
        { { "--write-baseline", m_home.file("no/such/folder/b.json") }, "the baseline" },
        { { "--baseline" }, "--baseline" },
    };
    for (const auto& c : cases) {
        // Cases with a value go through check, which adds a cache folder and the address. A lone
        // --baseline runs bare, so the address is not taken as its value.
        CliResult run = c.args.size() > 1 ? check(c.args) : m_cli.run(c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("pages:"), std::string::npos) << run.err; // no crawl
    }
    // The baseline that was also named as the output is left as it was.
    EXPECT_EQ(readFile(base), "{\"broken\":[]}");
}

} // namespace
