#pragma once

#include <string>
#include <vector>

// What a printed PDF holds, read back with poppler's pdfinfo and pdftotext.
namespace PdfText {

// Whether both programs are installed (tests skip otherwise).
bool available();
// The number of pages; -1 when the file is not a PDF that can be read.
int pages(const std::string& path);
// The text of every page, laid out as printed, each page's lines in order
// with trailing blanks removed and empty lines dropped.
std::vector<std::vector<std::string>> pageLines(const std::string& path);

// A printed line as words separated by single blanks: pdftotext lays a line
// out with its own spacing.
std::string squeezed(const std::string& line);
// The lines of every page one after the other, squeezed, empty ones dropped.
std::vector<std::string> squeezedLines(const std::string& path);

} // namespace PdfText
