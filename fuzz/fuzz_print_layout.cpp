// Drives the printed HTML source over arbitrary bytes: the text is split into
// the lines Str::getline numbers, made fit for display, wrapped and paginated
// with a made-up font and a page size taken from the input. Nothing but the
// blanks at breaks is lost, and no page holds more lines than it has room for.

#include "foundation/DisplayText.h"
#include "foundation/Str.h"
#include "printing/LineMeasurer.h"
#include "printing/PageLayout.h"
#include "printing/Printouts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CharacterMeasurer : public LineMeasurer {
public:
    int width(const std::string& text) const override
    {
        int characters = 0;
        for (unsigned char byte : text)
            characters += (byte & 0xC0) != 0x80;
        return characters * 7;
    }
    int lineHeight() const override { return 8; }
};

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::string withoutBlanks(const std::string& text)
{
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Two bytes choose the page: from too narrow and too short for a line up
    // to a few dozen characters wide and a dozen lines high.
    const int width = data[0] * 2;
    const int height = data[1] * 2;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::vector<std::string> lines = Printouts::sourceLines(text);
    // Str holds text up to its first zero byte.
    if (text.find('\0') == std::string::npos) {
        const Str str(text.c_str());
        if (static_cast<int>(lines.size()) != str.getnumlines())
            fail("line count differs from getnumlines");
        for (int n = 0; n < str.getnumlines(); ++n) {
            Str line;
            str.getline(n, line);
            if (lines[static_cast<size_t>(n)] != static_cast<const char*>(line))
                fail("a line differs from getline");
        }
    }

    Printout printout;
    std::string expected;
    for (const std::string& line : lines) {
        printout.items.push_back(PrintItem { DisplayText::clean(line.c_str(), DisplayText::Breaks::Space), {},
            {}, static_cast<int>(line.size() % 5) });
        expected += withoutBlanks(printout.items.back().text);
    }

    CharacterMeasurer measurer;
    PageLayout layout(measurer, width, height, 100);
    const std::vector<PrintPage> pages = layout.paginate(printout);
    if (!layout.hasRoom()) {
        if (!pages.empty())
            fail("pages without room for a line");
        return 0;
    }
    std::string printed;
    for (const PrintPage& page : pages) {
        int used = 0;
        for (const PlacedItem& item : page.items) {
            size_t tallest = 1;
            for (const PrintCell& cell : item.cells) {
                tallest = std::max(tallest, cell.lines.size());
                for (const std::string& line : cell.lines)
                    printed += withoutBlanks(line);
            }
            used += static_cast<int>(tallest);
        }
        if (page.items.empty() || used > layout.linesPerPage())
            fail("a page is empty or over its budget");
    }
    if (printed != expected)
        fail("printed text differs from the source");
    return 0;
}
