/*
 * Writes a printout into a PDF file through a ReplaceFile. The writer draws into the file's write
 * path, and the replacement is committed only after a full print whose writes, flush and close all
 * reported no error. finish does that checking, because the PDF writer does not report failed
 * writes itself.
 */
#include "printing/PdfPrint.h"

#include "platform/ReplaceFile.h"
#include "printing/HeadlessGui.h"

#include <QFile>
#include <QPdfWriter>

namespace PdfPrint {

PrintRenderer::Result print(const Printout& printout, const std::string& path, const PageMargins& margins,
    std::string& problem, const PrintRenderer::KeepGoing& keepGoing)
{
    // An empty printout returns before any file is opened, so an existing file stays as it was.
    if (printout.empty())
        return PrintRenderer::Result::kNothing;
    HeadlessGui::ensure();
    ReplaceFile file(path);
    if (!file.ready()) {
        problem = file.problem();
        return PrintRenderer::Result::kCannotStart;
    }
    QFile out(QString::fromStdString(file.writePath()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        problem = out.errorString().toStdString();
        return PrintRenderer::Result::kCannotStart;
    }
    PrintRenderer::Result result;
    {
        // The writer lives only in this block, so it is gone before finish runs, as finish
        // requires.
        QPdfWriter writer(&out);
        writer.setTitle(QString::fromStdString(printout.documentName));
        writer.setCreator(QStringLiteral("Trellisway"));
        result = PrintRenderer::print(printout, writer, margins, keepGoing);
    }
    // Cancelled, refused or failed printouts return here without committing the replacement.
    if (result != PrintRenderer::Result::kPrinted)
        return result;
    // The PDF writer does not look at what its writes return: a full disk
    // shows only in the file's error state, and in flushing what it buffers.
    if (!finish(out, problem) || !file.commit()) {
        // A failed commit sets no reason of its own here, so a general one fills `problem`.
        if (problem.empty())
            problem = "it could not be written";
        return PrintRenderer::Result::kCannotStart;
    }
    return result;
}

bool finish(QFile& out, std::string& problem)
{
    // flush is tried only when no earlier write failed; close is checked afterwards because it can
    // still report an error after a good flush.
    const bool written = out.error() == QFileDevice::NoError && out.flush();
    if (!written)
        problem = out.errorString().toStdString();
    out.close();
    if (written && out.error() != QFileDevice::NoError) {
        problem = out.errorString().toStdString();
        return false;
    }
    return written;
}

} // namespace PdfPrint
