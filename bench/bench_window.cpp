// The window during a large crawl, on the offscreen platform.
//
//   bench_window START-ADDRESS CACHE-FOLDER [LINKS-ADDRESS [LINK-COUNT]]
//
// Creates the application object and the main window as the program does,
// with settings, data and runtime folders of its own (a temporary folder) and
// the page cache below CACHE-FOLDER (as $XDG_CACHE_HOME), shows the window,
// opens START-ADDRESS through the Open Location command and runs the event
// loop until the window is no longer busy. A probe timer records the longest
// gap between two turns of the event loop meanwhile. Then it times Expand All
// on the root and, when LINKS-ADDRESS is given, opens that site, waits for
// it, and times selecting its start page (which has LINK-COUNT links, 5,000
// by default) until the right-hand pane lists them.
//
// With STOP_AFTER=N in the environment it only opens START-ADDRESS, presses
// Stop once N pages have finished and reports how long Stop took and how
// many pages finished after it was pressed.
//
// Prints "key: value" lines, which bench/window.sh reads.
#include "WindowBench.h"
#include "core/app/Application.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeCommands.h"
#include "core/tree/TreeItem.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/main/LinkListView.h"
#include "gui/main/MainWindow.h"
#include "gui/main/PagePanes.h"
#include "gui/main/SiteTreeView.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>

namespace {

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentRssKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the event loop until the window is idle; false after `limitMs`.
bool runUntilIdle(MainWindow& window, int limitMs)
{
    if (!window.busy())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!window.busy())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !window.busy();
}

// Opens `address` through the Open Location command and runs the event loop
// until its exploration is complete; its site item, or null (reported).
TreeItem* openAndWait(MainWindow& window, BenchDialogs& dialogs, const std::string& address, int limitMs)
{
    dialogs.addresses.push_back(address);
    window.dispatch(kCmdOpenSite);
    TreeItem* site = Application::instance()->tree().selected();
    if (!site || !SiteTreeModel::isSiteItem(site)) {
        std::fprintf(stderr, "bench_window: %s did not open\n", address.c_str());
        return nullptr;
    }
    if (!runUntilIdle(window, limitMs)) {
        std::fprintf(stderr, "bench_window: the exploration of %s did not finish\n", address.c_str());
        return nullptr;
    }
    return site;
}

// Runs the event loop until what is already queued has been handled: a
// zero timer started now fires after the pending events.
void drainEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

void line(const char* key, const char* format, double value)
{
    std::printf("%s: ", key);
    std::printf(format, value);
    std::printf("\n");
}

// The time in ms of `action`, of the event loop's turn after it and of a
// repaint of `widget`.
// CPU time of the calling (user-interface) thread: unlike the wall clock it
// does not grow when other programs share the machine.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename Action> void timeInteraction(const char* name, QWidget* widget, Action action)
{
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    action();
    const double actionMs = clock.nsecsElapsed() / 1e6;
    drainEventLoop();
    const double loopMs = clock.nsecsElapsed() / 1e6;
    widget->repaint();
    const double totalMs = clock.nsecsElapsed() / 1e6;
    const double cpuMs = threadCpuMs() - cpuStart;
    std::string key(name);
    line((key + " cpu ms").c_str(), "%.1f", cpuMs);
    line((key + " ms").c_str(), "%.1f", totalMs);
    line((key + " command ms").c_str(), "%.1f", actionMs);
    line((key + " event loop ms").c_str(), "%.1f", loopMs - actionMs);
    line((key + " repaint ms").c_str(), "%.1f", totalMs - loopMs);
}

int finishedPages(const SiteExplorer& explorer)
{
    int finished = 0;
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const int state = static_cast<const WebPage*>(explorer.pages.get(i))->state;
        finished += state == WebPage::kDone || state == WebPage::kError ? 1 : 0;
    }
    return finished;
}

