/*
 * Tests FileTypeTable through WebLink, which takes its type name and image index from the
 * installed table, with FakeMimeTypes answering descriptions. The tests cover several areas: the
 * built-in names, classification by scheme, extension and a media type set on the link, and
 * learning a described extension once while a failed description is asked again. They also cover
 * the direct lookup calls and learning from eight threads at once. The last test queries the real
 * system MimeTypes.
 */
#include "site/FileTypeTable.h"

#include "FakeMimeTypes.h"
#include "platform/MimeTypes.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

URL parse(const char* text)
{
    URL url;
    url.setURL(Str(text));
    return url;
}

// Resolves ref against the same page address, so relative refs gain its folder and refs with a
// scheme stand alone.
URL resolve(const char* ref)
{
    URL url;
    url.setURL(parse("http://h/d/p.html"), Str(ref));
    return url;
}

// g_nextIcon is the index countingIcons hands back. g_iconCalls records each call as
// "extension,iconFile,iconNumber;", so tests can check how often the table asked and in what
// order.
int g_nextIcon = 0;
std::string g_iconCalls;

int countingIcons(const Str& extension, const Str& iconFile, int iconNumber)
{
    g_iconCalls += std::string(extension) + "," + static_cast<const char*>(iconFile) + ","
        + std::to_string(iconNumber) + ";";
    return g_nextIcon;
}

class FileTypeTableTest : public ::testing::Test {
protected:
    // The globals outlive each test, so they are reset before every one.
    void SetUp() override
    {
        g_nextIcon = 0;
        g_iconCalls.clear();
    }
    // Each test gets a fresh table, so extensions learned in one test are unknown in the next.
    ScopedFileTypes types;
};

