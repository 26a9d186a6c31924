// The report formats a CI job reads: JUnit XML, SARIF and a Markdown table,
// each pinned on one report that holds a target with two links, a failed
// start page and hostile names; the escaping of Markdown cells; and the
// format a file name or a --format name chooses.
#include "core/linkcheck/BrokenLinkFormat.h"
#include "core/linkcheck/JunitReport.h"
#include "core/linkcheck/MarkdownReport.h"
#include "core/linkcheck/SarifReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Expected reports splice this in where a link name holds the control byte of the sample, so each
// format is seen to replace that byte rather than pass it through.
const std::string R = "\xEF\xBF\xBD"; // U+FFFD

std::vector<BrokenTarget> sample()
{
    return {
        { "http://r.test/", "Could not connect to host", {} },
        { "http://r.test/gone.html", "Not Found (404)",
            { { "http://r.test/a.html", "<b>\"Gone\" & 'co'</b>", "http://r.test/gone.html#top", 7 },
                { "http://r.test/b.html", "x|`y`\n*z*\x1b[2J", "http://r.test/gone.html", 0 } } },
    };
}

TEST(BrokenLinkFormat, JunitHasAFailedCasePerTarget)
{
    // Each target is one testcase with one failure, so tests and failures both count targets (2),
    // not links. A target without links gets a fixed body; otherwise the body lists one "page as
    // name" line per link, with the name XML-escaped, its newline written as a character
    // reference.
    EXPECT_EQ(JunitReport::write(sample()),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuites name=\"Trellisway link check\" tests=\"2\" failures=\"2\" errors=\"0\">\n"
        "  <testsuite name=\"Broken links\" tests=\"2\" failures=\"2\" errors=\"0\" skipped=\"0\">\n"
        "    <testcase classname=\"Broken links\" name=\"http://r.test/\">\n"
        "      <failure message=\"Could not connect to host\" type=\"Could not connect to host\">"
        "No page links to it: the crawl started here.</failure>\n"
        "    </testcase>\n"
        "    <testcase classname=\"Broken links\" name=\"http://r.test/gone.html\">\n"
        "      <failure message=\"Not Found (404)\" type=\"Not Found (404)\">Linked from:\n"
        "http://r.test/a.html as &quot;&lt;b&gt;&quot;Gone&quot; &amp; &apos;co&apos;&lt;/b&gt;&quot;\n"
        "http://r.test/b.html as &quot;x|`y`&#10;*z*"
            + R
            + "[2J&quot;</failure>\n"
              "    </testcase>\n"
              "  </testsuite>\n"
              "</testsuites>\n");
    // With no targets, the declaration and both wrapper elements are still written, every count 0.
    EXPECT_EQ(JunitReport::write({}),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuites name=\"Trellisway link check\" tests=\"0\" failures=\"0\" errors=\"0\">\n"
        "  <testsuite name=\"Broken links\" tests=\"0\" failures=\"0\" errors=\"0\" skipped=\"0\">\n"
        "  </testsuite>\n"
        "</testsuites>\n");
}

TEST(BrokenLinkFormat, SarifHasAResultPerLinkAtItsPageAndLine)
{
    // The preamble declares one run whose driver has a single rule, which every result names by id
    // and by index 0.
    const std::string head = std::string("{\n  \"$schema\": \"") + SarifReport::kSchema
        + "\",\n  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
          "      \"tool\": {\"driver\": {\"name\": \"Trellisway\", \"rules\": [{\"id\": \"broken-link\", "
          "\"name\": \"BrokenLink\", \"shortDescription\": {\"text\": \"A link leads to an address that "
          "failed or answered with an error status.\"}, \"defaultConfiguration\": {\"level\": "
          "\"error\"}}]}},\n      \"results\": [";
    // Results differ only in message and locations after this shared prefix.
    const std::string result = "        {\"ruleId\":\"broken-link\",\"ruleIndex\":0,\"level\":\"error\",";
    EXPECT_EQ(SarifReport::write(sample()),
        head + "\n" + result
            + "\"message\":{\"text\":\"The start page http://r.test/ failed: Could not connect to host\"},"
              "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"http://r.test/\"}}}]},\n"
            + result
            + "\"message\":{\"text\":\"Broken link \\\"\\u003cb>\\\"Gone\\\" & 'co'\\u003c/b>\\\" to "
              "http://r.test/gone.html: Not Found (404)\"},\"locations\":[{\"physicalLocation\":{"
              "\"artifactLocation\":{\"uri\":\"http://r.test/a.html\"},\"region\":{\"startLine\":7}}}]},\n"
            + result + "\"message\":{\"text\":\"Broken link \\\"x|`y`\\n*z*" + R
            + "[2J\\\" to http://r.test/gone.html: Not Found (404)\"},\"locations\":[{\"physicalLocation\":{"
              "\"artifactLocation\":{\"uri\":\"http://r.test/b.html\"}}}]}\n"
              "      ]\n    }\n  ]\n}\n");
    // With no targets, the results array closes straight after its bracket.
    EXPECT_EQ(SarifReport::write({}), head + "]\n    }\n  ]\n}\n");
}

