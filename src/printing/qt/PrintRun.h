#pragma once

#include "printing/PageLayout.h"
#include "printing/qt/PrintRenderer.h"
#include "printing/qt/QtLineMeasurer.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPainter>

#include <memory>

class QPagedPaintDevice;
#include "printing/PageMargins.h"

// One printout printed onto a paged device a slice of work at a time, so a
// caller on the user-interface thread can let events through between slices:
// first every item is laid out (the pages are then known), then the pages
// are drawn. Each slice stops at its time budget once an item or a page is
// done, so no slice is much longer than the budget.
//
//     PrintRun run(printout, device, margins);
//     if (run.begin() != kPrinted) -> nothing to print, or no room
//     while (!run.layOut(ms)) -> let events through, maybe cancel()
//     run.pageCount() -> ask before a long job
//     if (!run.startJob()) -> the device refused
//     while (!run.draw(ms)) -> let events through, maybe cancel()
//     run.finish()
class PrintRun {
public:
    PrintRun(const Printout& printout, QPagedPaintDevice& device, const PageMargins& margins);
    ~PrintRun(); // a job still running is ended
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // Puts the margins on the device and measures the font: kPrinted to go
    // on, kNothing for an empty printout, kNoRoom when no line fits.
    PrintRenderer::Result begin();
    // Lays out items for about `budgetMs`; true once every item is placed.
    bool layOut(int budgetMs);
    int itemsLaidOut() const { return static_cast<int>(m_nextItem); }
    int itemCount() const { return static_cast<int>(m_printout.items.size()); }
    // The pages so far; all of them once layOut() returned true.
    int pageCount() const { return static_cast<int>(m_pagination.pages.size()); }

    // Starts the device's job; false when it refuses.
    bool startJob();
    // Draws pages for about `budgetMs`; true once every page is drawn.
    bool draw(int budgetMs);
    int pagesDrawn() const { return m_nextPage; }
    // Ends the job: the last page goes out. The device's own errors are its
    // caller's to check.
    void finish();

    // Runs every step at once: PrintRenderer::print's contract, `keepGoing`
    // asked before each page is drawn.
    PrintRenderer::Result runAll(const PrintRenderer::KeepGoing& keepGoing);

private:
    void drawPage(int index);

    const Printout& m_printout;
    QPagedPaintDevice& m_device;
    const PageMargins m_margins; // a copy: callers may pass a temporary
    QFont m_font;
    std::unique_ptr<QtLineMeasurer> m_measurer;
    std::unique_ptr<PageLayout> m_layout;
    PageLayout::Pagination m_pagination;
    size_t m_nextItem = 0;
    int m_nextPage = 0;
    QPainter m_painter;
};
