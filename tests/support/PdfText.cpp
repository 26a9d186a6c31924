/*
 * Reads a printed PDF back by running poppler's pdfinfo and pdftotext through runProgram() and
 * parsing their output. pageLines() splits pdftotext's text at form feeds into pages of non-blank
 * lines; squeezedLines() flattens those pages into lines with single blanks between words.
 */
#include "support/PdfText.h"

#include "support/ProgramRun.h"

#include <sstream>
#include <unistd.h>

namespace {

const char kPdfInfo[] = "/usr/bin/pdfinfo";
const char kPdfToText[] = "/usr/bin/pdftotext";

} // namespace

namespace PdfText {

bool available()
{
    return access(kPdfInfo, X_OK) == 0 && access(kPdfToText, X_OK) == 0;
}

int pages(const std::string& path)
{
    ProgramRun info = runProgram({ kPdfInfo, path });
    if (info.status != 0)
        return -1;
    std::istringstream in(info.out);
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 tests for a prefix; for "Pages:          3" stoi reads the text
        // after the six-character label, skipping its leading blanks.
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    }
    return -1;
}

std::vector<std::vector<std::string>> pageLines(const std::string& path)
{
    ProgramRun text = runProgram({ kPdfToText, "-layout", "-enc", "UTF-8", path, "-" });
    std::vector<std::vector<std::string>> pages;
    if (text.status != 0)
        return pages;
    // pdftotext ends every page with a form feed.
    std::istringstream in(text.out);
    for (std::string page; std::getline(in, page, '\f');) {
        pages.emplace_back();
        std::istringstream lines(page);
        for (std::string line; std::getline(lines, line);) {
            // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // whole line is erased and then dropped.
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty())
                pages.back().push_back(line);
        }
    }
    // A last chunk without any non-blank line, such as whitespace after the final form feed, is
    // not kept as a page.
    if (!pages.empty() && pages.back().empty())
        pages.pop_back();
    return pages;
}

std::string squeezed(const std::string& line)
{
    std::istringstream words(line);
    std::string out;
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::vector<std::string> squeezedLines(const std::string& path)
{
    std::vector<std::string> out;
    for (const std::vector<std::string>& page : pageLines(path)) {
        for (const std::string& line : page) {
            if (!squeezed(line).empty())
                out.push_back(squeezed(line));
        }
    }
    return out;
}

} // namespace PdfText
