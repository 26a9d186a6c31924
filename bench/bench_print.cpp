// Printing the site tree of a generated site of 4,000 and 40,000 pages into a
// PDF file on the offscreen platform, with and without the pages' addresses:
// the copy of the tree, the measuring of every line and the drawing of every
// page. `sec_per_1000_items` at both sizes shows whether the cost grows with
// the tree or faster. Times are wall-clock: they include writing the file to
// the disk.
//
//   build/dev/bench/bench_print --benchmark_counters_tabular=true
//
// Page i links to pages 3i+1 to 3i+3, a tree about nine levels deep. Pages
// are finished by handing the engine a made-up response; no network is used.
#include <benchmark/benchmark.h>

#include "core/app/EngineControl.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/SiteTreePrintTree.h"
#include "printing/PageMargins.h"
#include "printing/Printouts.h"
#include "printing/qt/PdfPrint.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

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

void BM_PrintTreeToPdf(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const bool withAddresses = state.range(1) != 0;
    PrintedSite site(size);
    const std::string pdf = (std::filesystem::temp_directory_path() / "tw-bench-print.pdf").string();
    size_t items = 0;
    for (auto _ : state) {
        const Printout printout = Printouts::siteTree(SiteTreePrintTree(*site.model), withAddresses);
        items = printout.items.size();
        std::string problem;
        if (PdfPrint::print(printout, pdf, PageMargins {}, problem) != PrintRenderer::Result::kPrinted)
            state.SkipWithError("printing failed");
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    state.counters["sec_per_1000_items"] = benchmark::Counter(static_cast<double>(items) / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove(pdf);
}

BENCHMARK(BM_PrintTreeToPdf)
    ->Args({ 4000, 0 })
    ->Args({ 40000, 0 })
    ->Args({ 4000, 1 })
    ->Args({ 40000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