// Opens `address`, presses Stop from the event loop once `after` pages have
// finished, and reports the time Stop took and the pages finished since.
int stopRun(MainWindow& window, BenchDialogs& dialogs, const std::string& address, int after, int limitMs)
{
    const SiteExplorer& explorer = Application::instance()->explorer();
    dialogs.addresses.push_back(address);
    window.dispatch(kCmdOpenSite);
    int atStop = -1;
    double stopMs = 0;
    int afterCommand = 0;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (finishedPages(explorer) < after && window.busy())
            return;
        check.stop();
        atStop = finishedPages(explorer);
        QElapsedTimer clock;
        clock.start();
        window.dispatch(kCmdStop);
        stopMs = clock.nsecsElapsed() / 1e6;
        afterCommand = finishedPages(explorer);
        loop.quit();
    });
    check.start(1);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (atStop < 0)
        return 1;
    const bool idle = runUntilIdle(window, 10000);
    line("pages at stop", "%.0f", atStop);
    line("stop command ms", "%.1f", stopMs);
    line("pages finished during the stop command", "%.0f", afterCommand - atStop);
    line("pages finished after stop", "%.0f", finishedPages(explorer) - atStop);
    return idle ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: bench_window START-ADDRESS CACHE-FOLDER [LINKS-ADDRESS [LINK-COUNT]]\n");
        return 2;
    }
    const std::string start = argv[1];
    const std::string cacheFolder = std::filesystem::absolute(argv[2]).string();
    const std::string linksAddress = argc > 3 ? argv[3] : "";
    const int linkCount = argc > 4 ? std::atoi(argv[4]) : 5000;
    const int limitMs = 30 * 60 * 1000;

    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char homeTemplate[] = "/tmp/tw-bench-window.XXXXXX";
    const char* home = mkdtemp(homeTemplate);
    if (!home) {
        std::perror("bench_window: mkdtemp");
        return 1;
    }
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR" }) {
        const std::string folder = std::string(home) + "/" + variable;
        mkdir(folder.c_str(), 0700);
        setenv(variable, folder.c_str(), 1);
    }
    std::filesystem::create_directories(cacheFolder);
    setenv("XDG_CACHE_HOME", cacheFolder.c_str(), 1);

    int status = 0;
    {
        QApplication qtApp(argc, argv);
        Application::Setup setup;
        setup.registryFile = std::string(home) + "/trellisway.conf";
        Application app(setup);
        app.start();
        BenchDialogs dialogs("bench_window");
        MainWindow window(app, dialogs);
        window.resize(1200, 800);
        window.show();
        drainEventLoop();
        const long baseRss = currentRssKb();
        line("agents", "%.0f", app.settings().numBGAgents);
        if (const char* stopAfter = getenv("STOP_AFTER")) {
            status = stopRun(window, dialogs, start, std::atoi(stopAfter), limitMs);
            window.close();
            app.shutdown();
            std::filesystem::remove_all(home);
            std::fflush(stdout);
            return status;
        }

        // The crawl.
        GapProbe probe;
        probe.start();
        QElapsedTimer clock;
        clock.start();
        const bool finished = openAndWait(window, dialogs, start, limitMs) != nullptr;
        const double seconds = clock.nsecsElapsed() / 1e9;
        probe.stop();
        if (!finished)
            status = 1;
        int done = 0;
        int failed = 0;
        const SiteExplorer& explorer = app.explorer();
        for (int i = 0; i < explorer.pages.len(); ++i) {
            const WebPage* page = static_cast<const WebPage*>(explorer.pages.get(i));
            if (page->state == WebPage::kDone)
                ++done;
            else
                ++failed;
        }
        const int pages = done + failed;
        const long peak = peakRssKb();
        line("pages", "%.0f", pages);
        line("pages done", "%.0f", done);
        line("pages failed", "%.0f", failed);
        line("seconds", "%.3f", seconds);
        line("pages per second", "%.1f", pages / seconds);
        line("longest gap ms", "%.1f", probe.longestMs());
        line("probe turns", "%.0f", probe.turns());
        line("peak rss kB", "%.0f", peak);
        line("rss before crawl kB", "%.0f", baseRss);
        line("bytes per page", "%.0f", pages ? peak * 1024.0 / pages : 0);
        line("crawl bytes per page", "%.0f", pages ? (peak - baseRss) * 1024.0 / pages : 0);
        line("tree items", "%.0f", app.tree().itemCount());

        // Expand All on the root.
        if (finished) {
            app.tree().select(app.tree().root());
            drainEventLoop();
            timeInteraction(
                "expand all", window.treeView()->viewport(), [&] { window.dispatch(kCmdExpandAll); });
            line("tree items after expand all", "%.0f", app.tree().itemCount());
        }

        // Selecting a page with many links.
        if (finished && !linksAddress.empty()) {
            QElapsedTimer linksClock;
            linksClock.start();
            TreeItem* linksSite = openAndWait(window, dialogs, linksAddress, limitMs);
            line("links site seconds", "%.3f", linksClock.nsecsElapsed() / 1e9);
            if (!linksSite) {
                status = 1;
            } else {
                app.tree().select(app.tree().root());
                drainEventLoop();
                timeInteraction(
                    "select links page", window.panes()->linkList(), [&] { app.tree().select(linksSite); });
                const int rows = window.panes()->linkModel()->rowCount();
                line("links listed", "%.0f", rows);
                if (rows != linkCount) {
                    std::fprintf(stderr, "bench_window: the pane lists %d links, not %d\n", rows, linkCount);
                    status = 1;
                }
            }
        }

        window.close();
        app.shutdown();
    }
    std::filesystem::remove_all(home);
    std::fflush(stdout);
    return status;
}
