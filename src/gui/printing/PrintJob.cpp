/*
 * Runs Print from the main window or a Find window. ask shows "Print what" through a PrintDialogs
 * and remembers the choice; mainWindowPrintout or Printouts::findResults then copies the printout
 * out of the models. print asks where it goes and hands it to printToPdf or printWithProgress.
 * printWithProgress builds a PrintRun with margins loaded from the store, and runSlices alternates
 * short layout and draw slices with event processing, polling the PrintingWindow's cancel flag
 * between them. report turns kNoRoom and kCannotStart into messages and leaves other results
 * silent.
 */
#include "gui/printing/PrintJob.h"

#include "core/app/Application.h"
#include "core/find/FindResultPrintRows.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/LinkListModel.h"
#include "core/tree/LinkListPrintRows.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/SiteTreePrintTree.h"
#include "core/tree/TreeItem.h"
#include "gui/printing/PrintDialogs.h"
#include "gui/printing/PrintingWindow.h"
#include "gui/widgets/PageTextWait.h"
#include "platform/ReplaceFile.h"
#include "printing/PageLayout.h"
#include "printing/PageMargins.h"
#include "printing/Printouts.h"
#include "printing/qt/PdfPrint.h"
#include "printing/qt/PrintRun.h"
#include "site/WebPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>

#include <memory>

namespace {

const char kErrorTitle[] = "Trellisway";

// How long one slice of printing works before events are let through: short
// enough that the windows keep answering while a long printout is printed.
constexpr int kSliceMs = 25;

} // namespace

// Compared with >, so a 100-page printout prints without asking and a 101-page one asks first.
const int PrintJob::kAskAbovePages = 100;

PrintJob::PrintJob(Registry& store, WindowDialogs& messages, PrintDialogs& dialogs, QWidget* window)
    : m_store(store)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_window(window)
{
}

// A function-local static, so the main window and every Find window share one remembered choice
// until the program exits.
PrintRequest& PrintJob::lastRequest()
{
    static PrintRequest request;
    return request;
}

bool PrintJob::ask(bool findWindow, PrintRequest& request)
{
    // The dialog starts from the remembered choice as PrintRequest fits it to the kinds this
    // window offers.
    request = lastRequest().offeredOrFirst(findWindow);
    if (!m_dialogs.askPrintout(PrintRequest::offered(findWindow), request))
        return false;
    // Stored only when accepted, so Cancel keeps the earlier choice for next time.
    lastRequest() = request;
    return true;
}

void PrintJob::printFromMainWindow(const SiteTreeModel& tree, const LinkListModel& list)
{
    PrintRequest request;
    if (!ask(false, request))
        return;
    const Printout printout = mainWindowPrintout(request, tree, list);
    // An empty printout means nothing to print; any warning was already shown while building it.
    if (!printout.empty())
        print(printout);
}

void PrintJob::printFindResults(const FindResultModel& results)
{
    PrintRequest request;
    if (!ask(true, request))
        return;
    const Printout printout = Printouts::findResults(FindResultPrintRows(results));
    if (!printout.empty())
        print(printout);
}

// The printout the request names, copied now; empty (and the user told why
// where that helps) when there is nothing to print.
Printout PrintJob::mainWindowPrintout(
    const PrintRequest& request, const SiteTreeModel& tree, const LinkListModel& list)
{
    // The whole tree needs no selection, so this kind is handled before the selection is checked.
    if (request.kind == PrintKind::kEntireTree)
        return Printouts::siteTree(SiteTreePrintTree(tree), request.withAddresses);
    const TreeItem* selected = tree.selected();
    // Selecting the root counts as no page, so it also gets the "Select a page" warning.
    WebPage* page = selected == tree.root() ? nullptr : SiteTreeModel::pageOf(selected);
    if (!page) {
        m_messages.showMessage(WindowDialogs::Icon::kWarning, "Print", "Select a page in the tree first.");
        return Printout();
    }
    if (request.kind == PrintKind::kPageSource) {
        PageTextFetch::Result text;
        // runFromMainWindow sets a loader that can wait for the page; without one, only text
        // already in the cache is used.
        if (m_sourceLoader) {
            text = m_sourceLoader(*page);
        } else {
            PageTextFetch cached(page->url, {});
            // When the page is not cached, text keeps its defaults and carries only the problem,
            // which the message below shows.
            if (!cached.takeCached())
                text.problem = PageTextFetch::kNotCachedText;
            else
                text = cached.result();
        }
        // An empty Str is passed when nothing was found, which yields an empty printout and the
        // warning; "It has no text." stands in only when no problem was named.
        Printout source = Printouts::htmlSource(*page, text.found ? text.response : Str());
        if (source.empty())
            m_messages.showMessage(WindowDialogs::Icon::kWarning, "Error",
                "Could not get HTML for specified page. "
                    + (text.problem.empty() ? std::string("It has no text.") : text.problem));
        return source;
    }
    // The link summary is built only when the list currently shows this page; otherwise the
    // printout is empty and no message is given.
    return list.page() == page ? Printouts::linkSummary(LinkListPrintRows(list), *page) : Printout();
}

