/*
 * Runs one print job from the main window or from the Find window. ask offers the print-choice
 * dialog, starting from the request last confirmed, which a static shared by both windows keeps.
 * The chosen printout is then built, and print lets the user pick a printer or a PDF file and
 * renders with a progress window, while report turns failures into messages. PDF output goes
 * through ReplaceFile and is committed only after the printer is destroyed and printing succeeded.
 * A PrintDialogs set with installDialogs replaces the Qt dialogs for later jobs.
 */
#include "shell/printing/qt/PrintJob.h"

#include "platform/ReplaceFile.h"
#include "printing/PageLayout.h"
#include "printing/Printouts.h"
#include "shell/Application.h"
#include "shell/LinkListModel.h"
#include "shell/SiteTreeModel.h"
#include "shell/TreeItem.h"
#include "shell/WindowDialogs.h"
#include "shell/printing/PageMargins.h"
#include "shell/printing/qt/PrintDialogs.h"
#include "shell/printing/qt/PrintingWindow.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QWidget>

#include <memory>

namespace {

const char kErrorTitle[] = "Trellisway Error";

// Prints with the "Printing..." window in front, letting events through
// before every page; Cancel ends the job there.
PrintRenderer::Result printWithProgress(
    const Printout& printout, QPrinter& printer, const PageMargins& margins, QWidget* window)
{
    PrintingWindow progress(QString::fromStdString(printout.documentName), window);
    // The window is application-modal, so the windows behind it take no input while printing runs.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    auto keepGoing = [&progress](int page, int pages) {
        // page + 1 shows the zero-based page index as one-based.
        progress.showPage(page + 1, pages);
        // Processing events here is what lets a Cancel click be seen between pages.
        QCoreApplication::processEvents();
        return !progress.cancelled();
    };
    PrintRenderer::Result result = PrintRenderer::print(printout, printer, margins, keepGoing);
    if (result == PrintRenderer::Result::kCancelled)
        printer.abort();
    progress.hide();
    // Focus goes back to the parent window after the progress window hides.
    if (window) {
        window->activateWindow();
        window->setFocus();
    }
    return result;
}

} // namespace

PrintJob::PrintJob(Registry& store, WindowDialogs& messages, PrintDialogs& dialogs, QWidget* window)
    : m_store(store)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_window(window)
{
}

PrintRequest& PrintJob::lastRequest()
{
    static PrintRequest request;
    return request;
}

bool PrintJob::ask(bool findWindow, PrintRequest& request)
{
    request = lastRequest().offeredOrFirst(findWindow);
    if (!m_dialogs.askPrintout(PrintRequest::offered(findWindow), request))
        return false;
    // The request is saved only once the user confirms, so a cancelled dialog leaves the
    // remembered choices as they were.
    lastRequest() = request;
    return true;
}

void PrintJob::printFromMainWindow(const SiteTreeModel& tree, const LinkListModel& list)
{
    PrintRequest request;
    if (!ask(false, request))
        return;
    const Printout printout = mainWindowPrintout(request, tree, list);
    if (!printout.empty())
        print(printout);
}

void PrintJob::printFindResults(const FindResultModel& results)
{
    PrintRequest request;
    if (!ask(true, request))
        return;
    const Printout printout = Printouts::findResults(results);
    if (!printout.empty())
        print(printout);
}

