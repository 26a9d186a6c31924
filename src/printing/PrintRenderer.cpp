/*
 * Lays out a printout and draws it onto a paged device in one call. print sets the margins on the
 * device, builds a measurer and a PageLayout from the device's printable size and resolution, and
 * paginates every item before drawing. It then opens a painter and lets PageDrawer draw each
 * page's heading and placed items. keepGoing is asked before the job starts and before each later
 * page; a cancel ends the painter with the pages already drawn.
 */
#include "printing/PrintRenderer.h"

#include "printing/PageLayout.h"
#include "printing/QtLineMeasurer.h"
#include "shell/printing/PageMargins.h"

#include <QFontDatabase>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QString qText(const std::string& text)
{
    // The text is converted with its explicit length, so a zero byte inside it does not cut it
    // short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts are drawn at a point, never as rich text, whatever they contain.
void drawLine(QPainter& painter, int x, int top, int ascent, const std::string& text)
{
    // `top` is the top of the line; adding the ascent gives the baseline that drawText takes.
    painter.drawText(QPointF(x, top + ascent), qText(text));
}

// Draws pages from a finished layout. It holds only references, so the painter, printout, layout
// and measurer must outlive it.
class PageDrawer {
public:
    PageDrawer(
        QPainter& painter, const Printout& printout, const PageLayout& layout, const QtLineMeasurer& measurer)
        : m_painter(painter)
        , m_printout(printout)
        , m_layout(layout)
        , m_measurer(measurer)
    {
    }

    void draw(const PrintPage& page, int number, int pages)
    {
        drawHeading(number, pages);
        for (const PlacedItem& item : page.items)
            drawItem(item);
    }

private:
    // Title and page number on the first line, the subtitle half a line
    // lower, and a rule half a line below that.
    void drawHeading(int number, int pages)
    {
        const int h = m_layout.lineHeight();
        const int ascent = m_measurer.ascent();
        drawLine(m_painter, 0, 0, ascent, m_printout.title);
        const std::string pageText = "Page " + std::to_string(number) + " of " + std::to_string(pages);
        // The page number is right-aligned by starting it at the printable width minus its
        // measured width.
        drawLine(m_painter, m_layout.width() - m_measurer.width(pageText), 0, ascent, pageText);
        // Only the subtitle is cut to the printable width with an ellipsis; the title and page
        // number are drawn as they are.
        const QString subtitle = m_painter.fontMetrics().elidedText(
            qText(m_printout.subtitle), Qt::ElideRight, m_layout.width());
        m_painter.drawText(QPointF(0, h + h / 2 + ascent), subtitle);
        // The rule at 3h lies a line above bodyTop (4h), where the first item of a page starts.
        m_painter.drawLine(QPointF(0, 3 * h), QPointF(m_layout.width(), 3 * h));
    }

    void drawItem(const PlacedItem& item)
    {
        const int h = m_layout.lineHeight();
        for (const PrintCell& cell : item.cells) {
            // Each cell starts again at the item's top, so the columns of a row are drawn side by
            // side, their wrapped lines one line height apart.
            int top = item.top;
            for (const std::string& line : cell.lines) {
                drawLine(m_painter, cell.left, top, m_measurer.ascent(), line);
                top += h;
            }
        }
    }

    QPainter& m_painter;
    const Printout& m_printout;
    const PageLayout& m_layout;
    const QtLineMeasurer& m_measurer;
};

} // namespace

QFont PrintRenderer::font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

PrintRenderer::Result PrintRenderer::print(const Printout& printout, QPagedPaintDevice& device,
    const PageMargins& margins, const KeepGoing& keepGoing)
{
    if (printout.empty())
        return Result::kNothing;
    // Thousandths become inches: a margin of 500 is 0.5 inch.
    const QMarginsF inches(
        margins.left / 1000.0, margins.top / 1000.0, margins.right / 1000.0, margins.bottom / 1000.0);
    // A device that rejects the margins is reported as having no room.
    if (!device.setPageMargins(inches, QPageLayout::Inch))
        return Result::kNoRoom;
    const QFont font = PrintRenderer::font();
    const QtLineMeasurer measurer(font, &device);
    const PageLayout layout(measurer, device.width(), device.height(), device.logicalDpiX());
    if (!layout.hasRoom())
        return Result::kNoRoom;
    const std::vector<PrintPage> pages = layout.paginate(printout);
    const int count = static_cast<int>(pages.size());
    // This check comes before the painter begins, so a cancel here starts no job on the device.
    if (keepGoing && !keepGoing(0, count))
        return Result::kCancelled;
    QPainter painter;
    if (!painter.begin(&device))
        return Result::kCannotStart;
    painter.setFont(font);
    PageDrawer drawer(painter, printout, layout, measurer);
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            if (keepGoing && !keepGoing(index, count)) {
                painter.end();
                return Result::kCancelled;
            }
            // newPage is called only between pages, so no blank page follows the last one.
            device.newPage();
        }
        drawer.draw(pages[static_cast<size_t>(index)], index + 1, count);
    }
    painter.end();
    return Result::kPrinted;
}
