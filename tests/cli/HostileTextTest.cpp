// Titles and link names with terminal controls and ill-formed UTF-8 reach
// neither the terminal nor the files the commands write: crawl's and find's
// lines, the tree export and the find report.
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include "foundation/DisplayText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// Each is a page's title and the name of the link to it.
const std::vector<std::string> kHostile = {
    "\x1b]0;owned\x07T", // set the window title, ended by BEL
    "\x1b[2JClear", // clear the screen
    "\xC2\x9B"
    "2Jc1", // CSI as a C1 character in UTF-8
    "\x9B"
    "2Jraw", // CSI as a raw 8-bit byte
    "\x9D"
    "0;osc\x9C", // OSC ... ST as raw bytes
    "\xC2\x85nel\xC2\x9Dx", // NEL and OSC in UTF-8
    "bad\xE2\x82utf", // a truncated sequence
    "\xE2\x80\xAERTL gnp.exe", // a right-to-left override: shown as "exe.png"
    "\xE2\x81\xA7iso\xE2\x81\xA9late", // a right-to-left isolate and its end
    "&#xFFFE;nc&#xFFFF;", // noncharacters written as references
};

std::string page(const std::string& title, const std::string& links)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>" + title + "</title>" + links
        + "</html>";
}

// The start page links to /p0.html ... with the hostile names; each of those
// has one of them as its title.
FaultHandler hostileSite()
{
    return [](FaultConnection& c) {
        const std::string request = c.readRequest();
        std::string links;
        for (size_t i = 0; i < kHostile.size(); ++i) {
            const std::string path = "/p" + std::to_string(i) + ".html";
            links += "<a href=\"" + path + "\">" + kHostile[i] + "</a>";
            if (request.rfind("GET " + path + " ", 0) == 0) {
                c.send(page(kHostile[i], ""));
                return;
            }
        }
        c.send(page("Start", links));
    };
}

// True when `text` holds nothing DisplayText would replace: valid UTF-8
// without a control character but tab and line breaks.
bool fitForDisplay(const std::string& text)
{
    std::string again;
    DisplayText::append(again, text.data(), text.size(), DisplayText::Breaks::Keep);
    return again == text;
}

TEST(HostileText, NeverReachesTheTerminalTheExportOrTheReport)
{
    FaultServer server(hostileSite());
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-hostile");
    CliRunner cli(home);
    const std::string map = home.file("site.web");

    CliResult crawl = cli.run({ "--links", "--save-map", map, server.url("/index.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;
    CliResult exported = cli.run("export", { map, home.file("tree.html") });
    ASSERT_EQ(exported.status, 0) << exported.err;
    CliResult found
        = cli.run("find", { "--map", map, "--type", "All links", "--report", home.file("report.html") });
    ASSERT_EQ(found.status, 0) << found.err;
    for (const char* format : { "csv", "json" }) {
        CliResult data
            = cli.run("export", { "--format", format, map, home.file(std::string("pages.") + format) });
        ASSERT_EQ(data.status, 0) << data.err;
    }

    struct Output {
        const char* what;
        std::string text;
    } outputs[] = {
        { "crawl's lines", crawl.out + crawl.err },
        { "find's lines", found.out + found.err },
        { "tree export", fileContent(home.file("tree.html")) },
        { "find report", fileContent(home.file("report.html")) },
        { "csv export", fileContent(home.file("pages.csv")) },
        { "json export", fileContent(home.file("pages.json")) },
    };
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.what);
        EXPECT_TRUE(fitForDisplay(output.text)) << output.text;
        EXPECT_EQ(output.text.find('\x1b'), std::string::npos);
        EXPECT_EQ(output.text.find('\x07'), std::string::npos);
        EXPECT_NE(output.text.find(R + "[2JClear"), std::string::npos) << output.text;
        // Neither a bidirectional control nor a noncharacter gets through.
        for (const char* raw :
            { "\xE2\x80\xAE", "\xE2\x81\xA7", "\xE2\x81\xA9", "\xEF\xBF\xBE", "\xEF\xBF\xBF" })
            EXPECT_EQ(output.text.find(raw), std::string::npos) << output.text;
        EXPECT_NE(output.text.find(R + "RTL gnp.exe"), std::string::npos) << output.text;
        EXPECT_NE(output.text.find(R + "nc" + R), std::string::npos) << output.text;
    }
    // Pages by their titles in the crawl and the export, links by their names
    // in find's lines and the report.
    for (const Output& output : outputs)
        EXPECT_NE(output.text.find(R + "]0;owned" + R + "T"), std::string::npos) << output.what;
}

// A zero byte in a page ends neither the page nor its text: the links after
// it are followed, the size is the whole response's, and the title shows the
// zero byte as U+FFFD.
TEST(HostileText, ZeroBytesEndNeitherThePageNorItsText)
{
    const std::string start = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>Before"
        + std::string(1, '\0') + "after</title><p>x" + std::string(1, '\0')
        + "y</p><a href=\"/next.html\">next</a></html>";
    FaultServer server([start](FaultConnection& c) {
        const std::string request = c.readRequest();
        if (request.rfind("GET /next.html ", 0) == 0)
            c.send(page("Next", ""));
        else
            c.send(start);
    });
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-hostile");
    CliRunner cli(home);
    CliResult crawl = cli.run({ server.url("/index.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;
    EXPECT_NE(crawl.out.find("done\t0\t" + std::to_string(start.size()) + "\tBefore" + R + "after\t"),
        std::string::npos)
        << crawl.out;
    EXPECT_NE(crawl.out.find("done\t1\t"), std::string::npos) << crawl.out;
    EXPECT_NE(crawl.out.find(server.url("/next.html")), std::string::npos) << crawl.out;
}

} // namespace