TEST_F(FileTypeTableTest, BuiltinTypeNamesInTableOrder)
{
    ObjList<Str> names;
    // The stale entry shows that listTypeNames replaces the list's contents instead of appending.
    names.add(Str("stale"));
    types.table.listTypeNames(names);
    const char* expected[] = { "Html Page", "Html (SSI) Page", "CGI-bin", "Server ImageMap",
        "Active Server Page", "Active Server Page (MSN)", "Cold Fusion Page" };
    ASSERT_EQ(names.len(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < names.len(); i++)
        EXPECT_STREQ(names[i], expected[i]);
}

TEST_F(FileTypeTableTest, NamesAndIconsByLinkType)
{
    g_nextIcon = 42;
    types.table.setTypeIconCallback(countingIcons);
    struct Case {
        int type;
        const char* ref;
        const char* name;
        int icon;
    };
    // An extension the fake does not describe gives Unknown, index 1, for type 10 but Image, index
    // 7, for type 20. A described one takes its description, and type 10 also takes the callback's
    // 42. A dot in a folder name is not an extension. page.HTML still matches, although
    // findByExtension compares byte for byte. The ftp, mail, news, gopher and file schemes give
    // their fixed names whatever the extension.
    const Case cases[] = {
        { 10, "http://h/", "Html Page", 1 },
        { 10, "sub/", "Html Page", 1 },
        { 10, "page.HTML", "Html Page", 1 },
        { 10, "http://h/r1.2/readme", "Unknown", 1 }, // a file name without a dot
        { 10, "x.pl", "CGI-bin", 1 },
        { 11, "s.shtml", "Html (SSI) Page", 1 },
        { 10, "doc.pdf", "PDF document", 42 }, // described by the system, with its icon
        { 10, "x.qqzx", "Unknown", 1 },
        { 20, "a.png", "PNG image", 7 },
        { 20, "a.qqzx", "Image", 7 },
        { 20, "http://h/r1.2/noext", "Image", 7 },
        { 10, "ftp://h/f.txt", "Ftp", 3 },
        { 12, "ftp://h/f.txt", "Ftp", 3 },
        { 10, "mailto:me@h", "Mail", 6 },
        { 10, "news:comp.lang", "News", 5 },
        { 10, "gopher://h/", "Gopher", 4 },
        { 10, "file://c/x.txt", "File", 2 },
        { 30, "a.html", "ImageMap", 8 },
        { 40, "", "Java Applet", 9 },
        { 50, "f.html", "Frame", 10 },
        { 60, "", "ActiveX", 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.ref);
        // An empty ref gives a default URL instead of resolving.
        const WebLink link(c.type, c.ref[0] ? resolve(c.ref) : URL(), Str("n"));
        Str name;
        link.typeName(name);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(link.imageIndex(), c.icon);
    }
    // A link of an unrecognised scheme.
    WebLink odd(10, URL(), Str("n"));
    Str name;
    odd.typeName(name);
    EXPECT_STREQ(name, "Unknown");
    EXPECT_EQ(odd.imageIndex(), 0);
    // The icon was asked for once per newly met extension.
    EXPECT_EQ(g_iconCalls, ".pdf,application-pdf,0;.png,image-png,0;");
}

TEST_F(FileTypeTableTest, MediaTypeNamedByTheServerTypesTheLink)
{
    g_nextIcon = 42;
    types.table.setTypeIconCallback(countingIcons);
    struct Case {
        const char* ref;
        const char* mediaType;
        const char* name;
        int icon;
    };
    // Once a media type is set, the address's extension stops deciding. An unknown type, or an
    // extension describe rejects, gives Unknown. Only an empty type lets .pl give CGI-bin.
    const Case cases[] = {
        { "http://h/r1.2/logo", "image/png", "PNG image", 42 },
        { "report.php", "application/pdf", "PDF document", 42 }, // the type wins over ".php"
        { "x.pl", "application/zip", "Unknown", 1 }, // a type the system does not know
        { "x.pl", "application/x-undescribed", "Unknown", 1 }, // an extension it does not describe
        { "x.pl", "", "CGI-bin", 1 }, // no type named: the address decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " " + c.mediaType);
        WebLink link(10, resolve(c.ref), Str("n"));
        link.setContentType(Str(c.mediaType));
        Str name;
        link.typeName(name);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(link.imageIndex(), c.icon);
    }
    // The table learnt the types when they were named.
    EXPECT_EQ(g_iconCalls, ".png,image-png,0;.pdf,application-pdf,0;");
}

TEST_F(FileTypeTableTest, DescribedExtensionsAreLearnedOnceAndFailuresRetried)
{
    const int builtins = types.table.count();
    // Constructing a link is enough to make the table ask; no typeName call is needed.
    WebLink(10, resolve("a.pdf"), Str("a"));
    WebLink(10, resolve("b.pdf"), Str("b"));
    // b.pdf finds .pdf already learned, so describe was asked once and the table grew by one
    // entry.
    EXPECT_EQ(types.mime.asked, 1);
    EXPECT_EQ(types.table.count(), builtins + 1);

    WebLink(20, resolve("a.qqzx"), Str("a"));
    WebLink(20, resolve("b.qqzx"), Str("b"));
    // .qqzx fails for both links and is asked again each time: 1 + 2 = 3 calls, and no entry is
    // added.
    EXPECT_EQ(types.mime.asked, 3);
    EXPECT_EQ(types.table.count(), builtins + 1);

    // Links the table does not classify by extension never ask.
    WebLink(10, resolve("mailto:x@y.qqzx"), Str("m"));
    WebLink(50, resolve("f.qqzx"), Str("f"));
    EXPECT_EQ(types.mime.asked, 3);
}

TEST_F(FileTypeTableTest, ResolveType)
{
    Str name;
    Str iconFile("stale");
    int iconNumber = -5;
    // A built-in type has no icon file and number 0, so the stale values passed in are
    // overwritten.
    EXPECT_EQ(
        types.table.resolveType(WebLink(10, resolve("x.htm"), Str("x")), name, iconFile, iconNumber), 0);
    EXPECT_STREQ(name, "Html Page");
    EXPECT_STREQ(iconFile, "");
    EXPECT_EQ(iconNumber, 0);

    EXPECT_EQ(
        types.table.resolveType(WebLink(20, resolve("p.png"), Str("p")), name, iconFile, iconNumber), 0);
    EXPECT_STREQ(name, "PNG image");
    EXPECT_STREQ(iconFile, "image-png");

    // Returns 1 for a frame link and for an address with no extension, the cases resolveType
    // cannot type.
    EXPECT_EQ(
        types.table.resolveType(WebLink(50, resolve("f.html"), Str("f")), name, iconFile, iconNumber), 1);
    EXPECT_EQ(types.table.resolveType(
                  WebLink(10, resolve("http://h/r1.2/x"), Str("x")), name, iconFile, iconNumber),
        1);
}

TEST_F(FileTypeTableTest, Lookups)
{
    Str name;
    Str iconFile;
    int iconNumber = 0;
    // The extension includes its dot. .png is not found because nothing in this test has learned
    // it yet.
    EXPECT_EQ(types.table.findByExtension(Str(".pl"), name, iconFile, iconNumber), 0);
    EXPECT_STREQ(name, "CGI-bin");
    EXPECT_EQ(types.table.findByExtension(Str(".PL"), name, iconFile, iconNumber), 1); // byte for byte
    EXPECT_EQ(types.table.findByExtension(Str(".png"), name, iconFile, iconNumber), 1);

    // An unknown extension gives -1 here, and type names are matched case-sensitively.
    EXPECT_EQ(types.table.imageIndexForURL(parse("http://h/a.html")), 0);
    EXPECT_EQ(types.table.imageIndexForURL(parse("http://h/a.png")), -1);
    EXPECT_EQ(types.table.imageIndexForTypeName(Str("Cold Fusion Page")), 0);
    EXPECT_EQ(types.table.imageIndexForTypeName(Str("cold fusion page")), -1);

    g_nextIcon = 9;
    types.table.setTypeIconCallback(countingIcons);
    // addDiscoveredType calls the callback at once with the extension, icon file and number. It
    // stores the returned 9 as the index for both the extension and the type name.
    types.table.addDiscoveredType(Str(".svg"), Str("SVG image"), Str("image-svg+xml"), 3);
    EXPECT_EQ(g_iconCalls, ".svg,image-svg+xml,3;");
    EXPECT_EQ(types.table.imageIndexForURL(parse("http://h/a.svg")), 9);
    EXPECT_EQ(types.table.imageIndexForTypeName(Str("SVG image")), 9);
    EXPECT_EQ(types.table.findByExtension(Str(".svg"), name, iconFile, iconNumber), 0);
    EXPECT_STREQ(iconFile, "image-svg+xml");
    EXPECT_EQ(iconNumber, 3);

    // A callback without an icon leaves the index at 0; addBuiltinType never asks.
    g_nextIcon = -1;
    types.table.addDiscoveredType(Str(".xcf"), Str("GIMP image"), Str("image-x-xcf"), 0);
    EXPECT_EQ(types.table.imageIndexForTypeName(Str("GIMP image")), 0);
    g_iconCalls.clear();
    // Adds .php under a name that already exists. The list is then the 7 built-in names plus the
    // two discovered ones, 9 in all.
    types.table.addBuiltinType(Str(".php"), Str("Html Page"));
    EXPECT_EQ(g_iconCalls, "");
    ObjList<Str> names;
    types.table.listTypeNames(names);
    EXPECT_EQ(names.len(), 9); // "Html Page" is listed once
}

// Links are made on several threads at once: every extension must be
// learned exactly once, and no lookup may see a half-added entry.
TEST_F(FileTypeTableTest, ConcurrentLinksLearnEachExtensionOnce)
{
    const int extensions = 40;
    // Extensions .t0 to .t39 are described before any link is made, each as "type N".
    for (int e = 0; e < extensions; e++)
        types.mime.known[".t" + std::to_string(e)] = { "type " + std::to_string(e), "icon" };
    const int builtins = types.table.count();

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([t] {
            for (int i = 0; i < 400; i++) {
                // Since 7 and 40 share no factor, each thread cycles through all 40 extensions
                // every 40 links, 10 times in 400. The offset t makes threads meet the same
                // extension at different moments.
                const int e = (i * 7 + t) % 40;
                std::string ref = std::to_string(i);
                ref += ".t";
                ref += std::to_string(e);
                // Alternates link types 10 and 20, so both kinds learn the same extensions.
                const WebLink link(i % 2 ? 10 : 20, resolve(ref.c_str()), Str("x"));
                Str name;
                link.typeName(name);
                std::string expected = "type ";
                expected += std::to_string(e);
                // A failing ASSERT in the lambda only leaves the lambda, but the failure is still
                // recorded for the test.
                ASSERT_EQ(std::string(name), expected);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(types.table.count(), builtins + extensions);
    // Exactly one describe per extension means no two threads both learned the same one.
    EXPECT_EQ(types.mime.asked, extensions);
}

// Uses the platform's own database, expecting .png to be known there with the icon name image-png.
TEST(SystemMimeTypes, DescribesKnownExtensionsOnly)
{
    MimeTypeInfo info;
    ASSERT_EQ(MimeTypes::system().describe(".png", info), 0);
    EXPECT_FALSE(info.description.empty());
    EXPECT_EQ(info.iconName, "image-png");

    // Unknown extensions are only a generic binary stream: not described.
    MimeTypeInfo untouched { "keep", "keep" };
    // An empty string, a bare dot and a name without its leading dot are rejected like an unknown
    // extension, and each rejection leaves the output as it was.
    for (const char* ext : { ".qqzx", "", ".", "png" }) {
        EXPECT_EQ(MimeTypes::system().describe(ext, untouched), 1) << ext;
        EXPECT_EQ(untouched.description, "keep");
    }
}

} // namespace
