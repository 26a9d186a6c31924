// How the window answers while it prints the site tree of a generated site
// of 40,000 pages (default) into a PDF file, on the offscreen platform: the
// longest gap between two turns of the event loop, probed by a 5 ms timer,
// from the moment Print has its answers until the file is complete.
//
//   bench_print_window [PAGES [per-page]]
//
// The window's printing (PrintJob: the lines laid out and the pages drawn in
// slices, events let through between them) is measured; with "per-page" the
// way printing worked before, for comparison: every line laid out in one go,
// events let through only between pages. Prints "key: value" lines.
//
// Page i links to pages 3i+1 to 3i+3, a tree about ten levels deep, as in
// bench_print. Pages are finished by handing the engine a made-up response;
// no network is used.
#include "core/app/EngineControl.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/SiteTreePrintTree.h"
#include "gui/printing/PrintDialogs.h"
#include "gui/printing/PrintJob.h"
#include "platform/Registry.h"
#include "printing/PageMargins.h"
#include "printing/Printouts.h"
#include "printing/qt/PdfPrint.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

URL benchPage(int index)
{
    URL url;
    url.setURL(Str(("http://print.test/p" + std::to_string(index) + ".html").c_str()));
    return url;
}

std::string pageResponse(int index, int size)
{
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>Printed page "
        + std::to_string(index) + "</title></head><body>\n";
    for (int child = 3 * index + 1; child <= 3 * index + 3 && child < size; ++child)
        body += "<a href=\"p" + std::to_string(child) + ".html\">" + std::to_string(child) + "</a>\n";
    return body + "</body></html>\n";
}

struct PrintedSite {
    explicit PrintedSite(int size)
        : engine(explorer, nullptr)
        , model(std::make_unique<SiteTreeModel>(explorer, engine))
    {
        model->openSite(benchPage(0));
        while (explorer.waiting.len() > 0) {
            WebPage* page = static_cast<WebPage*>(explorer.waiting.get(0));
            const int index = std::atoi(static_cast<const char*>(page->url.getFilename()) + 1);
            explorer.takeResponse(page, Str(pageResponse(index, size).c_str()));
        }
    }
    ~PrintedSite() { model.reset(); }

    SiteExplorer explorer;
    DirectEngineControl engine;
    std::unique_ptr<SiteTreeModel> model;
};

// Print goes into one PDF file; a long printout is agreed to.
class BenchPrintDialogs : public PrintDialogs {
public:
    explicit BenchPrintDialogs(std::string path)
        : m_path(std::move(path))
    {
    }
    bool askPrintout(const std::vector<PrintKind>&, PrintRequest&) override { return true; }
    Output chooseOutput(QPrinter&, const std::string&, std::string& pdfPath) override
    {
        pdfPath = m_path;
        return Output::kPdfFile;
    }

private:
    std::string m_path;
};

class AgreeingDialogs : public WindowDialogs {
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
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    SaveChoice askSaveBeforeClosing() override { return SaveChoice::kDiscard; }
    void showAbout() override { }
    bool openInBrowser(const BrowserCommand&) override { return false; }
    void beep() override { }
};

// The longest time between two turns of the event loop while it runs.
class GapProbe {
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_turns;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop()
    {
        // The stretch after the last turn counts too.
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        m_timer.stop();
    }
    double longestMs() const { return m_longest / 1e6; }
    long turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    long m_turns = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const int size = argc > 1 ? std::atoi(argv[1]) : 40000;
    const bool perPage = argc > 2 && std::string(argv[2]) == "per-page";
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tw-bench-print-window";
    std::filesystem::create_directories(folder);
    const std::string pdf = (folder / "tree.pdf").string();
    Registry store((folder / "trellisway.conf").string());

    QApplication qtApp(argc, argv);
    PrintedSite site(size);
    const Printout printout = Printouts::siteTree(SiteTreePrintTree(*site.model), true);
    std::printf("items: %zu\nmode: %s\n", printout.items.size(), perPage ? "per-page" : "slices");

    GapProbe probe;
    QElapsedTimer clock;
    probe.start();
    clock.start();
    PrintRenderer::Result result;
    if (perPage) {
        std::string problem;
        result = PdfPrint::print(printout, pdf, PageMargins::load(store), problem, [](int, int) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return true;
        });
    } else {
        AgreeingDialogs messages;
        BenchPrintDialogs dialogs(pdf);
        PrintJob job(store, messages, dialogs, nullptr);
        result = job.print(printout);
    }
    const qint64 elapsed = clock.elapsed();
    probe.stop();
    std::printf("printed: %s\n", result == PrintRenderer::Result::kPrinted ? "yes" : "no");
    std::printf("seconds: %.2f\n", elapsed / 1000.0);
    std::printf("event_loop_turns: %ld\n", probe.turns());
    std::printf("longest_gap_ms: %.1f\n", probe.longestMs());
    std::printf("pdf_bytes: %lld\n", static_cast<long long>(std::filesystem::file_size(pdf)));
    std::filesystem::remove_all(folder);
    return result == PrintRenderer::Result::kPrinted ? 0 : 1;
}
