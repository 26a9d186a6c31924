// Which addresses may be HTML pages without saying so.
#include "url/PageCandidate.h"

#include <gtest/gtest.h>

namespace {

URL resolve(const char* ref)
{
    URL base;
    base.setURL(Str("http://h/d/p.html"));
    URL url;
    url.setURL(base, Str(ref));
    return url;
}

TEST(PageCandidate, Addresses)
{
    struct Case {
        const char* ref; // resolved against http://h/d/p.html
        bool candidate;
    };
    const Case cases[] = {
        // No extension. Relative references keep their last segment as a
        // file name; absolute ones make it a directory (already HTML) unless
        // it is one character long or a directory name has a dot.
        { "about", true }, { "/docs/intro", true }, { "http://h/about", false }, { "http://h/d", true },
        { "http://h/r1.2/docs", true }, { "README", true },
        // Server-side scripts, whatever the case of the name.
        { "/index.php", true }, { "x.PHP5", true }, { "a.jsp", true }, { "run.cgi", true }, { "go.do", true },
        { "list.action", true }, { "page.cfml", true }, { "https://h/index.php", true },
        // Query arguments on an HTML, script or extensionless name, but not
        // on a static file.
        { "/search?q=fern", true }, { "page.html?x=1", true }, { "/?x=1", true }, { "view.php?id=2", true },
        { "/logo.png?v=2", false },
        // HTML addresses already are pages; other files and schemes are not.
        { "page.html", false }, { "/", false }, { "x.asp", false }, { "logo.png", false },
        { "report.pdf", false }, { "ftp://h/about", false }, { "mailto:someone", false },
        { "news:comp.lang", false }, { "http:///about", false }, // no host
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageCandidate::isCandidate(resolve(c.ref)), c.candidate) << c.ref;
}

TEST(PageCandidate, ServerSideExtensionsAreLowerCaseWithTheirDot)
{
    EXPECT_TRUE(PageCandidate::isServerSideExtension(Str(".php")));
    EXPECT_FALSE(PageCandidate::isServerSideExtension(Str("php")));
    EXPECT_FALSE(PageCandidate::isServerSideExtension(Str(".PHP")));
    EXPECT_FALSE(PageCandidate::isServerSideExtension(Str(".html")));
    EXPECT_FALSE(PageCandidate::isServerSideExtension(Str("")));
}

} // namespace
