#pragma once

#include "core/app/PageTextFetch.h"
#include "printing/PrintRequest.h"
#include "printing/qt/PrintRenderer.h"

#include <functional>
#include <string>

class Application;
class FindResultModel;
class LinkListModel;
class PrintDialogs;
class PrintRun;
class PrintingWindow;
class QPagedPaintDevice;
class Registry;
class SiteTreeModel;
class WebPage;
class QWidget;
class WindowDialogs;

// Print: asks which printout and where it goes, takes the printout from the
// models as they are at that moment, and prints it with the "Printing..."
// window in front. That window is modal, so the user reaches nothing else
// until the job ends or is cancelled; the printout is laid out and drawn in
// short slices, and between them the windows repaint and the crawl goes on,
// which the printout, a copy, does not see. A printout of more than
// kAskAbovePages pages is asked for before its first page.
class PrintJob {
public:
    PrintJob(Registry& store, WindowDialogs& messages, PrintDialogs& dialogs, QWidget* window);

    // The main window's Print: the selected page's links or source, or the
    // whole tree.
    void printFromMainWindow(const SiteTreeModel& tree, const LinkListModel& list);
    // A Find window's Print: its result list.
    void printFindResults(const FindResultModel& results);
    // Asks where the printout goes and prints it there.
    PrintRenderer::Result print(const Printout& printout);

    static const int kAskAbovePages;

    // Where the source of the selected page comes from: the page cache
    // unless another way is set (the window looks further, see PageTextWait).
    using SourceLoader = std::function<PageTextFetch::Result(const WebPage& page)>;
    void setSourceLoader(SourceLoader loader) { m_sourceLoader = std::move(loader); }

    // The same with the desktop's dialogs.
    static void runFromMainWindow(
        Application& app, WindowDialogs& messages, const LinkListModel& list, QWidget* window);
    static void runForFindResults(
        Registry& store, WindowDialogs& messages, const FindResultModel& results, QWidget* window);

    // The dialogs runFromMainWindow and runForFindResults use: the desktop's,
    // unless a set was installed here (tests answer from a script; null goes
    // back to the desktop's). Returns the set installed before.
    static PrintDialogs* installDialogs(PrintDialogs* dialogs);

    // The last choice of "Print what", kept while the program runs.
    static PrintRequest& lastRequest();

private:
    static PrintDialogs*& installed();
    bool ask(bool findWindow, PrintRequest& request);
    Printout mainWindowPrintout(
        const PrintRequest& request, const SiteTreeModel& tree, const LinkListModel& list);
    void report(PrintRenderer::Result result, const std::string& problem);
    PrintRenderer::Result printToPdf(const Printout& printout, const std::string& pdfPath);
    PrintRenderer::Result printWithProgress(const Printout& printout, QPagedPaintDevice& device);
    PrintRenderer::Result runSlices(
        PrintRun& run, PrintingWindow& progress, const std::function<bool()>& letEventsThrough);

    Registry& m_store;
    WindowDialogs& m_messages;
    PrintDialogs& m_dialogs;
    QWidget* m_window;
    SourceLoader m_sourceLoader;
};
