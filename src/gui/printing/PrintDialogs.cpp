/*
 * Implements PrintDialogs with Qt widgets: a PrintWhatDialog chooses what to print, and
 * chooseOutput picks a printer through QPrintDialog or, when the system has no printers, a PDF
 * file path through a save dialog.
 */
#include "gui/printing/PrintDialogs.h"

#include "gui/printing/PrintWhatDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool QtPrintDialogs::askPrintout(const std::vector<PrintKind>& offered, PrintRequest& request)
{
    // The dialog starts from the given request, which is replaced only on OK.
    PrintWhatDialog dialog(offered, request, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request = dialog.request();
    return true;
}

PrintDialogs::Output QtPrintDialogs::chooseOutput(
    QPrinter& printer, const std::string& documentName, std::string& pdfPath)
{
    // With no printers installed, a PDF path is asked for and the printer is left untouched.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Proposed as the document name plus ".pdf" in the home directory.
        const QString proposed = QDir::home().filePath(QString::fromStdString(documentName) + ".pdf");
        const QString chosen = QFileDialog::getSaveFileName(m_parent, QStringLiteral("Print to PDF File"),
            proposed, QStringLiteral("PDF File (*.pdf);;All files (*)"));
        // A cancelled file dialog cancels the printout.
        if (chosen.isEmpty())
            return Output::kCancelled;
        pdfPath = chosen.toStdString();
        return Output::kPdfFile;
    }
    // Every page of the printout is printed: no ranges, no selection.
    QPrintDialog dialog(&printer, m_parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted ? Output::kPrinter : Output::kCancelled;
}