PrintRenderer::Result PrintJob::print(const Printout& printout)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QString::fromStdString(printout.documentName));
    std::string pdfPath;
    // chooseOutput either sets up the printer or fills pdfPath, according to the Output it
    // returns.
    const PrintDialogs::Output output = m_dialogs.chooseOutput(*printer, printout.documentName, pdfPath);
    if (output == PrintDialogs::Output::kCancelled)
        return PrintRenderer::Result::kCancelled;
    if (output == PrintDialogs::Output::kPdfFile)
        return printToPdf(printout, pdfPath);
    PrintRenderer::Result result = printWithProgress(printout, *printer);
    // A cancelled run may already have started a printer job, so it is aborted rather than left to
    // finish.
    if (result == PrintRenderer::Result::kCancelled)
        printer->abort();
    // Only kNoRoom and kCannotStart produce a message here; printed and cancelled jobs end
    // silently.
    report(result, "the printer did not start the job");
    return result;
}

// The PDF file is written by a writer of our own on a file we watch, so a
// full disk is noticed, and replaces the old file only when complete.
PrintRenderer::Result PrintJob::printToPdf(const Printout& printout, const std::string& pdfPath)
{
    ReplaceFile file(pdfPath);
    if (!file.ready()) {
        report(PrintRenderer::Result::kCannotStart, pdfPath + ": " + file.problem());
        return PrintRenderer::Result::kCannotStart;
    }
    QFile out(QString::fromStdString(file.writePath()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        report(PrintRenderer::Result::kCannotStart, pdfPath + ": " + out.errorString().toStdString());
        return PrintRenderer::Result::kCannotStart;
    }
    PrintRenderer::Result result;
    {
        // The block ends the writer's life before PdfPrint::finish looks at the file.
        QPdfWriter writer(&out);
        writer.setTitle(QString::fromStdString(printout.documentName));
        writer.setCreator(QStringLiteral("Trellisway"));
        result = printWithProgress(printout, writer);
    }
    std::string problem;
    // Only a printed result is finished and committed; a cancelled or failed run never calls
    // commit.
    if (result == PrintRenderer::Result::kPrinted && (!PdfPrint::finish(out, problem) || !file.commit())) {
        result = PrintRenderer::Result::kCannotStart;
        report(result, pdfPath + ": " + (problem.empty() ? std::string("it could not be written") : problem));
        return result;
    }
    // A printed result reports nothing here; kCannotStart from the run reads "it could not be
    // created", and kNoRoom shows the no-room message.
    report(result, pdfPath + ": it could not be created");
    return result;
}

// Prints in slices with the "Printing..." window in front, letting events
// through between slices: the windows repaint and the crawl goes on, and
// Cancel ends the job at the next slice. A long printout is asked for first.
PrintRenderer::Result PrintJob::printWithProgress(const Printout& printout, QPagedPaintDevice& device)
{
    PrintRun run(printout, device, PageMargins::load(m_store));
    // A failure in begin, such as kNoRoom, returns before the progress window is ever shown.
    if (PrintRenderer::Result result = run.begin(); result != PrintRenderer::Result::kPrinted)
        return result;
    PrintingWindow progress(QString::fromStdString(printout.documentName), m_window);
    // Application-modal, so while processEvents runs between slices the user can reach only this
    // window and its Cancel.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    // Returns false once Cancel or Escape has set the window's flag; runSlices stops at that
    // point.
    const auto letEventsThrough = [&progress] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !progress.cancelled();
    };
    const PrintRenderer::Result result = runSlices(run, progress, letEventsThrough);
    progress.hide();
    // Hands focus back to the window that asked, since the progress window held it.
    if (m_window) {
        m_window->activateWindow();
        m_window->setFocus();
    }
    return result;
}

