// crawl --export and export --format: a site with hostile titles, link names
// and addresses, exported in every data format and read back by Python's csv,
// json and XML readers; and the option combinations that are refused.
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// Each byte becomes two lowercase hex digits, high half first; for example 'A' (0x41) gives "41".
// Quotes, tabs and invalid UTF-8 then compare as plain text.
std::string hexed(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One record line as the reader prints it.
std::string record(
    const std::string& kind, const std::vector<std::string>& texts, const std::string& state = "")
{
    // The state, when there is one, comes between the kind and the hexed texts; for example
    // record("sitemap", { "u" }) gives "sitemap 75".
    std::string line = kind;
    if (!state.empty())
        line.append(1, ' ').append(state);
    for (const std::string& text : texts)
        line.append(1, ' ').append(hexed(text));
    return line;
}

class ExportFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        // The index title has quotes, a comma, a newline and entities. The link names start with
        // "=", contain commas and quotes, are non-ASCII, or hold an invalid byte, and one link
        // leads to a page that is missing.
        m_nginx.writeFile("index.html",
            "<html><head><meta charset=\"utf-8\"><title>Say \"hi\", then\nleave &amp; go "
            "&lt;now&gt;</title></head><body>"
            "<a href=\"p1.html\">=cmd|' /C calc'!A0</a>"
            "<a href=\"a,b&amp;c'd.html\">comma, \"amp\"</a>"
            "<a href=\"caf%C3%A9.html\">caf\xC3\xA9</a>"
            "<a href=\"bad.html\">x\xFFy</a>"
            "<a href=\"missing.html\">gone</a></body></html>");
        // The titles of p1.html, a,b&c'd.html and café.html start with "=", "@" and "+", the three
        // cases where the CSV export adds its formula guard.
        m_nginx.writeFile("p1.html", "<html><title>=HYPERLINK(\"x\")</title></html>");
        m_nginx.writeFile("a,b&c'd.html", "<html><title>@at, \"quoted\" &lt;b&gt;</title></html>");
        // The file is named with the raw bytes that the percent-escapes in the link stand for, so
        // nginx finds it.
        m_nginx.writeFile("caf\xC3\xA9.html", "<html><title>+plus -minus</title></html>");
        m_nginx.writeFile(
            "bad.html", "<html><head><meta charset=\"utf-8\"><title>bad \xFF\xFE utf</title></head></html>");
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    // The script reads all five exports and prints one record line per page, link or sitemap
    // entry, in the form record() builds.
    std::vector<std::string> readBack() const
    {
        ProgramRun reader
            = runProgram({ "/usr/bin/python3", std::string(TW_SOURCE_DIR) + "/tests/cli/read_exports.py",
                m_home.file("pages.csv"), m_home.file("links.csv"), m_home.file("pages.json"),
                m_home.file("pages.jsonl"), m_home.file("sitemap.xml") });
        EXPECT_EQ(reader.status, 0) << reader.err;
        return lines(reader.out);
    }

    NginxServer m_nginx;
    TempDir m_home { "tw-cli-exports" };
    // A call to run with only an argument list runs the default command, which crawls here; export
    // is named explicitly.
    CliRunner m_cli { m_home };
};

