#include "printing/PageLayout.h"

#include "printing/LineMeasurer.h"
#include "printing/LineWrapper.h"

#include <algorithm>

const char PageLayout::kNoRoomMessage[]
    = "The margins leave no room on the page for a line of text. Make them smaller in Page Setup.";

namespace {

// The heading takes the room of this many lines of the body.
constexpr int kHeadingLines = 7;

size_t tallest(const std::vector<PrintCell>& cells)
{
    size_t lines = 1;
    for (const PrintCell& cell : cells)
        lines = std::max(lines, cell.lines.size());
    return lines;
}

// The lines [from, from + count) of every cell; cells shorter than that give
// what they have.
std::vector<PrintCell> slice(const std::vector<PrintCell>& cells, size_t from, size_t count)
{
    std::vector<PrintCell> part;
    for (const PrintCell& cell : cells) {
        PrintCell piece { cell.left, cell.width, {} };
        for (size_t line = from; line < from + count && line < cell.lines.size(); ++line)
            piece.lines.push_back(cell.lines[line]);
        part.push_back(std::move(piece));
    }
    return part;
}

} // namespace

PageLayout::PageLayout(const LineMeasurer& measurer, int width, int height, int dpiX)
    : m_measurer(measurer)
    , m_width(width)
    , m_height(height)
    , m_dpiX(dpiX)
    , m_lineHeight(std::max(1, measurer.lineHeight()))
    , m_pitch(m_lineHeight * 5 / 4)
    , m_linesPerPage(m_height / std::max(1, m_pitch) - kHeadingLines)
    , m_gap(measurer.width("w"))
    , m_indent(measurer.width("ww"))
{
}

bool PageLayout::hasRoom() const
{
    // A line must hold a few characters besides the gaps of the columns.
    return m_linesPerPage >= 1 && m_width >= 3 * m_gap + m_measurer.width("wwwwww");
}

std::vector<PrintPage> PageLayout::paginate(const Printout& printout) const
{
    Pagination pagination;
    if (!hasRoom())
        return {};
    for (const PrintItem& item : printout.items)
        placeItem(printout, item, pagination);
    return std::move(pagination.pages);
}

void PageLayout::placeItem(const Printout& printout, const PrintItem& item, Pagination& into) const
{
    place(wrapItem(printout, item), into.pages, into.used, into.top);
}

std::vector<PrintCell> PageLayout::wrapItem(const Printout& printout, const PrintItem& item) const
{
    if (printout.shape == Printout::Shape::kRows) {
        const std::vector<Column> columns = rowColumns();
        return { wrapCell(item.text, columns[0]), wrapCell(item.type, columns[1]),
            wrapCell(item.address, columns[2]) };
    }
    // Deep trees keep at least half the width for their texts.
    const int indent = std::min(item.depth * m_indent, m_width / 2);
    return { wrapCell(item.text, Column { indent, m_width - indent }) };
}

// Name over the first third, then the type at most an inch wide, then the
// address to the right edge.
std::vector<PageLayout::Column> PageLayout::rowColumns() const
{
    const int nameWidth = m_width / 3;
    const int typeWidth = std::min(m_dpiX, m_width / 6);
    const int addressLeft = nameWidth + typeWidth;
    return { { 0, nameWidth - m_gap }, { nameWidth, typeWidth - m_gap },
        { addressLeft, m_width - addressLeft } };
}

PrintCell PageLayout::wrapCell(const std::string& text, const Column& column) const
{
    return PrintCell { column.left, column.width, LineWrapper(m_measurer, column.width).wrap(text) };
}

// Puts an item on the current page when its lines fit in what is left of the
// page's budget, else on a new page; an item longer than a page is spread
// over as many whole pages as it needs. A line of the item after its first
// moves the next item down by h (single lines are p apart).
void PageLayout::place(std::vector<PrintCell> cells, std::vector<PrintPage>& pages, int& used, int& top) const
{
    const size_t lines = tallest(cells);
    for (size_t from = 0; from < lines; from += static_cast<size_t>(m_linesPerPage)) {
        const int count = static_cast<int>(std::min(lines - from, static_cast<size_t>(m_linesPerPage)));
        if (pages.empty() || used + count > m_linesPerPage) {
            pages.emplace_back();
            used = 0;
            top = bodyTop();
        }
        std::vector<PrintCell> part = (from == 0 && count == static_cast<int>(lines))
            ? std::move(cells)
            : slice(cells, from, static_cast<size_t>(count));
        pages.back().items.push_back(PlacedItem { top, std::move(part) });
        used += count;
        top += m_pitch + (count - 1) * m_lineHeight;
    }
}
