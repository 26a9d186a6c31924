#pragma once

#include <string>

// How wide text is in the printout's font on the device that prints it, and
// how far apart its lines are. Layout measures through this only, so it can
// be checked with a made-up font and no display.
class LineMeasurer {
public:
    virtual ~LineMeasurer() = default;
    // The advance of a UTF-8 text drawn on one line, in device units.
    virtual int width(const std::string& text) const = 0;
    // The height of one line of text, in device units (above zero).
    virtual int lineHeight() const = 0;
};
