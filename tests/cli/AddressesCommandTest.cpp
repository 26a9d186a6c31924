// Addresses as pages write them, followed through the programs: crawl with
// its page and link lines, the access log of the nginx that served them, a
// site map opened again, the export and find. nginx answers every name
// without an extension as text/html.
#include "support/AccessLog.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include "core/app/Settings.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::string page(const std::string& title, const std::string& body)
{
    return "<html><head><title>" + title + "</title></head><body>\n" + body + "\n</body></html>\n";
}

std::string anchor(const std::string& href)
{
    return "<a href=\"" + href + "\">" + href + "</a>\n";
}

// The addresses of the page lines of a listing (crawl or map), in order.
std::vector<std::string> pageAddresses(const std::string& listing)
{
    std::vector<std::string> out;
    for (const std::string& line : lines(listing)) {
        std::vector<std::string> f = fields(line);
        if (f.size() == 5 && !f[0].empty())
            out.push_back(f[4]);
    }
    return out;
}

// Link name -> printed target, for the links listed below the page line
// that ends in `address`.
std::vector<std::pair<std::string, std::string>> linksOf(
    const std::string& listing, const std::string& address)
{
    std::vector<std::pair<std::string, std::string>> out;
    bool inside = false;
    for (const std::string& line : lines(listing)) {
        std::vector<std::string> f = fields(line);
        if (!line.empty() && line[0] != '\t') {
            inside = f.size() == 5 && f[4] == address;
        } else if (inside && f.size() == 4) {
            out.emplace_back(f[3], f[2]);
        }
    }
    return out;
}

class AddressesCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
    }

    void start()
    {
        ASSERT_TRUE(m_nginx.start("default_type text/html;\n        " + m_log.directive()))
            << m_nginx.errorLog();
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    NginxServer m_nginx;
    AccessLog m_log;
    TempDir m_home { "tw-cli-addresses" };
    CliRunner m_cli { m_home };
};