TEST_F(ExportFormatsTest, EveryFormatReadsBackWithTheTextsOfThePages)
{
    // pages.csv is written by the crawl itself, while the other four files are exported afterwards
    // from the saved map.
    CliResult crawl = m_cli.run({ "--save-map", m_home.file("site.web"), "--export", m_home.file("pages.csv"),
        "--format", "csv", url("/index.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;
    struct Export {
        const char* format;
        const char* file;
        bool links;
    } exports[] = {
        { "csv", "links.csv", true },
        { "json", "pages.json", true },
        { "jsonl", "pages.jsonl", false },
        { "sitemap", "sitemap.xml", false },
    };
    for (const Export& e : exports) {
        std::vector<std::string> args
            = { m_home.file("site.web"), m_home.file(e.file), "--format", e.format };
        // With --links, the csv export writes the link list to links.csv and the json export adds
        // links to pages.json.
        if (e.links)
            args.push_back("--links");
        CliResult run = m_cli.run("export", args);
        EXPECT_EQ(run.status, 0) << e.format << ": " << run.err;
    }
    const std::vector<std::string> got = readBack();

    struct Page {
        std::string path;
        std::string title; // as a reader shows it
        std::string csvTitle; // with the formula guard
    } pages[] = {
        { "/index.html", "Say \"hi\", then leave & go <now>", "Say \"hi\", then leave & go <now>" },
        { "/p1.html", "=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")" },
        { "/a,b&c'd.html", "@at, \"quoted\" <b>", "'@at, \"quoted\" <b>" },
        { "/caf%C3%A9.html", "+plus -minus", "'+plus -minus" },
        { "/bad.html", "bad " + R + R + " utf", "bad " + R + R + " utf" },
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        auto has
            = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
        // Only the CSV page list carries the guarded title; JSON and JSON Lines keep the text as
        // it is.
        EXPECT_TRUE(has(record("csv-page", { url(page.path), page.csvTitle, "200" }, "done")));
        EXPECT_TRUE(has(record("json-page", { url(page.path), page.title, "200" }, "done")));
        EXPECT_TRUE(has(record("jsonl-page", { url(page.path), page.title, "200" }, "done")));
        EXPECT_TRUE(has(record("sitemap", { url(page.path) })));
    }
    // The missing page is listed in every page list with an empty title and the failed state, and
    // never in the sitemap.
    const std::string missing = url("/missing.html");
    for (const char* kind : { "csv-page", "json-page", "jsonl-page" })
        EXPECT_NE(
            std::find(got.begin(), got.end(), record(kind, { missing, "", "Not Found (404)" }, "failed")),
            got.end())
            << kind;

    struct Link {
        std::string to;
        std::string name;
        std::string csvName;
        std::string checked;
    } links[] = {
        { "/p1.html", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0", "done" },
        { "/a,b&c'd.html", "comma, \"amp\"", "comma, \"amp\"", "done" },
        { "/caf%C3%A9.html", "caf\xC3\xA9", "caf\xC3\xA9", "done" },
        { "/bad.html", "x" + R + "y", "x" + R + "y", "done" },
        { "/missing.html", "gone", "gone", "Not Found (404)" },
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.to);
        const std::string from = url("/index.html");
        auto has
            = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
        EXPECT_TRUE(has(record("csv-link", { from, url(link.to), link.csvName, link.checked })));
        EXPECT_TRUE(has(record("json-link", { from, url(link.to), link.name, link.checked })));
    }
    // Six pages in each page list, five done ones in the sitemap.
    for (const char* kind :
        { "csv-page ", "json-page ", "jsonl-page ", "sitemap ", "csv-link ", "json-link " }) {
        // Each kind ends with a space, so a prefix match cannot catch a longer kind that starts
        // the same way.
        const auto count = std::count_if(
            got.begin(), got.end(), [&](const std::string& line) { return line.rfind(kind, 0) == 0; });
        const std::string name = kind;
        // The page lists have five done pages plus the missing one, while the sitemap and the two
        // link lists have five entries each.
        EXPECT_EQ(count, name == "sitemap " ? 5 : name.find("link") != std::string::npos ? 5 : 6) << kind;
    }
}

// Answers each request by its path; the answer of "/slow.html" comes after
// 300 ms. Any other path is not found.
FaultHandler sitePaths(std::map<std::string, std::string> answers)
{
    // The answers are captured by value, so the handler keeps its own copy after sitePaths
    // returns.
    return [answers](FaultConnection& c) {
        const std::string request = c.readRequest();
        const size_t start = request.find(' ') + 1;
        // The path is the text between the first and second spaces of the request line; for
        // example "GET /slow.html HTTP/1.1" gives "/slow.html".
        const std::string path = request.substr(start, request.find(' ', start) - start);
        // When pause reports false, the handler returns without answering.
        if (path == "/slow.html" && !c.pause(300))
            return;
        const auto found = answers.find(path);
        c.send(
            found != answers.end() ? found->second : "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
    };
}

std::string okPage(const std::string& body, const std::string& headers = "")
{
    // Content-Length is taken from the body, and each extra header must end in "\r\n".
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    // getline yields no field after a trailing tab, so one is added; for example "a\tb\t" gives {
    // "a", "b", "" }.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back(); // an empty last field
    return fields;
}

// What each exchange recorded reaches the CSV of the crawl and the JSON and
// JSON Lines exported from its saved map, the same in all three.
TEST(ExportFormats, ExchangeFactsReadBackInEveryFormat)
{
    // The index has a canonical link with a query, a robots meta tag, links to slow, hop1 and
    // gone, an image, and a link to another host.
    const std::string index = "<html><head><title>Caf\xC3\xA9 index</title>"
                              "<link rel=\"canonical\" href=\"/index.html?from=canonical\">"
                              "<meta name=robots content=none></head><body><a href=slow.html>s</a>"
                              "<a href=hop1.html>h</a><a href=gone.html>g</a><img src=pic.png>"
                              "<a href=http://elsewhere.invalid/>e</a></body></html>";
    // Both the name and the value of this robots tag are mixed case.
    const std::string slow = "<html><head><meta name=\"ROBOTS\" content=\"NoIndex\"></head></html>";
    const std::string final = "<html><title>Final</title></html>";
    FaultServer server(sitePaths({
        { "/index.html", okPage(index) },
        { "/slow.html", okPage(slow, "Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n") },
        { "/hop1.html", "HTTP/1.1 302 Found\r\nLocation: /hop2.html\r\nConnection: close\r\n\r\n" },
        { "/hop2.html", "HTTP/1.1 301 Gone Over\r\nLocation: /final.html\r\nConnection: close\r\n\r\n" },
        { "/final.html", okPage(final) },
    }));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-export-facts");
    CliRunner cli(home);
    CliResult crawl = cli.run({ "--save-map", home.file("site.web"), "--export", home.file("pages.csv"),
        "--format", "csv", server.url("/index.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;
    for (const char* format : { "json", "jsonl" }) {
        CliResult run = cli.run("export",
            { home.file("site.web"), home.file(std::string("pages.") + format), "--format", format });
        ASSERT_EQ(run.status, 0) << format << ": " << run.err;
    }
    ProgramRun reader
        = runProgram({ "/usr/bin/python3", std::string(TW_SOURCE_DIR) + "/tests/cli/read_page_facts.py",
            home.file("pages.csv"), home.file("pages.json"), home.file("pages.jsonl") });
    ASSERT_EQ(reader.status, 0) << reader.err;
    std::map<std::string, std::vector<std::string>> pages;
    std::stringstream lines(reader.out);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = fieldsOf(line);
        // Each line holds the address followed by 18 fields, the 19 that `expected` accounts for.
        ASSERT_EQ(fields.size(), 19u) << line;
        // Rows are keyed by address, and a later line for the same address replaces an earlier
        // one.
        pages[fields[0]] = fields;
    }
    // Four addresses come back: index, slow, hop1 and gone.
    ASSERT_EQ(pages.size(), 4u) << reader.out;

    // Fields 0-8 and 11-18 exactly; the times (9, 10) by their bounds.
    struct Expected {
        std::string path;
        std::vector<std::string> fields;
        int atLeastMs; // -1: no time recorded
    } expected[] = {
        { "/index.html",
            { "done", "200", "OK", "", "0", "text/html", std::to_string(index.size()),
                std::to_string(index.size()), "", "", "10", server.url("/index.html?from=canonical"), "true",
                "true", "4", "1", "true", "" },
            0 },
        { "/slow.html",
            { "done", "200", "OK", "", "0", "text/html", std::to_string(slow.size()),
                std::to_string(slow.size()), "", "", "0", "", "true", "false", "0", "0", "false",
                "Tue, 01 Dec 2026 10:00:00 GMT" },
            300 },
        { "/hop1.html",
            { "done", "200", "OK", server.url("/final.html"), "2", "text/html", std::to_string(final.size()),
                std::to_string(final.size()), "", "", "5", "", "false", "false", "0", "0", "true", "" },
            0 },
        { "/gone.html",
            { "failed", "Not Found (404)", "Not Found", "", "0", "", "0", "null", "", "", "0", "", "false",
                "false", "0", "0", "false", "" },
            0 },
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        ASSERT_TRUE(pages.count(server.url(e.path)));
        const std::vector<std::string>& got = pages[server.url(e.path)];
        // got[0] is the address, so expected field i is compared with got[i + 1], and skipping i =
        // 8 and 9 skips the two times.
        for (size_t i = 0; i < e.fields.size(); ++i) {
            if (i == 8 || i == 9)
                continue;
            EXPECT_EQ(got[i + 1], e.fields[i]) << "field " << i + 1;
        }
        const long long timeMs = std::stoll(got[9]);
        const long long firstByteMs = std::stoll(got[10]);
        // The total time and the time to first byte must both be at least the expected bound; for
        // slow.html that is the 300 ms pause, and the first byte can never come after the end.
        EXPECT_GE(timeMs, e.atLeastMs);
        EXPECT_GE(firstByteMs, e.atLeastMs);
        EXPECT_LE(firstByteMs, timeMs);
    }
}

TEST(ExportOptions, UnusableCombinationsAreRefused)
{
    TempDir home("tw-cli-export-options");
    CliRunner cli(home);
    const std::string map = home.file("site.web");
    const std::string out = home.file("out");
    struct Refusal {
        const char* command;
        std::vector<std::string> args;
        const char* message;
    } refusals[] = {
        { "export", { map, out, "--format", "xls" }, "--format needs one of html|csv|json|jsonl|sitemap" },
        { "export", { map, out, "--format" }, "--format needs one of" },
        { "export", { map, out, "--format", "sitemap", "--links" },
            "--links goes with --format csv, json or jsonl" },
        { "export", { map, out, "--links" }, "--links goes with" },
        { "export", { map, out, "--format", "csv", "--from", "http://h/" },
            "--from goes with the html format" },
        { "export", { map, out, "--format", "sitemap", "--each-page-once" },
            "--each-page-once goes with the html format" },
        { "crawl", { "--export", out, "http://127.0.0.1:9/" }, "--export needs --format" },
        { "crawl", { "--format", "csv", "http://127.0.0.1:9/" }, "--format needs --export FILE" },
        { "crawl", { "--export", out, "--format", "html", "http://127.0.0.1:9/" },
            "for the html tree save a map" },
        { "crawl", { "--export", home.file("no/folder/x.csv"), "--format", "csv", "http://127.0.0.1:9/" },
            "cannot write the export" },
    };
    for (const Refusal& r : refusals) {
        CliResult run = cli.run(r.command, r.args);
        // Every refusal exits 2, and the message names the option or the file that was refused.
        EXPECT_EQ(run.status, 2) << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
}

} // namespace
