#pragma once

#include "printing/Printout.h"

#include <string>
#include <vector>

class LineMeasurer;

// Text of one column of a placed item: its left edge and width within the
// printable rectangle and the wrapped lines drawn there, one line height
// apart.
struct PrintCell {
    int left = 0;
    int width = 0;
    std::vector<std::string> lines;
};

// An item (or, for an item longer than a whole page, one page's share of
// it) at its place on the page.
struct PlacedItem {
    int top = 0;
    std::vector<PrintCell> cells;
};

struct PrintPage {
    std::vector<PlacedItem> items;
};

// The one page layout of every printout, in device units of the printable
// rectangle (margins already taken off): a heading of two lines and a rule,
// then the items, each word-wrapped to its width. Every item is measured
// before anything is printed, so the pages are known in advance: nothing is
// dropped, "Page i of n" counts the pages really printed, and an item that
// fills the last page exactly starts no further page.
class PageLayout {
public:
    static const char kNoRoomMessage[];

    // `width` and `height` of the printable rectangle, `dpiX` the device's
    // horizontal resolution (the type column is one inch wide at most).
    PageLayout(const LineMeasurer& measurer, int width, int height, int dpiX);

    // The line height h of the font, the pitch of single lines (h * 1.25)
    // and the number of lines a page holds below its heading.
    int lineHeight() const { return m_lineHeight; }
    int pitch() const { return m_pitch; }
    int linesPerPage() const { return m_linesPerPage; }
    // Where the first item of a page starts: below the heading and its rule.
    int bodyTop() const { return 4 * m_lineHeight; }
    int width() const { return m_width; }
    // False when the margins leave no room for a line: pagination then
    // gives no pages and the printout is refused with kNoRoomMessage.
    bool hasRoom() const;

    std::vector<PrintPage> paginate(const Printout& printout) const;

    // Pagination an item at a time, for a caller that lets events through
    // between items: `pages` grows as items are placed.
    struct Pagination {
        std::vector<PrintPage> pages;
        int used = 0; // lines of the last page's budget taken
        int top = 0; // where the next item of the last page starts
    };
    void placeItem(const Printout& printout, const PrintItem& item, Pagination& into) const;

private:
    struct Column {
        int left;
        int width;
    };

    std::vector<PrintCell> wrapItem(const Printout& printout, const PrintItem& item) const;
    std::vector<Column> rowColumns() const;
    PrintCell wrapCell(const std::string& text, const Column& column) const;
    void place(std::vector<PrintCell> cells, std::vector<PrintPage>& pages, int& used, int& top) const;

    const LineMeasurer& m_measurer;
    int m_width;
    int m_height;
    int m_dpiX;
    int m_lineHeight;
    int m_pitch;
    int m_linesPerPage;
    int m_gap; // between columns
    int m_indent; // per level of the tree
};
