// Format names of the command line and the file types of Save As.
#include "core/export/ExportFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExportFormat, NamesAndFileNamesChooseTheFormat)
{
    struct NameCase {
        const char* name;
        bool known;
        ExportFormat format;
    } names[] = {
        { "html", true, ExportFormat::Html },
        { "csv", true, ExportFormat::Csv },
        { "json", true, ExportFormat::Json },
        { "jsonl", true, ExportFormat::JsonLines },
        { "sitemap", true, ExportFormat::Sitemap },
        { "CSV", false, ExportFormat::Html },
        { "xml", false, ExportFormat::Html },
        { "", false, ExportFormat::Html },
    };
    for (const NameCase& c : names) {
        // The format is preset to Html, so a refused name is seen to leave it untouched: every
        // unknown case expects Html.
        ExportFormat format = ExportFormat::Html;
        // Names match in lower case only, so "CSV" is refused here while a file ending in .CSV is
        // accepted below.
        EXPECT_EQ(ExportFormats::parse(c.name, format), c.known) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
    }
    struct FileCase {
        const char* file;
        ExportFormat format;
    } files[] = {
        { "/t/site.htm", ExportFormat::Html },
        { "/t/site.HTML", ExportFormat::Html },
        { "/t/pages.csv", ExportFormat::Csv },
        { "/t/PAGES.CSV", ExportFormat::Csv },
        { "/t/pages.json", ExportFormat::Json },
        { "/t/pages.jsonl", ExportFormat::JsonLines },
        { "/t/sitemap.xml", ExportFormat::Sitemap },
        { "/t/.csv", ExportFormat::Csv },
        { "/t/csv", ExportFormat::Html },
        { "/t/notes.txt", ExportFormat::Html },
    };
    // The extension decides, in any letter case; a name that is only an extension still counts,
    // and no extension or an unknown one falls back to Html.
    for (const FileCase& c : files)
        EXPECT_EQ(ExportFormats::forFileName(c.file), c.format) << c.file;
}

} // namespace
