// What the save dialog proposes for a link whose address the page's author
// chose: a name that stays in the chosen folder and a filter of one pattern.
#include "core/tree/LinkTargetName.h"

#include <gtest/gtest.h>

#include <string>

TEST(LinkTargetName, FileNameStaysInTheFolder)
{
    struct Case {
        std::string name;
        std::string proposed;
    };
    const Case cases[] = {
        { "report.pdf", "report.pdf" },
        { "a/../../b.sh", "a_.._.._b.sh" },
        { "..\\evil.exe", "_evil.exe" },
        { "...hidden", "hidden" },
        { "..", "" },
        { std::string("bell\a\r\n\x7F.txt"), "bell.txt" },
        { "caf\xC3\xA9.txt", "caf\xC3\xA9.txt" },
        { std::string(300, 'a'), std::string(255, 'a') },
        // A cut that would split a character drops all of it.
        { std::string(254, 'a') + "\xC3\xA9", std::string(254, 'a') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkTargetName::fileName(c.name), c.proposed);
    }
}

TEST(LinkTargetName, FilterHasOnePatternOfLettersAndDigits)
{
    struct Case {
        std::string extension;
        std::string type;
        std::string filter;
    };
    const Case cases[] = {
        { ".PDF", "PDF document", "PDF document (*.pdf);;All (*.*)" },
        { ".mp3", "MP3 audio (MPEG layer 3)", "MP3 audio MPEG layer 3 (*.mp3);;All (*.*)" },
        { ".x);;All (*", "Unknown", "All (*.*)" },
        { ".a b", "Unknown", "All (*.*)" },
        { ".", "Unknown", "All (*.*)" },
        { "", "Unknown", "All (*.*)" },
        { ".abcdefghijklmnopq", "Unknown", "All (*.*)" },
        { ".gz", "gzip*archive;\n", "gziparchive (*.gz);;All (*.*)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(
            LinkTargetName::filter(LinkTargetName::typeLabel(c.type), LinkTargetName::extension(c.extension)),
            c.filter);
    }
}
