// Searching the text of pages: a word is found however the page wrote it
// (character set, character references), and a whole word may touch markup.
#include "SearchSiteFixture.h"

#include "find/SearchWords.h"

namespace {

// Each case runs findInBody with the exact and whole flags and expects the byte offset of the
// first accepted match, or -1. Markup and punctuation such as <, ", /, #, (, ' and & end a whole
// word, while a letter, an underscore or a hyphen joins it: in "zipimport-x zipimport" the first
// match is rejected, so the answer is 12.
TEST(FindInBody, WholeWordsEndAtMarkup)
{
    struct Case {
        const char* text;
        const char* word;
        // With exact set, case must match, so "<b>ZipImport</b>" is found at 3 only with exact 0.
        // With whole set, a match needs a word edge on both sides.
        int exact;
        int whole;
        int at;
    };
    const Case cases[] = {
        { "<code>zipimport</code>", "zipimport", 1, 1, 6 },
        { "href=\"library/zipimport.html\"", "zipimport", 1, 1, 14 },
        { "see #zipimport=on&x", "zipimport", 1, 1, 5 },
        { "(zipimport)", "zipimport", 1, 1, 1 },
        { "'zipimport'", "zipimport", 1, 1, 1 },
        { "a&zipimport", "zipimport", 1, 1, 2 },
        { "zipimports", "zipimport", 1, 1, -1 },
        { "my_zipimport", "zipimport", 1, 1, -1 },
        { "zipimport-x zipimport", "zipimport", 1, 1, 12 },
        { "<b>ZipImport</b>", "zipimport", 0, 1, 3 },
        { "<b>ZipImport</b>", "zipimport", 1, 1, -1 },
        { "xzipimport", "zipimport", 1, 0, 1 },
        { "CAF\u00c9", "caf\u00e9", 0, 0, -1 }, // only ASCII letters fold
        { "caf\u00e9!", "caf\u00e9", 0, 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(findInBody(Str(c.text), Str(c.word), c.exact, c.whole), c.at) << c.text << " / " << c.word;
    // Str::find itself keeps its own separators.
    EXPECT_EQ(Str("<code>zipimport</code>").find("zipimport", 0, 1, 1), -1);
}

// Pages of one word in five spellings, and a word in markup.
class BodySearchTest : public ::testing::Test {
protected:
    // The index links to all seven pages, so one crawl reaches them. Five pages spell the same
    // word differently: a named character reference, a decimal one, a byte in the character set
    // the header declares, raw UTF-8, and a byte in the set that only a meta tag declares. The
    // page Other holds near misses for both words.
    void SetUp() override
    {
        ensureTestCache();
        m_host = uniqueHost();
        const std::string declared1252
            = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=windows-1252\r\n\r\n";
        const std::string plain = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
        std::string links;
        const char* names[] = { "named", "decimal", "latin", "utf8", "meta", "code", "other" };
        for (const char* name : names)
            links += std::string("<a href=\"") + name + ".html\">" + name + "</a>\n";
        save("/index.html", plain + "<title>Index</title>" + links);
        save("/named.html", plain + "<title>Named</title><p>Le caf&eacute; ouvre.</p>");
        save("/decimal.html", plain + "<title>Decimal</title><p>Un caf&#233;!</p>");
        save("/latin.html", declared1252 + "<title>Latin</title><p>caf\xe9</p>");
        save("/utf8.html", plain + "<title>Utf8</title><p>caf\xc3\xa9.</p>");
        save("/meta.html", plain + "<meta charset=\"iso-8859-1\"><title>Meta</title><p>caf\xe9</p>");
        save("/code.html",
            plain
                + "<title>Code</title><p>Use <code>zipimport</code> or "
                  "<a href=\"library/zipimport.html\">the module</a>.</p>");
        save("/other.html", plain + "<title>Other</title><p>cafe, zipimports</p>");
        save("/library/zipimport.html", plain + "<title>Module</title>");
        // The crawl must finish before any search, because the searches walk the explorer's pages.
        ASSERT_NE(m_explorer.addStartPage(url("/index.html")), nullptr);
        ASSERT_TRUE(runToEnd(m_explorer));
    }

    URL url(const std::string& path) const
    {
        URL u;
        u.setURL(Str(("http://" + m_host + path).c_str()));
        return u;
    }
    void save(const std::string& path, const std::string& response)
    {
        ASSERT_EQ(CacheSavePage(url(path), Str(), Str(response.c_str())), 0);
    }

    // Runs a search to its end with whole and exact passed to setText and the other flags held
    // fixed, and returns the titles of the matching pages.
    std::vector<std::string> bodySearch(const std::string& text, int whole, int exact = 0)
    {
        FindCriteria criteria;
        criteria.setText(Str(text.c_str()), 0, 0, 1, whole, exact, 0, 0);
        return namesOf(searchToEnd(&m_explorer, criteria));
    }

    std::string m_host;
    SiteExplorer m_explorer;
};

TEST_F(BodySearchTest, FindsAWordHoweverThePageSpelledIt)
{
    const std::vector<std::string> every { "Named", "Decimal", "Latin", "Utf8", "Meta" };
    // The results are compared as ordered lists, so the order of the pages matters as well as
    // which pages match.
    EXPECT_EQ(bodySearch("caf\u00e9", 1), every);
    EXPECT_EQ(bodySearch("CAF\u00e9", 1), every); // ASCII letters ignore case
    EXPECT_EQ(bodySearch("CAF\u00e9", 1, 1), std::vector<std::string>());
}

TEST_F(BodySearchTest, WholeWordsInMarkup)
{
    EXPECT_EQ(bodySearch("zipimport", 1), std::vector<std::string> { "Code" });
    // Other matches only when whole words are off, through "zipimports"; its "cafe" never matched
    // above, because the accent is required.
    EXPECT_EQ(bodySearch("zipimport", 0), (std::vector<std::string> { "Code", "Other" }));
}

} // namespace
