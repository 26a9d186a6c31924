#include "site/PageResources.h"

#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "name|target" per resource, one per line.
std::string describe(const char* page)
{
    URL pageUrl;
    pageUrl.setURL(Str("http://h/d/p.html"));
    std::string out;
    for (const PageResources::Resource& resource : PageResources::find(Str(page), pageUrl)) {
        Str target;
        resource.target.getURLString(target, 1);
        // Resources are joined by line breaks with none at the end, so a page with no resources
        // gives the empty string that several cases expect.
        if (!out.empty())
            out += "\n";
        out += std::string(resource.name) + "|" + static_cast<const char*>(target);
    }
    return out;
}

struct Case {
    const char* what;
    const char* page;
    const char* expected;
};

// The base case shows that a base tag also applies to links found before it. The mailto base is
// passed over, so /f/ wins and /g/ is ignored. Duplicates are dropped per name: ./j.js repeats
// j.js as a script but still counts as a style sheet. In the charset case, byte \xe9 in iso-8859-1
// comes back as UTF-8 \xc3\xa9.
const Case kCases[] = {
    { "style sheet and script", "<link rel=stylesheet href=s.css><script src=j.js></script>",
        "Style sheet|http://h/d/s.css\nScript|http://h/d/j.js" },
    { "rel in any case", "<LINK REL=\"StyleSheet\" HREF=\"s.css\">", "Style sheet|http://h/d/s.css" },
    { "rel as a token list", "<link rel=\"alternate  stylesheet\" href=alt.css>",
        "Style sheet|http://h/d/alt.css" },
    { "rel with tabs and line ends", "<link rel=\"\tstylesheet\n\" href=t.css>",
        "Style sheet|http://h/d/t.css" },
    { "other rel", "<link rel=icon href=f.ico><link rel=stylesheets href=x.css><link href=y.css>", "" },
    { "no href or an empty one", "<link rel=stylesheet><link rel=stylesheet href=\"\">", "" },
    { "script without src", "<script>var a = 1;</script><script src=''></script>", "" },
    { "markup in script text",
        "<script>document.write('<script src=\"w.js\"></' + 'script>');"
        "x = '<link rel=stylesheet href=in.css>'</script><script src=after.js></script>",
        "Script|http://h/d/after.js" },
    { "unclosed script hides the rest", "<script>if (a<b) {}<link rel=stylesheet href=no.css>", "" },
    { "end tag in any case", "<script>1</SCRIPT ><link rel=stylesheet href=yes.css>",
        "Style sheet|http://h/d/yes.css" },
    { "self-closed script", "<script src=s.js/>", "Script|http://h/d/s.js/" },
    { "absolute and rooted",
        "<script src=\"http://cdn.example/a.js\"></script><link rel=stylesheet href=/r.css>",
        "Script|http://cdn.example/a.js\nStyle sheet|http://h/r.css" },
    { "character references", "<script src=\"a.js?x=1&amp;y=2\"></script>",
        "Script|http://h/d/a.js?x=1&y=2" },
    { "base applies before and after",
        "<link rel=stylesheet href=a.css><base href=\"http://b/e/\"><script src=j.js></script>",
        "Style sheet|http://b/e/a.css\nScript|http://b/e/j.js" },
    { "first web base counts",
        "<base href=\"mailto:x@y\"><base href=/f/><base href=/g/><script src=j.js></script>",
        "Script|http://h/f/j.js" },
    { "each target once per name",
        "<script src=j.js></script><script src=./j.js></script><link rel=stylesheet href=j.js>",
        "Script|http://h/d/j.js\nStyle sheet|http://h/d/j.js" },
    { "in a comment", "<!-- <script src=c.js></script> --><script src=d.js></script>",
        "Script|http://h/d/d.js" },
    { "with headers", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<script src=j.js></script>",
        "Script|http://h/d/j.js" },
    { "page charset", "<meta charset=iso-8859-1><script src=\"\xe9.js\"></script>",
        "Script|http://h/d/\xc3\xa9.js" },
};

TEST(PageResources, FindsStyleSheetsAndScripts)
{
    for (const Case& c : kCases)
        EXPECT_EQ(describe(c.page), c.expected) << c.what;
}

} // namespace
