/*
 * Carries one print job through steps that can be spread out over time. begin sets the margins and
 * builds the measurer and layout; layOut places items into m_pagination within a time budget;
 * startJob opens the painter; draw renders pages within a budget. m_nextItem and m_nextPage keep
 * the place between calls, so each step resumes where it stopped. begin must succeed before
 * layOut, and layout should be complete before drawing, since each heading reads the page count as
 * it is drawn.
 */
#include "printing/qt/PrintRun.h"

#include "printing/PageMargins.h"

#include <QMarginsF>
#include <QPagedPaintDevice>

namespace {

QString qText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts are drawn at a point, never as rich text, whatever they contain.
void drawLine(QPainter& painter, int x, int top, int ascent, const std::string& text)
{
    painter.drawText(QPointF(x, top + ascent), qText(text));
}

// Title and page number on the first line, the subtitle half a line lower,
// and a rule half a line below that.
void drawHeading(QPainter& painter, const Printout& printout, const PageLayout& layout,
    const QtLineMeasurer& measurer, int number, int pages)
{
    const int h = layout.lineHeight();
    const int ascent = measurer.ascent();
    drawLine(painter, 0, 0, ascent, printout.title);
    const std::string pageText = "Page " + std::to_string(number) + " of " + std::to_string(pages);
    drawLine(painter, layout.width() - measurer.width(pageText), 0, ascent, pageText);
    const QString subtitle
        = painter.fontMetrics().elidedText(qText(printout.subtitle), Qt::ElideRight, layout.width());
    painter.drawText(QPointF(0, h + h / 2 + ascent), subtitle);
    painter.drawLine(QPointF(0, 3 * h), QPointF(layout.width(), 3 * h));
}

void drawItem(QPainter& painter, const PlacedItem& item, int lineHeight, int ascent)
{
    for (const PrintCell& cell : item.cells) {
        int top = item.top;
        for (const std::string& line : cell.lines) {
            drawLine(painter, cell.left, top, ascent, line);
            top += lineHeight;
        }
    }
}

} // namespace

PrintRun::PrintRun(const Printout& printout, QPagedPaintDevice& device, const PageMargins& margins)
    : m_printout(printout)
    , m_device(device)
    , m_margins(margins)
    , m_font(PrintRenderer::font())
{
}

PrintRun::~PrintRun()
{
    // An open painter is ended here too, so a run dropped part way still ends its painter.
    if (m_painter.isActive())
        m_painter.end();
}

PrintRenderer::Result PrintRun::begin()
{
    if (m_printout.empty())
        return PrintRenderer::Result::kNothing;
    const QMarginsF inches(
        m_margins.left / 1000.0, m_margins.top / 1000.0, m_margins.right / 1000.0, m_margins.bottom / 1000.0);
    if (!m_device.setPageMargins(inches, QPageLayout::Inch))
        return PrintRenderer::Result::kNoRoom;
    // The measurer and layout are made only after the margins are set, so they take the device's
    // size within those margins.
    m_measurer = std::make_unique<QtLineMeasurer>(m_font, &m_device);
    m_layout = std::make_unique<PageLayout>(
        *m_measurer, m_device.width(), m_device.height(), m_device.logicalDpiX());
    if (!m_layout->hasRoom())
        return PrintRenderer::Result::kNoRoom;
    // kPrinted here means only that the run may go on to layout and drawing.
    return PrintRenderer::Result::kPrinted;
}

bool PrintRun::layOut(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    const std::vector<PrintItem>& items = m_printout.items;
    while (m_nextItem < items.size()) {
        // Every call places into the same Pagination, so its pages, used lines and top carry over
        // from one budget to the next.
        m_layout->placeItem(m_printout, items[m_nextItem++], m_pagination);
        // The clock is read every few items: reading it costs more than
        // placing a short line.
        if ((m_nextItem & 15) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    return m_nextItem == items.size();
}

bool PrintRun::startJob()
{
    if (!m_painter.begin(&m_device))
        return false;
    m_painter.setFont(m_font);
    return true;
}

bool PrintRun::draw(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_nextPage < pageCount()) {
        // newPage comes only before pages after the first, so the device gets no blank page.
        if (m_nextPage > 0)
            m_device.newPage();
        drawPage(m_nextPage++);
        // The page is drawn before the clock is read, so a budget of 0 draws exactly one page per
        // call, which runAll's loop relies on.
        if (clock.elapsed() >= budgetMs)
            break;
    }
    return m_nextPage == pageCount();
}

void PrintRun::drawPage(int index)
{
    drawHeading(m_painter, m_printout, *m_layout, *m_measurer, index + 1, pageCount());
    for (const PlacedItem& item : m_pagination.pages[static_cast<size_t>(index)].items)
        drawItem(m_painter, item, m_layout->lineHeight(), m_measurer->ascent());
}

void PrintRun::finish()
{
    if (m_painter.isActive())
        m_painter.end();
}

PrintRenderer::Result PrintRun::runAll(const PrintRenderer::KeepGoing& keepGoing)
{
    if (PrintRenderer::Result result = begin(); result != PrintRenderer::Result::kPrinted)
        return result;
    // Layout runs to the end in one-second slices with nothing between them, so every item is
    // placed before keepGoing is first asked.
    while (!layOut(1000)) { }
    const int count = pageCount();
    if (keepGoing && !keepGoing(0, count))
        return PrintRenderer::Result::kCancelled;
    if (!startJob())
        return PrintRenderer::Result::kCannotStart;
    for (int index = 0; index < count; ++index) {
        // The first page is asked about before the job starts; each later page is asked about
        // here, before it is drawn.
        if (index > 0 && keepGoing && !keepGoing(index, count)) {
            // On a cancel the painter is ended, leaving the pages already drawn in the job.
            finish();
            return PrintRenderer::Result::kCancelled;
        }
        draw(0); // one page
    }
    finish();
    return PrintRenderer::Result::kPrinted;
}
