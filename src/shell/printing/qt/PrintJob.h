#pragma once

#include "printing/PrintRenderer.h"
#include "shell/printing/PrintRequest.h"

class Application;
class FindResultModel;
class LinkListModel;
class PrintDialogs;
class Registry;
class SiteTreeModel;
class QWidget;
class WindowDialogs;

// Print: asks which printout and where it goes, takes the printout from the
// models as they are at that moment, and prints it with the "Printing..."
// window in front. That window is modal, so the user reaches nothing else
// until the job ends or is cancelled; the crawl and repaints go on between
// pages, which the printout, a copy, does not see.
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

    Registry& m_store;
    WindowDialogs& m_messages;
    PrintDialogs& m_dialogs;
    QWidget* m_window;
};
