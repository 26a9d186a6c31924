// Writing URLs into a MemBlock and reading them back, in the three reference forms.
#include "URLText.h"

#include "foundation/MemBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(MemBlock& mb)
{
    // Copies the block's contents out as bytes; a null address gives an empty vector rather than a
    // range starting from null.
    const unsigned char* p = static_cast<const unsigned char*>(static_cast<const void*>(mb.getAddr()));
    return p ? Bytes(p, p + mb.len()) : Bytes();
}

// Builds the expected bytes from small integers followed by a text tail, so header bytes and
// strings fit in one call; each integer keeps only its low 8 bits.
Bytes bytes(std::initializer_list<int> head, const std::string& tail = "")
{
    Bytes b;
    for (int v : head)
        b.push_back(static_cast<unsigned char>(v));
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// Compares every field one by one and then the printed text, so a failure names the field that
// differs and not only the joined address.
void expectSame(const URL& a, const URL& b)
{
    EXPECT_EQ(a.getType(), b.getType());
    EXPECT_EQ(text(a.getHost()), text(b.getHost()));
    EXPECT_EQ(a.getPort(), b.getPort());
    EXPECT_EQ(text(a.getDir()), text(b.getDir()));
    EXPECT_EQ(text(a.getFilename()), text(b.getFilename()));
    EXPECT_EQ(text(a.getCgiArgs()), text(b.getCgiArgs()));
    EXPECT_EQ(text(a.getBookmark()), text(b.getBookmark()));
    EXPECT_EQ(printed(a), printed(b));
}

TEST(URLMemBlock, WritesTheCompactForm)
{
    const URL page = parse("http://h/a/p.html");
    const struct {
        const char* what;
        URL url;
        int form; // 0 no reference, 1 the host "h", 2 the page above
        Bytes expected;
    } cases[] = {
        { "host and dir as the reference's", parse("http://h/a/b.html"), 2,
            bytes({ 0x41, 0x05, 6 }, "b.html") },
        { "root dir, host written", parse("http://h/"), 0, bytes({ 0x91, 0x00, 1 }, "h") },
        { "dir rest after the reference's dir", parse("http://h/a/b/c.html"), 2,
            bytes({ 0x41, 0x06, 2 },
                "b/\x06"
                "c.html") },
        { "unrelated dir in full", parse("http://h/x/c.html"), 2,
            bytes({ 0x61, 0x04, 3 },
                "/x/\x06"
                "c.html") },
        { "every field, port first", parse("http://h:8080/a/b.html?q#f"), 1,
            bytes({ 0x41, 0x3E, 0x90, 0x1F, 3 },
                "/a/\x06"
                "b.html\x01q\x01"
                "f") },
        { "dir before a differing host", parse("http://g/a/x.html"), 1,
            bytes({ 0x11, 0x06, 3 },
                "/a/\x01g\x06"
                "x.html") },
        { "port above 32767", parse("http://h:40000/"), 0, bytes({ 0x91, 0x20, 0x40, 0x9C, 1 }, "h") },
        { "mail address without dir", resolve("http://h/", "mailto:me"), 0, bytes({ 0x16, 0x00, 2 }, "me") },
        { "empty URL", URL(), 0, bytes({ 0x00, 0x00 }) },
    };
    // The expected byte strings are compared in full, so they fix the exact layout. The form
    // decides which reference, if any, the writer may lean on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemBlock mb;
        // form picks the overload: no reference, a host string, or a whole page URL. Each must
        // return 0.
        if (c.form == 0)
            EXPECT_EQ(c.url.ConvertToMemBlock(mb), 0);
        else if (c.form == 1)
            EXPECT_EQ(c.url.ConvertToMemBlock(mb, Str("h")), 0);
        else
            EXPECT_EQ(c.url.ConvertToMemBlock(mb, page), 0);
        EXPECT_EQ(bytesOf(mb), c.expected);
    }
}

TEST(URLMemBlock, InvalidUrlIsOneWord)
{
    // The two-byte value 0xFFFF is the stored form of an invalid URL. Reading it over an address
    // that was valid must reset that address to type -1.
    MemBlock in;
    in.cat(0xFFFF, 2);
    URL invalid = parse("http://h/x.html");
    ASSERT_EQ(invalid.ConvertFromMemBlock(in), 0);
    EXPECT_EQ(invalid.getType(), -1);
    EXPECT_EQ(invalid.isValid(), 0);

    MemBlock out;
    // Writing an invalid URL ignores the reference page and gives the same two bytes back.
    invalid.ConvertToMemBlock(out, parse("http://h/"));
    EXPECT_EQ(bytesOf(out), bytes({ 0xFF, 0xFF }));

    // An address refused for its port is stored the same way, not with a
    // port cut to 16 bits.
    MemBlock refused;
    parse("http://h:65616/x.html").ConvertToMemBlock(refused, Str("h"));
    EXPECT_EQ(bytesOf(refused), bytes({ 0xFF, 0xFF }));
}

