#pragma once

#include "printing/LineMeasurer.h"

#include <string>

// A made-up font for layout tests: every character (not every byte) is
// `advance` units wide and lines are `height` units high.
class FixedWidthMeasurer : public LineMeasurer {
public:
    explicit FixedWidthMeasurer(int advance = 10, int height = 8)
        : m_advance(advance)
        , m_height(height)
    {
    }

    int width(const std::string& text) const override
    {
        int characters = 0;
        for (unsigned char byte : text)
            characters += (byte & 0xC0) != 0x80;
        return characters * m_advance;
    }
    int lineHeight() const override { return m_height; }

private:
    int m_advance;
    int m_height;
};
