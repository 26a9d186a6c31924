// The Pages view during a large crawl, on the offscreen platform.
//
//   bench_pages_window START-ADDRESS CACHE-FOLDER
//
// Creates the application and the main window as the program does (settings
// and runtime folders of its own, the cache below CACHE-FOLDER), shows the
// window with the Pages view in its right-hand pane, opens START-ADDRESS and
// runs the event loop until the exploration is complete, recording the
// longest gap between two turns of the event loop while the table fills.
// Then it times sorting by every column and a few filter keystrokes, each
// until the table has repainted.
//
// Prints "key: value" lines, which bench/pages_window.sh reads.
#include "WindowBench.h"
#include "core/app/Application.h"
#include "core/main/CommandTable.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/SiteTreeModel.h"
#include "gui/main/MainWindow.h"
#include "gui/pages/PageTableModel.h"
#include "gui/pages/PagesRoutes.h"
#include "gui/pages/PagesView.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

namespace {

void line(const char* key, const char* format, double value)
{
    std::printf("%s: ", key);
    std::printf(format, value);
    std::printf("\n");
    std::fflush(stdout);
}

void drainEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runUntilIdle(MainWindow& window, int limitMs)
{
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

// Milliseconds from `action` until the event loop has handled what it queued
// and `widget` has repainted.
template <typename Action> double timeUntilPainted(QWidget* widget, Action action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    drainEventLoop();
    widget->repaint();
    return clock.nsecsElapsed() / 1e6;
}

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void timeSorts(PagesView& view)
{
    QTableView* table = view.table();
    double longest = 0;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        const std::string caption = view.model()->headerData(column, Qt::Horizontal).toString().toStdString();
        for (Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            const double ms
                = timeUntilPainted(table->viewport(), [&] { table->sortByColumn(column, order); });
            longest = std::max(longest, ms);
            line(("sort " + caption + (order == Qt::AscendingOrder ? " up" : " down") + " ms").c_str(),
                "%.1f", ms);
        }
    }
    line("longest sort ms", "%.1f", longest);
}

// Keystrokes as typed into the filter box: each one filters every row again.
void timeFilters(PagesView& view)
{
    double longest = 0;
    for (const char* text : { "m", "ma", "man", "manu", "manual", "manual/library", "depth:>3",
             "depth:>3 size:>1KB", "is:broken", "time:>500", "" }) {
        const double ms = timeUntilPainted(view.table()->viewport(), [&] { view.setFilterText(text); });
        longest = std::max(longest, ms);
        line((std::string("filter \"") + text + "\" ms").c_str(), "%.1f", ms);
        line((std::string("filter \"") + text + "\" rows").c_str(), "%.0f", view.model()->rowCount());
    }
    line("longest filter ms", "%.1f", longest);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_pages_window START-ADDRESS CACHE-FOLDER\n");
        return 2;
    }
    const std::string start = argv[1];
    const std::string cacheFolder = std::filesystem::absolute(argv[2]).string();
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char homeTemplate[] = "/tmp/tw-bench-pages.XXXXXX";
    const char* home = mkdtemp(homeTemplate);
    if (!home) {
        std::perror("bench_pages_window: mkdtemp");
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
        BenchDialogs dialogs("bench_pages_window");
        MainWindow window(app, dialogs);
        window.resize(1200, 800);
        window.show();
        window.dispatch(kCmdPages);
        drainEventLoop();
        PagesView& view = *window.pages()->view();

        GapProbe probe;
        probe.start();
        QElapsedTimer clock;
        clock.start();
        dialogs.addresses.push_back(start);
        window.dispatch(kCmdOpenSite);
        const bool finished = runUntilIdle(window, 30 * 60 * 1000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        probe.stop();
        if (!finished) {
            std::fprintf(stderr, "bench_pages_window: the exploration did not finish\n");
            status = 1;
        }
        const int pages = app.explorer().pages.len();
        line("pages", "%.0f", pages);
        line("rows", "%.0f", view.model()->table().totalCount());
        line("seconds", "%.3f", seconds);
        line("pages per second", "%.1f", pages / seconds);
        line("longest gap ms", "%.1f", probe.longestMs());
        line("peak rss kB", "%.0f", peakRssKb());
        if (finished) {
            timeSorts(view);
            timeFilters(view);
        }
        window.close();
        app.shutdown();
    }
    std::filesystem::remove_all(home);
    return status;
}
