/*
 * Gives the printout font, and prints a whole printout in one call by running a PrintRun through
 * all of its steps.
 */
#include "printing/qt/PrintRenderer.h"

#include "printing/qt/PrintRun.h"

#include <QFontDatabase>

QFont PrintRenderer::font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

PrintRenderer::Result PrintRenderer::print(const Printout& printout, QPagedPaintDevice& device,
    const PageMargins& margins, const KeepGoing& keepGoing)
{
    PrintRun run(printout, device, margins);
    return run.runAll(keepGoing);
}
