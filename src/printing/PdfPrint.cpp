#include "printing/PdfPrint.h"

#include "platform/ReplaceFile.h"
#include "printing/HeadlessGui.h"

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
    PrintRenderer::Result result;
    {
        QPdfWriter writer(QString::fromStdString(file.writePath()));
        writer.setTitle(QString::fromStdString(printout.documentName));
        writer.setCreator(QStringLiteral("Trellisway"));
        result = PrintRenderer::print(printout, writer, margins, keepGoing);
    }
    if (result == PrintRenderer::Result::kPrinted && !file.commit()) {
        problem = "it could not be written";
        return PrintRenderer::Result::kCannotStart;
    }
    return result;
}

} // namespace PdfPrint
