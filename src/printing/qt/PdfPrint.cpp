#include "printing/qt/PdfPrint.h"

#include "platform/ReplaceFile.h"
#include "printing/qt/HeadlessGui.h"

#include <QFile>
#include <QPdfWriter>

namespace PdfPrint {

PrintRenderer::Result print(const Printout& printout, const std::string& path, const PageMargins& margins,
    std::string& problem, const PrintRenderer::KeepGoing& keepGoing)
{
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
        QPdfWriter writer(&out);
        writer.setTitle(QString::fromStdString(printout.documentName));
        writer.setCreator(QStringLiteral("Trellisway"));
        result = PrintRenderer::print(printout, writer, margins, keepGoing);
    }
    if (result != PrintRenderer::Result::kPrinted)
        return result;
    // The PDF writer does not look at what its writes return: a full disk
    // shows only in the file's error state, and in flushing what it buffers.
    if (!finish(out, problem) || !file.commit()) {
        if (problem.empty())
            problem = "it could not be written";
        return PrintRenderer::Result::kCannotStart;
    }
    return result;
}

namespace {

    // Qt says "Unknown error" when a write came back short without a system
    // error (a disk or file size limit reached part way): say what happened.
    std::string writeProblem(const QFile& out)
    {
        const std::string said = out.errorString().toStdString();
        if (said.empty() || said == "Unknown error")
            return "it could not be written whole (the disk may be full)";
        return said;
    }

} // namespace

bool finish(QFile& out, std::string& problem)
{
    const bool written = out.error() == QFileDevice::NoError && out.flush();
    if (!written)
        problem = writeProblem(out);
    out.close();
    if (written && out.error() != QFileDevice::NoError) {
        problem = writeProblem(out);
        return false;
    }
    return written;
}

} // namespace PdfPrint