TEST(URLMemBlock, EveryFormReadsBackTheSameUrl)
{
    const URL page = parse("http://h/a/p.html");
    const Str host("h");
    // A name of more than 300 characters checks that long texts round-trip in every form.
    std::string longName(300, 'n');
    longName += ".html";
    const URL urls[] = {
        parse("http://h/"),
        parse("http://h/a/p.html"),
        parse("http://h/a/b/c.html?x=1#f"),
        parse("http://H/a/"),
        parse("http://h/A/p.html"),
        parse("http://h:65535/x.html"),
        parse("http://h:32768/"),
        parse("http://h:1/"),
        parse("ftp://f/pub/x.gz"),
        parse("http://g/x/"),
        parse("a.org"),
        parse(("http://h/a/" + longName).c_str()),
        resolve("http://h/a/p.html", "mailto:x@y"),
        resolve("http://h/a/p.html", "news:a.b"),
        resolve("http://h/a/p.html", "//cdn/x.js"),
        resolve("ftp://f/a/p.html", "//u:p@g:2121/x/../y.gz"),
        resolve("http://h/a/p.html", "?x=1"),
        resolve("http://h:81/a/p.html?q", "#f"),
        resolve("http://h/a/p.html", "../../q.html"),
        URL(),
    };
    for (const URL& u : urls) {
        SCOPED_TRACE(printed(u));
        // Every URL is written and read in all three forms, with the same reference on both sides.
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(form);
            MemBlock mb;
            // back starts as an unrelated ftp address with every field set, so a field the reader
            // does not overwrite from the record shows up as a mismatch.
            URL back = parse("ftp://stale:99/old/x.y?z#w");
            if (form == 0) {
                u.ConvertToMemBlock(mb);
                EXPECT_EQ(back.ConvertFromMemBlock(mb), 0);
            } else if (form == 1) {
                u.ConvertToMemBlock(mb, host);
                EXPECT_EQ(back.ConvertFromMemBlock(mb, host), 0);
            } else {
                u.ConvertToMemBlock(mb, page);
                EXPECT_EQ(back.ConvertFromMemBlock(mb, page), 0);
            }
            expectSame(u, back);
            EXPECT_EQ(back.sameURL(u), 1);
        }
    }
}

TEST(URLMemBlock, RecordsFollowOneAnother)
{
    const URL page = parse("http://h/a/p.html");
    const URL first = parse("http://h/a/b.html#x");
    const URL second = parse("http://h:8080/c/");
    MemBlock mb;
    // Both records are appended to one block. Reading consumes them in order, so the reader must
    // keep its position from one call to the next.
    first.ConvertToMemBlock(mb, page);
    second.ConvertToMemBlock(mb, page);
    URL a;
    URL b;
    URL c;
    EXPECT_EQ(a.ConvertFromMemBlock(mb, page), 0);
    EXPECT_EQ(b.ConvertFromMemBlock(mb, page), 0);
    // A read past the last record returns 1 rather than 0.
    EXPECT_EQ(c.ConvertFromMemBlock(mb, page), 1); // the data has ended
    expectSame(a, first);
    expectSame(b, second);
}

TEST(URLMemBlock, EveryShortRecordFails)
{
    MemBlock full;
    parse("http://g:8080/a/b.html?q#f").ConvertToMemBlock(full, Str("h"));
    const Bytes whole = bytesOf(full);
    // Every proper prefix of a complete record, from the empty block up to one byte short, must be
    // refused with 1, so no cut record decodes as a shorter address.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The block is built from a pointer and a length; a cut of 0 gives an empty block.
        MemBlock prefix(whole.data(), static_cast<int>(cut));
        URL u;
        EXPECT_EQ(u.ConvertFromMemBlock(prefix, Str("h")), 1);
    }
}

TEST(URLMemBlock, ReadingRelativeToItselfUsesTheOldValue)
{
    URL u = parse("http://h/a/p.html");
    MemBlock mb;
    parse("http://h/a/b/c.html").ConvertToMemBlock(mb, u);
    // The reference and the target are one object. The result shows that the record is decoded
    // against the URL's value before that value is overwritten: the relative directory rest is
    // joined to the old "/a/" to give "/a/b/".
    ASSERT_EQ(u.ConvertFromMemBlock(mb, u), 0);
    EXPECT_EQ(printed(u), "http://h/a/b/c.html");
}

} // namespace
