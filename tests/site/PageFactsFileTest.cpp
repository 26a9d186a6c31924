/*
 * Checks that PageFactsFile::write turns address and record pairs into a text of one head line
 * plus one line per page, and that read gives the same map back only when it is given the same
 * save stamp that write got. The other tests feed read empty, cut, foreign or overlong text and
 * impossible numbers, and count what it keeps.
 */
#include "site/PageFactsFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives each field it sets a distinct value, so a column that is dropped or swapped on the way
// back shows up as a mismatch.
PageFactsFile::Record sample()
{
    PageFactsFile::Record record;
    record.status = 301;
    record.lastModified = "Tue, 01 Dec 2026 10:00:00 GMT";
    ExchangeFacts& facts = record.facts;
    facts.reason = "Moved Permanently";
    facts.mediaType = "text/html";
    facts.finalAddress = "http://example.test/new/";
    facts.redirects = 2;
    facts.wireSize = 1200;
    facts.decodedSize = 4800;
    facts.timeMs = 315;
    facts.firstByteMs = 12;
    facts.canonical = "http://example.test/new/index.html";
    facts.noindex = true;
    return record;
}

TEST(PageFactsFileTest, WhatIsWrittenReadsBackForItsMapOnly)
{
    PageFactsFile::Record odd = sample();
    // Tab, line feed, carriage return and backslash are the characters that could split a column
    // or a line, so the reason must be escaped on write and restored on read.
    odd.facts.reason = "tab\there, line\nbreak, back\\slash\r";
    odd.facts.nofollow = true;
    // The second address also holds a tab, and the third entry is a default-built Record, so unset
    // facts must round-trip as well.
    const std::vector<PageFactsFile::Entry> pages = { { "http://example.test/", sample() },
        { "http://example.test/a\tb", odd }, { "http://example.test/u", {} } };
    const std::string text = PageFactsFile::write(pages, "2026-12-14 02:00:00.000");
    EXPECT_EQ(text.substr(0, text.find('\n')), "Trellisway page facts 1\t2026-12-14 02:00:00.000");
    // The head line and three page lines give 4; a raw line break in the odd reason would make it
    // 5.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4); // escapes keep one line per page
    const PageFactsFile::Facts back = PageFactsFile::read(text, "2026-12-14 02:00:00.000");
    ASSERT_EQ(back.size(), 3u);
    for (const auto& [address, facts] : pages)
        EXPECT_EQ(back.at(address), facts) << address;
    // The file of another save of the map is not taken.
    EXPECT_TRUE(PageFactsFile::read(text, "2026-12-14 02:00:01.000").empty());
}

TEST(PageFactsFileTest, ReadsWhatItCanOfDamagedOrOtherFiles)
{
    // The stamp "T" in the head matches the stamp that each read below is given.
    const std::string head = "Trellisway page facts 1\tT\n";
    struct Case {
        std::string content;
        size_t pages;
    };
    // In the fifth case the first page line is longer than kMaxLineLength and is dropped, while
    // the last line counts even without a final newline. In the sixth case, columns beyond the
    // known ones are ignored.
    const Case cases[] = {
        { "", 0 },
        { "Trellisway page facts 1\tT", 0 }, // no line ends the head
        { "Trellisway pages 1\tT\nhttp://x/\t200\n", 0 }, // another magic
        { head + "http://x/\t200\n\n\t404\n", 1 }, // empty lines and addresses skipped
        { head + "http://x/" + std::string(PageFactsFile::kMaxLineLength, 'a') + "\t200\nhttp://y/\t200", 1 },
        { head + "http://x/\t200\tOK\ttext/html\t1\t2\t3\t4\t0\t\t\t\t\tlater\tcolumns\n", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageFactsFile::read(c.content, "T").size(), c.pages) << c.content.substr(0, 60);
}

TEST(PageFactsFileTest, NumbersThatCannotBeRightAreUnknown)
{
    // The columns are address, status, reason, media type, wire size, decoded size and time. So
    // 99999 comes back as 999, while -5 and "lots" become -1. The first-byte time is absent and
    // reads as -1, and the absent redirects and noindex keep 0 and false.
    const PageFactsFile::Facts facts = PageFactsFile::read(
        "Trellisway page facts 1\tT\nhttp://x/\t99999\tOK\ttext/html\t-5\tlots\t7\n", "T");
    const PageFactsFile::Record& record = facts.at("http://x/");
    const ExchangeFacts& page = record.facts;
    EXPECT_EQ(record.status, 999);
    EXPECT_EQ(page.wireSize, -1);
    EXPECT_EQ(page.decodedSize, -1);
    EXPECT_EQ(page.timeMs, 7);
    EXPECT_EQ(page.firstByteMs, -1); // missing columns
    EXPECT_EQ(page.redirects, 0);
    EXPECT_FALSE(page.noindex);
}

} // namespace
