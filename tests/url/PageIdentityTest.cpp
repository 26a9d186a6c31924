/*
 * Checks that a PageIdentity, built from a URL and a path-case flag, agrees with URL::sameURL on
 * whether two addresses are one page. It also checks that equal identities hash alike and that
 * thousands of addresses in one folder give distinct hashes. Each case parses both addresses with
 * the local helper and builds both identities with the same flag. It then compares operator==
 * against sameURL's answer, and compares the hashes only when the two addresses are the same page.
 */
#include "url/PageIdentity.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Parses an address with no base page; setURL's result is not checked, so a refused address still
// gives a URL whose identity takes part in the comparison.
URL address(const char* text)
{
    URL url;
    url.setURL(Str(text));
    return url;
}

struct IdentityCase {
    const char* a;
    const char* b;
    // Passed unchanged both to sameURL and to both PageIdentity constructors, so each side applies
    // one case rule; 1 ignores the path's case.
    int ignorePathCase;
};

} // namespace

// An identity matches exactly when URL::sameURL does, case rules included.
TEST(PageIdentityTest, EqualExactlyWhenTheAddressesAreTheSamePage)
{
    const IdentityCase cases[] = {
        { "http://a.test/dir/page.html", "http://a.test/dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://A.TEST/dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://a.test/dir/page.html#part", 0 },
        { "http://a.test/dir/page.html", "http://a.test/Dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://a.test/Dir/PAGE.html", 1 },
        { "http://a.test/dir/page.html", "http://a.test/dir/page.html?q=1", 0 },
        { "http://a.test/dir/page.html?q=a", "http://a.test/dir/page.html?q=A", 1 },
        { "http://a.test/dir/page.html", "https://a.test/dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://a.test:8080/dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://a.test:80/dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://b.test/dir/page.html", 0 },
        { "http://a.test/dir/page.html", "http://a.test/page.html", 0 },
    };
    for (const IdentityCase& c : cases) {
        const URL a = address(c.a);
        const URL b = address(c.b);
        // sameURL returns an int, and any nonzero value counts as the same page.
        const bool same = a.sameURL(b, c.ignorePathCase) != 0;
        const PageIdentity ia(a, c.ignorePathCase);
        const PageIdentity ib(b, c.ignorePathCase);
        EXPECT_EQ(ia == ib, same) << c.a << " / " << c.b << " ignoring case " << c.ignorePathCase;
        // Only equal identities must hash alike; unequal ones may collide, so their hashes are
        // left uncompared.
        if (same) {
            EXPECT_EQ(PageIdentity::Hash {}(ia), PageIdentity::Hash {}(ib)) << c.a << " / " << c.b;
        }
    }
}

TEST(PageIdentityTest, ThousandsOfPagesOfOneFolderHashApart)
{
    // Identities are compared while they are held, as the page index holds
    // its keys.
    std::vector<PageIdentity> held;
    // Counting distinct hash values in a set: 5000 file names that differ only in their number
    // must give 5000 values, and any two coinciding hashes make the size fall short.
    std::unordered_set<size_t> hashes;
    for (int i = 0; i < 5000; ++i) {
        const std::string text = "http://a.test/manual/part/page-" + std::to_string(i) + ".html";
        // Each identity is built in place and kept in the vector for the whole loop, so every hash
        // is taken while all earlier identities still exist.
        held.emplace_back(address(text.c_str()), 0);
        hashes.insert(PageIdentity::Hash {}(held.back()));
    }
    EXPECT_EQ(hashes.size(), 5000u);
}
