#pragma once

#include "printing/PrintRequest.h"

#include <string>
#include <vector>

class QPrinter;
class QWidget;

// What printing asks of the user: which printout, and where it goes. Print
// uses the desktop's dialogs (QtPrintDialogs); tests answer from a script.
class PrintDialogs {
public:
    enum class Output { kCancelled, kPrinter, kPdfFile };

    virtual ~PrintDialogs() = default;
    // "Print what", starting from `request`; false when cancelled.
    virtual bool askPrintout(const std::vector<PrintKind>& offered, PrintRequest& request) = 0;
    // A printer the user picks, set up on `printer`; or, where no printer is
    // installed, a PDF file, named in `pdfPath`.
    virtual Output chooseOutput(QPrinter& printer, const std::string& documentName, std::string& pdfPath) = 0;
};

class QtPrintDialogs : public PrintDialogs {
public:
    explicit QtPrintDialogs(QWidget* parent)
        : m_parent(parent)
    {
    }

    bool askPrintout(const std::vector<PrintKind>& offered, PrintRequest& request) override;
    Output chooseOutput(QPrinter& printer, const std::string& documentName, std::string& pdfPath) override;

private:
    QWidget* m_parent;
};