// Pages told apart by their query alone are fetched, listed, saved, exported
// and searched each with its own query.
TEST_F(AddressesCommandTest, QueryIsPartOfThePageAddressInEveryOutput)
{
    m_nginx.writeFile("index.html", page("Start", anchor("p?id=1") + anchor("p?id=2") + anchor("/p?id=3")));
    m_nginx.writeFile("p", page("P", ""));
    start();
    const std::vector<std::string> expected
        = { url("/index.html"), url("/p?id=1"), url("/p?id=2"), url("/p?id=3") };

    const std::string map = m_home.file("query.web");
    CliResult crawl = m_cli.run({ "--html-by-type", "--links", "--save-map", map, url("/index.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;
    std::vector<std::string> crawled = pageAddresses(crawl.out);
    std::sort(crawled.begin(), crawled.end());
    EXPECT_EQ(crawled, expected) << crawl.out;
    for (const char* target : { "/p?id=1", "/p?id=2", "/p?id=3" })
        EXPECT_EQ(m_log.requests(target), 1) << target;
    EXPECT_EQ(m_log.requests("/p"), 0);
    m_nginx.stop();

    CliResult listing = m_cli.run("map", { map });
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::vector<std::string> loaded = pageAddresses(listing.out);
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, expected) << listing.out;

    CliResult exported = m_cli.run("export", { map, m_home.file("tree.html") });
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string tree = fileText(m_home.file("tree.html"));
    for (const char* target : { "/p?id=1", "/p?id=2", "/p?id=3" })
        EXPECT_NE(tree.find("<A HREF=\"" + url(target) + "\">P</A>"), std::string::npos) << target << tree;

    CliResult from = m_cli.run("export", { "--from", url("/p?id=2"), map, m_home.file("p2.html") });
    ASSERT_EQ(from.status, 0) << from.err;
    EXPECT_NE(
        fileText(m_home.file("p2.html")).find("<A HREF=\"" + url("/p?id=2") + "\">P</A>"), std::string::npos);

    CliResult referring = m_cli.run("find", { "--reference", url("/p?id=2"), "--map", map });
    ASSERT_EQ(referring.status, 0) << referring.err;
    EXPECT_NE(referring.out.find("Start\t"), std::string::npos) << referring.out;
    EXPECT_NE(referring.err.find("1 result\n"), std::string::npos) << referring.err;

    CliResult byUrl = m_cli.run("find", { "--text", "id=3", "--in", "url", "--map", map });
    ASSERT_EQ(byUrl.status, 0) << byUrl.err;
    EXPECT_NE(byUrl.out.find(url("/p?id=3")), std::string::npos) << byUrl.out;
}

// Names that differ only in letter case are two pages, unless the user says
// the server ignores case.
TEST_F(AddressesCommandTest, NamesDifferingInCaseAreTwoPagesUnlessCaseIsIgnored)
{
    m_nginx.writeFile("index.html", page("Start", anchor("Case.html") + anchor("case.html")));
    m_nginx.writeFile("Case.html", page("Upper", ""));
    m_nginx.writeFile("case.html", page("Lower", ""));
    start();

    const std::string map = m_home.file("case.web");
    CliResult both = m_cli.run({ "--save-map", map, url("/index.html") });
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.out.find("\tUpper\t" + url("/Case.html") + "\n"), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("\tLower\t" + url("/case.html") + "\n"), std::string::npos) << both.out;
    EXPECT_EQ(m_log.requests("/case.html"), 1);
    CliResult listing = m_cli.run("map", { map });
    EXPECT_EQ(pageAddresses(listing.out).size(), 3u) << listing.out;

    CliResult ignored
        = m_cli.run({ "--ignore-path-case", "--cache-dir", m_home.file("fresh"), url("/index.html") });
    ASSERT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(
        pageAddresses(ignored.out), (std::vector<std::string> { url("/index.html"), url("/Case.html") }))
        << ignored.out;
    EXPECT_EQ(m_log.requests("/case.html"), 1);

    // The saved setting does the same without the option.
    {
        Registry store(m_home.file("config/trellisway/trellisway.conf"));
        GlobalSettings saved;
        saved.ignorePathCase = 1;
        Settings::saveGlobal(store, saved);
    }
    CliResult saved = m_cli.run({ "--cache-dir", m_home.file("fresh2"), url("/index.html") });
    EXPECT_EQ(pageAddresses(saved.out).size(), 2u) << saved.out;
}

// Links as today's pages write them, on the page /dir/links.html: what is
// requested for each (nothing when it is no page), without and with
// exploring pages by their Content-Type; a fetched address is printed as it
// was requested.
TEST_F(AddressesCommandTest, LinksAreRequestedAsWritten)
{
    start();
    const std::string host = url("");
    const struct {
        std::string link;
        const char* plain;
        const char* byType;
    } cases[] = {
        // A query is never changed, and a "/" in it moves nothing.
        { "/index?php", "", "/index?php" },
        { "/?id=fish", "", "/?id=fish" },
        { "/fish/?salmon", "", "/fish/?salmon" },
        { host + "/fish/?salmon", "", "/fish/?salmon" },
        { host + "/?id=fish", "", "/?id=fish" },
        { "search?q=a/b", "", "/dir/search?q=a/b" },
        { "find.html?q=a/b.html", "", "/dir/find.html?q=a/b.html" },
        // A query holding another address stays whole.
        { "/go?baz=http://foo.bar?tar&par", "", "/go?baz=http://foo.bar?tar&par" },
        { "?y", "", "/dir/links.html?y" },
        // "//" inside a path is requested as written.
        { "a//b.html", "/dir/a//b.html", "/dir/a//b.html" },
        { host + "/x//y.html", "/x//y.html", "/x//y.html" },
        // The directory rule, only while pages are not explored by type.
        { host + "/about", "/about/", "/about" },
        { host + "/docs/intro", "/docs/intro/", "/docs/intro" },
        { "about-us", "", "/dir/about-us" },
        // Dot segments go.
        { "./g/../c.html", "/dir/c.html", "/dir/c.html" },
        { "../d.html#x/../y", "/d.html", "/d.html" },
    };
    std::string body;
    for (const auto& c : cases)
        body += anchor(c.link);
    m_nginx.writeFile("dir/links.html", page("Links", body));

    for (bool byType : { false, true }) {
        SCOPED_TRACE(byType ? "--html-by-type" : "plain");
        TempDir cache("tw-cli-addresses-cache");
        std::vector<std::string> args = { "--links", "--levels", "1", "--cache-dir", cache.path() };
        if (byType)
            args.push_back("--html-by-type");
        args.push_back(url("/dir/links.html"));
        const size_t before = m_log.targets().size();
        CliResult run = m_cli.run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> requested = m_log.targets();
        requested.erase(requested.begin(), requested.begin() + static_cast<long>(before));
        const auto links = linksOf(run.out, url("/dir/links.html"));
        ASSERT_EQ(links.size(), std::size(cases)) << run.out;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.link);
            const std::string target = byType ? c.byType : c.plain;
            const int times = static_cast<int>(std::count(requested.begin(), requested.end(), target));
            if (target.empty())
                continue;
            EXPECT_EQ(times, 1) << run.out;
            const std::string printed = links[i].second.substr(0, links[i].second.find('#'));
            EXPECT_EQ(printed, url(target));
        }
        // Only the page and the links of the table were asked for, each
        // address once.
        std::set<std::string> targets = { "/dir/links.html" };
        for (const auto& c : cases)
            targets.insert(byType ? c.byType : c.plain);
        targets.erase("");
        EXPECT_EQ(requested.size(), targets.size()) << ::testing::PrintToString(requested);
    }
}