TEST(BrokenLinkFormat, MarkdownIsOneTableRowPerLink)
{
    // The heading counts targets and links, and the start page does not count as a link. The start
    // page still takes a row with both link cells empty. Each link gets its own row that repeats
    // its target's status and address.
    EXPECT_EQ(MarkdownReport::write(sample()),
        "**2 broken targets, 2 broken links**\n\n"
        "| Status | Target | Linked from | Link name |\n"
        "| --- | --- | --- | --- |\n"
        "| Could not connect to host | http://r.test/ |  |  |\n"
        "| Not Found (404) | http://r.test/gone.html | http://r.test/a.html | "
        "&lt;b&gt;\"Gone\" &amp; 'co'&lt;/b&gt; |\n"
        "| Not Found (404) | http://r.test/gone.html | http://r.test/b.html | x\\|\\`y\\` \\*z\\*"
            + R + "\\[2J |\n");
    // With one of each, the heading uses the singular; this link leaves its line at its default.
    EXPECT_EQ(MarkdownReport::write({ { "http://r.test/x.png", "Gone (410)",
                  { { "http://r.test/", "x", "http://r.test/x.png" } } } }),
        "**1 broken target, 1 broken link**\n\n"
        "| Status | Target | Linked from | Link name |\n"
        "| --- | --- | --- | --- |\n"
        "| Gone (410) | http://r.test/x.png | http://r.test/ | x |\n");
    // An empty report is one sentence with no table.
    EXPECT_EQ(MarkdownReport::write({}), "No broken links.\n");
}

// A cell can hold no markup, link, tag or column break, whatever the name.
TEST(BrokenLinkFormat, MarkdownCellsStayPlainText)
{
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        { "a | b", "a \\| b" },
        { "[click](javascript:alert(1))", "\\[click\\](javascript:alert(1))" },
        { "![img](http://x/)", "!\\[img\\](http://x/)" },
        { "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;" },
        { "&lt;b&gt;", "&amp;lt;b&amp;gt;" },
        { "``code``", "\\`\\`code\\`\\`" },
        { "**bold** _it_ ~~del~~", "\\*\\*bold\\*\\* \\_it\\_ \\~\\~del\\~\\~" },
        { "back\\slash", "back\\\\slash" },
        { "two\r\nlines\tand tab", "two  lines and tab" },
        { "", "" },
    };
    // Pipes, brackets, backticks, emphasis marks and backslashes get a backslash. '<', '>' and '&'
    // become entities, and an existing entity's '&' is escaped too, so it shows as typed. CR LF
    // and tab turn into spaces, two for "\r\n". '!' and parentheses stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownReport::cell(c.text), c.cell) << c.text;
}

TEST(BrokenLinkFormat, ChosenByNameOrFileExtension)
{
    const struct {
        const char* name;
        const char* file;
        BrokenLinkFormat::Kind kind;
    } cases[] = {
        { "text", "broken.txt", BrokenLinkFormat::Kind::Text },
        { "csv", "broken.CSV", BrokenLinkFormat::Kind::Csv },
        { "json", "broken.json", BrokenLinkFormat::Kind::Json },
        { "junit", "report.xml", BrokenLinkFormat::Kind::Junit },
        { "sarif", "links.Sarif", BrokenLinkFormat::Kind::Sarif },
        { "markdown", "summary.md", BrokenLinkFormat::Kind::Markdown },
    };
    // Each format must be reachable both by its --format name and by its file extension, and the
    // extension matches in any case (".CSV", ".Sarif").
    for (const auto& c : cases) {
        BrokenLinkFormat::Kind kind = BrokenLinkFormat::Kind::Text;
        EXPECT_TRUE(BrokenLinkFormat::fromName(c.name, kind)) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(BrokenLinkFormat::fromFileName(c.file), c.kind) << c.file;
    }
    BrokenLinkFormat::Kind kind = BrokenLinkFormat::Kind::Csv;
    // "xml" is no format name, even though a ".xml" file chooses JUnit.
    EXPECT_FALSE(BrokenLinkFormat::fromName("xml", kind));
    // A file name without an extension falls back to Text.
    EXPECT_EQ(BrokenLinkFormat::fromFileName("no-extension"), BrokenLinkFormat::Kind::Text);
    // names() must list exactly the formats in the table, so a new format needs a row here.
    EXPECT_EQ(BrokenLinkFormat::names().size(), std::size(cases));
}

} // namespace