PrintRenderer::Result PrintJob::runSlices(
    PrintRun& run, PrintingWindow& progress, const std::function<bool()>& letEventsThrough)
{
    // The first event pass lets the progress window paint before any layout work starts.
    if (!letEventsThrough())
        return PrintRenderer::Result::kCancelled;
    // layOut returns false while lines remain, each call working for about kSliceMs, and the
    // window shows the lines done so far.
    while (!run.layOut(kSliceMs)) {
        progress.showLayout(run.itemsLaidOut(), run.itemCount());
        if (!letEventsThrough())
            return PrintRenderer::Result::kCancelled;
    }
    const int pages = run.pageCount();
    if (pages > kAskAbovePages) {
        // The progress window is hidden while the question is asked so it does not sit over the
        // confirmation box.
        progress.hide();
        const std::string count = std::to_string(pages);
        if (!m_messages.confirm(
                "Print", "This printout has " + count + " pages. Print all " + count + " pages?", "&Print"))
            return PrintRenderer::Result::kCancelled;
        progress.show();
    }
    // The job starts only after the page count is accepted, so a declined long printout never
    // reaches the device.
    if (!run.startJob())
        return PrintRenderer::Result::kCannotStart;
    do {
        // pagesDrawn()+1 is the page about to be drawn: with 3 pages it shows "Page 1 of 3" before
        // the first draw slice, and the cancel check runs before each slice.
        progress.showPage(run.pagesDrawn() + 1, pages);
        if (!letEventsThrough())
            return PrintRenderer::Result::kCancelled;
    } while (!run.draw(kSliceMs));
    // A last update and event pass so "Page n of n" is painted; its cancel result is ignored and
    // the job is finished anyway.
    progress.showPage(pages, pages);
    letEventsThrough();
    run.finish();
    return PrintRenderer::Result::kPrinted;
}

void PrintJob::report(PrintRenderer::Result result, const std::string& problem)
{
    if (result == PrintRenderer::Result::kNoRoom)
        m_messages.showMessage(WindowDialogs::Icon::kWarning, "Print", PageLayout::kNoRoomMessage);
    else if (result == PrintRenderer::Result::kCannotStart)
        m_messages.showMessage(WindowDialogs::Icon::kError, kErrorTitle, "Could not print: " + problem);
}

// A function-local static pointer; the job never owns or deletes what it points to.
PrintDialogs*& PrintJob::installed()
{
    static PrintDialogs* dialogs = nullptr;
    return dialogs;
}

// Returns the previous set so a caller can put it back when done.
PrintDialogs* PrintJob::installDialogs(PrintDialogs* dialogs)
{
    PrintDialogs* before = installed();
    installed() = dialogs;
    return before;
}

void PrintJob::runFromMainWindow(
    Application& app, WindowDialogs& messages, const LinkListModel& list, QWidget* window)
{
    // The desktop set is always built but used only when nothing is installed; it lives only for
    // this call.
    QtPrintDialogs desktop(window);
    PrintDialogs& dialogs = installed() ? *installed() : desktop;
    PrintJob job(app.store(), messages, dialogs, window);
    // The source loader waits for page text through PageTextWait with the window as parent,
    // instead of using only the cache.
    job.setSourceLoader([&app, window](const WebPage& page) {
        return PageTextWait::load(page.url, app.pageTextSetup(), window);
    });
    job.printFromMainWindow(app.tree(), list);
}

void PrintJob::runForFindResults(
    Registry& store, WindowDialogs& messages, const FindResultModel& results, QWidget* window)
{
    QtPrintDialogs desktop(window);
    PrintDialogs& dialogs = installed() ? *installed() : desktop;
    // The job is a temporary that lives just for this one Print.
    PrintJob(store, messages, dialogs, window).printFindResults(results);
}