// The printout the request names, copied now; empty (and the user told why
// where that helps) when there is nothing to print.
Printout PrintJob::mainWindowPrintout(
    const PrintRequest& request, const SiteTreeModel& tree, const LinkListModel& list)
{
    if (request.kind == PrintKind::kEntireTree)
        return Printouts::siteTree(tree, request.withAddresses);
    // Only a page item can be printed as page source or as a link summary; the root, or an item
    // without a page, gets a warning instead.
    const TreeItem* selected = tree.selected();
    WebPage* page = selected == tree.root() ? nullptr : SiteTreeModel::pageOf(selected);
    if (!page) {
        m_messages.showMessage(WindowDialogs::Icon::kWarning, "Print", "Select a page in the tree first.");
        return Printout();
    }
    if (request.kind == PrintKind::kPageSource) {
        Printout source = Printouts::htmlSource(*page);
        if (source.empty())
            m_messages.showMessage(
                WindowDialogs::Icon::kWarning, "Error", "Could not get HTML for specified page");
        return source;
    }
    // A link summary needs the link list to be showing this page; otherwise the printout is empty
    // and no message is shown.
    return list.page() == page ? Printouts::linkSummary(list, *page) : Printout();
}

PrintRenderer::Result PrintJob::print(const Printout& printout)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QString::fromStdString(printout.documentName));
    std::string pdfPath;
    const PrintDialogs::Output output = m_dialogs.chooseOutput(*printer, printout.documentName, pdfPath);
    // Cancelling the output choice returns without any message.
    if (output == PrintDialogs::Output::kCancelled)
        return PrintRenderer::Result::kCancelled;
    std::unique_ptr<ReplaceFile> file;
    if (output == PrintDialogs::Output::kPdfFile) {
        file = std::make_unique<ReplaceFile>(pdfPath);
        // A PDF file that cannot be prepared is reported with its path and the problem ReplaceFile
        // names, before anything is printed.
        if (!file->ready()) {
            report(PrintRenderer::Result::kCannotStart, pdfPath + ": " + file->problem());
            return PrintRenderer::Result::kCannotStart;
        }
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file->writePath()));
    }
    PrintRenderer::Result result
        = printWithProgress(printout, *printer, PageMargins::load(m_store), m_window);
    printer.reset(); // the file is complete once the printer is gone
    // The file is committed only for a printed job, and a failed commit is reported as
    // kCannotStart.
    if (result == PrintRenderer::Result::kPrinted && file && !file->commit()) {
        result = PrintRenderer::Result::kCannotStart;
        report(result, pdfPath + ": it could not be written");
        return result;
    }
    // report shows nothing for results other than kNoRoom and kCannotStart, so this text is used
    // only for those two; it names the PDF path when printing to a file.
    report(result, file ? pdfPath + ": it could not be created" : "the printer did not start the job");
    return result;
}

void PrintJob::report(PrintRenderer::Result result, const std::string& problem)
{
    if (result == PrintRenderer::Result::kNoRoom)
        m_messages.showMessage(WindowDialogs::Icon::kWarning, "Print", PageLayout::kNoRoomMessage);
    else if (result == PrintRenderer::Result::kCannotStart)
        m_messages.showMessage(WindowDialogs::Icon::kError, kErrorTitle, "Could not print: " + problem);
}

// A function-local static holds the installed dialogs; while it is null, the Qt dialogs are used.
PrintDialogs*& PrintJob::installed()
{
    static PrintDialogs* dialogs = nullptr;
    return dialogs;
}

PrintDialogs* PrintJob::installDialogs(PrintDialogs* dialogs)
{
    PrintDialogs* before = installed();
    installed() = dialogs;
    // Returns the previous dialogs so the caller can put them back.
    return before;
}

void PrintJob::runFromMainWindow(
    Application& app, WindowDialogs& messages, const LinkListModel& list, QWidget* window)
{
    QtPrintDialogs desktop(window);
    // desktop is built every time but is used only when nothing is installed.
    PrintDialogs& dialogs = installed() ? *installed() : desktop;
    PrintJob(app.store(), messages, dialogs, window).printFromMainWindow(app.tree(), list);
}

void PrintJob::runForFindResults(
    Registry& store, WindowDialogs& messages, const FindResultModel& results, QWidget* window)
{
    QtPrintDialogs desktop(window);
    PrintDialogs& dialogs = installed() ? *installed() : desktop;
    PrintJob(store, messages, dialogs, window).printFindResults(results);
}
