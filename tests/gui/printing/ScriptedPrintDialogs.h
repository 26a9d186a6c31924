#pragma once

#include "gui/printing/PrintDialogs.h"
#include "gui/printing/PrintJob.h"

#include <string>
#include <vector>

// Answers Print's dialogs from a script: the printout to choose (none:
// Cancel) and the PDF file to print into (empty: Cancel). While it lives it
// is the set the windows' Print commands use.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    ScriptedPrintDialogs() { m_before = PrintJob::installDialogs(this); }
    ~ScriptedPrintDialogs() override { PrintJob::installDialogs(m_before); }

    bool answer = true;
    PrintRequest request;
    std::string pdfPath;
    std::vector<std::vector<PrintKind>> offers; // what each ask offered
    std::vector<std::string> documents; // the document name of each output asked for

    bool askPrintout(const std::vector<PrintKind>& offered, PrintRequest& chosen) override
    {
        offers.push_back(offered);
        if (!answer)
            return false;
        chosen = request;
        return true;
    }
    Output chooseOutput(QPrinter&, const std::string& documentName, std::string& path) override
    {
        documents.push_back(documentName);
        if (pdfPath.empty())
            return Output::kCancelled;
        path = pdfPath;
        return Output::kPdfFile;
    }

private:
    PrintDialogs* m_before = nullptr;
};
