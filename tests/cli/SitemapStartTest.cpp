// Crawls that start from a sitemap as well as from their address: a plain
// sitemap, a file, an index naming a gzip-compressed sitemap, addresses
// outside the crawl's scope, and the pages the sitemap lists that no page
// links to, counted by `issues`.
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "../retrieval/Compressed.h"
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds a sitemap urlset with one url/loc entry per address. Addresses are pasted in unescaped,
// so they must already be valid XML text.
std::string urlset(const std::vector<std::string>& addresses)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& address : addresses)
        text += "  <url><loc>" + address + "</loc></url>\n";
    return text + "</urlset>\n";
}

class SitemapStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here happens before any file is written or any server is started.
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        // index links a; b, c and d are reached only through the sitemaps.
        m_nginx.writeFile("index.html", "<html><title>Home</title><a href=\"a.html\">a</a></html>");
        m_nginx.writeFile("a.html", "<html><title>A</title></html>");
        m_nginx.writeFile("b.html", "<html><title>B</title><a href=\"d.html\">d</a></html>");
        m_nginx.writeFile("c.html", "<html><title>C</title></html>");
        m_nginx.writeFile("d.html", "<html><title>D</title></html>");
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        // The sitemaps hold absolute addresses from url(), so they are written once the server has
        // started. The elsewhere.invalid entry lies outside host scope and is left out.
        m_nginx.writeFile("sitemap.xml",
            urlset(
                { url("/index.html"), url("/a.html"), url("/b.html"), "http://elsewhere.invalid/x.html" }));
        // Served compressed; a.html appears again, and d.html is also linked from b.
        m_nginx.writeFile("more.xml.gz", gzipped(urlset({ url("/c.html"), url("/a.html"), url("/d.html") })));
        // The index's third sitemap is not written, so missing.xml cannot be read and is counted
        // as not read.
        m_nginx.writeFile("index.xml",
            "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><sitemap><loc>"
                + url("/sitemap.xml") + "</loc></sitemap><sitemap><loc>" + url("/more.xml.gz")
                + "</loc></sitemap><sitemap><loc>" + url("/missing.xml") + "</loc></sitemap></sitemapindex>");
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    TempDir m_home { "tw-cli-sitemap" };
    NginxServer m_nginx;
    // This runner starts the issues subcommand by default.
    CliRunner m_cli { m_home, "issues" };
};

// Every issue count is zero except the orphans. That makes the orphan count also the "in all"
// total.
std::string issuesText(int orphans)
{
    return "      0  Broken pages (4xx, 5xx, failed)\n"
           "      0  Broken link targets\n"
           "      0  Redirects\n"
           "      0  Redirect chains (more than one hop)\n"
           "      0  Pages without a title\n"
           "      0  Duplicate titles\n"
           "      0  Titles longer than 70 characters\n"
           "      0  Pages slower than 1000 ms\n"
           "      0  Pages larger than 1MB\n"
           "      0  Pages deeper than 5 links\n"
           "      0  Pages marked noindex\n"
           "      0  Canonical address differs\n"
           "      0  Mixed content (https linking http)\n"
           "      "
        + std::to_string(orphans) + "  Not linked from any page\n      " + std::to_string(orphans)
        + "  in all\n";
}

struct StartCase {
    const char* label;
    std::string sitemap;
    const char* summary;
    int orphans; // d is linked from b, so never an orphan
};

TEST_F(SitemapStartTest, StartsFromTheListedPagesAndCountsOrphans)
{
    const std::string file = m_home.file("sitemap.xml");
    // The relative address is the one left out, leaving only b as a page to start from.
    std::ofstream(file, std::ios::binary) << urlset({ url("/b.html"), "relative.html" });
    // Worked counts. Sitemap address: index, a and b give 3 pages, and only b is linked from no
    // page, so 1 orphan. File: b alone, 1 orphan. Index: index, a and b plus c and d (a counted
    // once) give 5 pages, with orphans b and c, so 2.
    const StartCase cases[] = {
        { "sitemap address", url("/sitemap.xml"), "Sitemap: 3 pages to start from, 1 addresses left out", 1 },
        { "sitemap file", file, "Sitemap: 1 pages to start from, 1 addresses left out", 1 },
        { "index with a compressed sitemap and a missing one", url("/index.xml"),
            "Sitemap: 5 pages to start from, 1 addresses left out (outside the crawl's scope), 1 sitemaps of "
            "the index not read",
            2 },
    };
    for (const StartCase& c : cases) {
        CliResult run = m_cli.run({ "--scope", "host", "--sitemap", c.sitemap, url("/index.html") });
        // A nonzero orphan count is an issue, so issues exits with status 1. The run without a
        // sitemap finds none and exits 0.
        EXPECT_EQ(run.status, 1) << c.label << ": " << run.err;
        EXPECT_EQ(run.out, issuesText(c.orphans)) << c.label;
        EXPECT_NE(run.err.find(c.summary), std::string::npos) << c.label << ": " << run.err;
    }
    // Without a sitemap there is no orphan line.
    CliResult plain = m_cli.run({ "--scope", "host", url("/index.html") });
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("Not linked"), std::string::npos) << plain.out;
}

TEST_F(SitemapStartTest, CrawlListsTheSitemapPages)
{
    CliResult run
        = m_cli.run("crawl", { "--scope", "host", "--sitemap", url("/sitemap.xml"), url("/index.html") });
    EXPECT_EQ(run.status, 0) << run.err;
    // b is reached only through the sitemap, and d only through b's link. c is listed only in
    // more.xml.gz, which this run never reads.
    for (const char* page : { "/index.html", "/a.html", "/b.html", "/d.html" })
        EXPECT_NE(run.out.find(url(page)), std::string::npos) << page << "\n" << run.out;
    EXPECT_EQ(run.out.find("/c.html"), std::string::npos) << run.out;
}

TEST_F(SitemapStartTest, RefusesASitemapItCannotRead)
{
    const std::string page = m_home.file("page.xml");
    // The file opens and reads but holds HTML, not a sitemap.
    std::ofstream(page) << "<html><body>no sitemap</body></html>";
    const struct {
        std::string sitemap;
        const char* message;
    } cases[] = {
        { m_home.file("absent.xml"), "cannot open the sitemap file" },
        { page, "not a sitemap" },
        { url("/missing.xml"), "cannot read the sitemap" },
    };
    for (const auto& c : cases) {
        // There is no --scope here; a sitemap that cannot be read is refused with status 2.
        CliResult run = m_cli.run("crawl", { "--sitemap", c.sitemap, url("/index.html") });
        EXPECT_EQ(run.status, 2) << c.sitemap;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.sitemap << ": " << run.err;
    }
}

} // namespace
