#pragma once

#include <string>
#include <vector>

class LineMeasurer;

// Breaks a text into the lines it takes within a width: at blanks where
// possible, inside a word only when the word alone is wider than the line
// (never inside a UTF-8 character). Every character but the blanks at the
// breaks is kept, so nothing of an item is lost to wrapping.
class LineWrapper {
public:
    LineWrapper(const LineMeasurer& measurer, int width);

    // At least one line; an empty text is one empty line.
    std::vector<std::string> wrap(const std::string& text) const;

private:
    void placeWord(const std::string& word, std::vector<std::string>& lines, int& lineWidth) const;
    void breakWord(const std::string& word, std::vector<std::string>& lines, int& lineWidth) const;

    const LineMeasurer& m_measurer;
    int m_width;
    int m_spaceWidth;
};
