#pragma once

#include "printing/qt/PrintRenderer.h"

#include <string>

class QFile;

// Prints a printout into a PDF file without a printer or a display. The file
// is replaced whole or not at all: a cancelled or refused printout leaves an
// existing file as it was and no partial file behind.
namespace PdfPrint {

// `problem` says why the file could not be written (with kCannotStart):
// also when a write failed part way (a full disk), the old file then kept.
PrintRenderer::Result print(const Printout& printout, const std::string& path, const PageMargins& margins,
    std::string& problem, const PrintRenderer::KeepGoing& keepGoing = nullptr);

// After the PDF writer is gone: whether every write into `out` worked,
// flushed and closed; false with the reason in `problem`.
bool finish(QFile& out, std::string& problem);

} // namespace PdfPrint
