// The Find window while a search hands over tens of thousands of results, on
// the offscreen platform.
//
//   bench_find_window [PAGES [IMAGES-PER-PAGE]]   (default 2,000 and 20)
//   bench_find_window --map FILE.web WORD
//
// The first form builds a finished site of PAGES pages with IMAGES-PER-PAGE image links each
// in the application's explorer, opens a Find window, searches for "Images"
// (PAGES x IMAGES-PER-PAGE results) and runs the event loop until every row
// is in the list, while a 5 ms probe timer records the longest gap between
// two turns of the event loop. Then it times sorting the rows by each column
// (the sort and the view's next turn). Targets: longest gap under 100 ms,
// each sort under 200 ms. Prints "key: value" lines.
//
// The second form opens a crawled site map instead and searches the titles
// and bodies of all its pages for WORD, with the same measurements; the
// settings, the page cache and the registry are those of the environment
// (bench/find_window_site.sh sets them to the crawl's). With BENCH_HOLD_MS
// set, the window stays on screen that long after the search (for a
// screenshot on a real display).
#include "core/app/Application.h"
#include "core/find/FindDialogs.h"
#include "core/main/WindowDialogs.h"
#include "find/FindCriteria.h"
#include "gui/find/FindCriteriaPages.h"
#include "gui/find/FindResultItemModel.h"
#include "gui/find/FindWindow.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class NoDialogs : public WindowDialogs, public FindDialogs {
public:
    bool askAddress(const std::vector<Str>&, std::string&) override { return false; }
    std::string chooseMapToOpen() override { return {}; }
    bool askSiteMap(SiteMapRequest&) override { return false; }
    std::string chooseExportFile(bool&) override { return {}; }
    std::string chooseLinkTarget(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    bool askCredentials(const std::string&, std::string&, std::string&) override { return false; }
    void showMessage(Icon, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "bench_find_window: message: %s\n", text.c_str());
    }
    SaveChoice askSaveBeforeClosing() override { return SaveChoice::kDiscard; }
    void showAbout() override { }
    bool openInBrowser(const BrowserCommand&) override { return true; }
    void beep() override { }
    std::string chooseCriteriaToOpen(const std::string&) override { return {}; }
    bool askSaveCriteria(SaveCriteriaRequest&, const std::string&) override { return false; }
    std::string chooseReportFile(const std::string&) override { return {}; }
    bool confirm(const std::string&, const std::string&) override { return true; }
    bool confirm(const std::string&, const std::string&, const std::string&) override { return true; }
};

URL urlOf(const std::string& path)
{
    URL url;
    url.setURL(Str(("http://find-bench.test" + path).c_str()));
    return url;
}

void buildSite(SiteExplorer& explorer, int pages, int images)
{
    for (int i = 0; i < pages; ++i) {
        auto* page = new WebPage(urlOf("/p" + std::to_string(i) + ".html"));
        page->state = WebPage::kDone;
        page->text = ("Page " + std::to_string(i)).c_str();
        for (int k = 0; k < images; ++k) {
            // Names and addresses in no sorted order.
            const int key = (i * 7919 + k * 104729) % 1000003;
            const std::string path = "/img/" + std::to_string(key) + "-" + std::to_string(k) + ".gif";
            page->links.add(
                new WebLink(WebLink::kImage, urlOf(path), Str(("Picture " + std::to_string(key)).c_str())));
        }
        if (explorer.adoptFinishedPage(page) != 0)
            std::abort();
    }
}

// The longest gap between two firings of a 5 ms timer while `done` is false.
template <typename Done> double longestGapUntil(Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done() || now / 1000000 > limitMs)
            loop.quit();
    });
    probe.start(5);
    loop.exec();
    return longest / 1e6;
}

void drainEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the crawl's idle work until the map's pages are all in.
bool settle(Application& app)
{
    QElapsedTimer clock;
    clock.start();
    while (app.workPending() && clock.elapsed() < 120000)
        app.step();
    return !app.workPending();
}

struct Measured {
    int rows = 0;
    double seconds = 0;
    double gapMs = 0;
    double worstSortMs = 0;
};

// Runs the window's search to its end while probing the event loop, then
// sorts by each column.
Measured searchAndSort(FindWindow& window)
{
    Measured out;
    QElapsedTimer clock;
    clock.start();
    window.dispatch(kFindNow);
    out.gapMs = longestGapUntil([&] { return !window.searching() && window.pendingCount() == 0; }, 600000);
    out.seconds = clock.nsecsElapsed() / 1e9;
    out.rows = window.results()->rowCount();
    std::printf("results: %d\n", out.rows);
    std::printf("search_and_fill_s: %.2f\n", out.seconds);
    std::printf("longest_gap_ms: %.1f (target < 100)\n", out.gapMs);
    const char* names[] = { "sort_name_ms", "sort_type_ms", "sort_url_ms" };
    for (int column = 0; column < 3; ++column) {
        QElapsedTimer sort;
        sort.start();
        window.results()->clickColumn(column);
        drainEventLoop();
        const double ms = sort.nsecsElapsed() / 1e6;
        out.worstSortMs = std::max(out.worstSortMs, ms);
        std::printf("%s: %.1f (target < 200)\n", names[column], ms);
    }
    return out;
}

void holdOnScreen()
{
    const int ms = qEnvironmentVariableIntValue("BENCH_HOLD_MS");
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int searchMap(const std::string& map, const std::string& word)
{
    Application app;
    app.start();
    QElapsedTimer clock;
    clock.start();
    if (app.openMap(map) != 0 || !settle(app)) {
        std::fprintf(stderr, "bench_find_window: could not open %s\n", map.c_str());
        return 2;
    }
    std::printf("map_open_s: %.2f\n", clock.nsecsElapsed() / 1e9);
    NoDialogs dialogs;
    FindWindow window(app, dialogs, dialogs);
    window.resize(1000, 600);
    window.show();
    window.form().chooseType(FindCriteria::kAllPages);
    window.form().inBody = true;
    window.form().text = word;
    window.pages()->showForm();
    drainEventLoop();
    const Measured measured = searchAndSort(window);
    std::printf("status: %s | %s\n", window.statusPart(0).toStdString().c_str(),
        window.statusPart(1).toStdString().c_str());
    std::fflush(stdout);
    holdOnScreen();
    app.shutdown();
    return measured.rows > 0 && measured.gapMs < 100 && measured.worstSortMs < 200 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::string(argv[1]) == "--map") {
        QApplication qt(argc, argv);
        return searchMap(argv[2], argv[3]);
    }
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int images = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string home
        = std::filesystem::temp_directory_path() / ("tw-find-bench-" + std::to_string(getpid()));
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR" })
        setenv(variable, (home + "/" + variable).c_str(), 1);
    QApplication qt(argc, argv);
    int status = 0;
    {
        Application::Setup setup;
        setup.registryFile = home + "/trellisway.conf";
        Application app(setup);
        app.start();
        buildSite(app.explorer(), pages, images);
        NoDialogs dialogs;
        FindWindow window(app, dialogs, dialogs);
        window.show();
        window.form().chooseType(FindCriteria::kImages);
        window.pages()->showForm();
        drainEventLoop();

        const Measured measured = searchAndSort(window);
        if (measured.rows != pages * images || measured.gapMs >= 100 || measured.worstSortMs >= 200)
            status = 1;
        app.shutdown();
    }
    std::filesystem::remove_all(home);
    return status;
}