// The examples of RFC 3986, section 5.4, as links of the page /b/c/d.html:
// the crawl lists each as the standard resolves it. "g:h" (a scheme of its
// own) and the empty reference (no link) are left out.
TEST_F(AddressesCommandTest, LinkListResolvesTheExamplesOfTheStandard)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "g", "/b/c/g" },
        { "./g", "/b/c/g" },
        { "g/", "/b/c/g/" },
        { "/g", "/g" },
        { "//g", "http://g/" },
        { "?y", "/b/c/d.html?y" },
        { "g?y", "/b/c/g?y" },
        { "#s", "/b/c/d.html#s" },
        { "g#s", "/b/c/g#s" },
        { "g?y#s", "/b/c/g?y#s" },
        { ";x", "/b/c/;x" },
        { "g;x", "/b/c/g;x" },
        { "g;x?y#s", "/b/c/g;x?y#s" },
        { ".", "/b/c/" },
        { "./", "/b/c/" },
        { "..", "/b/" },
        { "../", "/b/" },
        { "../g", "/b/g" },
        { "../..", "/" },
        { "../../", "/" },
        { "../../g", "/g" },
        { "../../../g", "/g" },
        { "../../../../g", "/g" },
        { "/./g", "/g" },
        { "/../g", "/g" },
        { "g.", "/b/c/g." },
        { ".g", "/b/c/.g" },
        { "g..", "/b/c/g.." },
        { "..g", "/b/c/..g" },
        { "./../g", "/b/g" },
        { "./g/.", "/b/c/g/" },
        { "g/./h", "/b/c/g/h" },
        { "g/../h", "/b/c/h" },
        { "g;x=1/./y", "/b/c/g;x=1/y" },
        { "g;x=1/../y", "/b/c/y" },
        { "g?y/./x", "/b/c/g?y/./x" },
        { "g?y/../x", "/b/c/g?y/../x" },
        { "g#s/./x", "/b/c/g#s/./x" },
        { "g#s/../x", "/b/c/g#s/../x" },
        { "http:g", "/b/c/g" },
    };
    std::string body;
    for (const auto& c : cases)
        body += anchor(c.first);
    m_nginx.writeFile("b/c/d.html", page("D", body));
    start();

    CliResult run = m_cli.run({ "--links", "--levels", "1", url("/b/c/d.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    const auto links = linksOf(run.out, url("/b/c/d.html"));
    ASSERT_EQ(links.size(), cases.size()) << run.out;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(links[i].first, cases[i].first);
        const std::string& expected = cases[i].second;
        EXPECT_EQ(links[i].second, expected[0] == '/' ? url(expected) : expected);
    }
}

} // namespace
