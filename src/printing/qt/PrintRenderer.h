#pragma once

#include "printing/Printout.h"

#include <functional>

class QFont;
class QPagedPaintDevice;
struct PageMargins;

// Prints a printout onto a paged device (a printer, or a PDF file without a
// display) in the one page layout: all pages are laid out before the first
// is drawn, then each is drawn with its heading "Page i of n".
class PrintRenderer {
public:
    enum class Result {
        kPrinted,
        kNothing, // the printout has no items: no job was started
        kNoRoom, // the margins leave no room for a line (PageLayout::kNoRoomMessage)
        kCannotStart, // the device refused the job
        kCancelled,
    };

    // Asked before each page is drawn (`page` counts from 0), after it has let
    // pending events through; false cancels the job.
    using KeepGoing = std::function<bool(int page, int pages)>;

    // The printout font: the desktop's general font at 8 points.
    static QFont font();

    // The device gets `margins` (thousandths of an inch) on its page layout.
    static Result print(const Printout& printout, QPagedPaintDevice& device, const PageMargins& margins,
        const KeepGoing& keepGoing = nullptr);
};
