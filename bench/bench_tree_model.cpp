// The site tree model on a generated site of 3,000 and 30,000 pages: opening
// it into the tree as a crawl would (with further occurrences shown and not),
// the items and memory that takes, and the costs of Stop, Remove Site, Reload
// Site, changing how further occurrences are shown, a Go To Page search that
// visits every item, and the HTML export. The pairs of sizes show whether a
// cost grows with the tree or faster.
//
//   build/release/bench/bench_tree_model --benchmark_counters_tabular=true
//
// Page i links to pages 3i+1 to 3i+3 (a tree about ten levels deep) and to
// two more pages elsewhere in the site, so most pages have several referrers.
// Pages are finished by handing the engine a made-up response, as a fetch
// would; no network is involved.
#include <benchmark/benchmark.h>

#include "cache/Cache.h"
#include "core/app/EngineControl.h"
#include "core/export/TreeExport.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

URL pageUrl(int index)
{
    URL url;
    url.setURL(Str(("http://bench.test/p" + std::to_string(index) + ".html").c_str()));
    return url;
}

int indexOf(const WebPage* page)
{
    return std::atoi(static_cast<const char*>(page->url.getFilename()) + 1);
}

std::string responseFor(int index, int size)
{
    std::string body;
    auto link = [&](int to) {
        body += "<a href=\"p" + std::to_string(to) + ".html\">page " + std::to_string(to) + "</a>\n";
    };
    for (int child = 3 * index + 1; child <= 3 * index + 3 && child < size; ++child)
        link(child);
    link((index * 7 + 5) % size);
    link(index / 2);
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>Page "
        + std::to_string(index) + "</title></head><body>\n" + body + "</body></html>\n";
}

// One page cache for the program, in a folder of its own.
void ensureCache()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static std::string folder = (std::filesystem::temp_directory_path() / "tw-bench-tree-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return;
    CacheBegin();
    CacheConfigure(1, Str((folder + "/").c_str()), 64 << 20, 0);
    std::atexit([] {
        CacheEnd();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

// An explorer, the tree model on it, and the generated site opened and crawled
// until `finished` pages are done.
struct CrawledSite {
    CrawledSite(int size, bool dupChildren, int finished)
        : engine(explorer, nullptr)
        , model(std::make_unique<SiteTreeModel>(explorer, engine))
    {
        ensureCache();
        model->setDupChildren(dupChildren);
        site = model->openSite(pageUrl(0));
        for (int done = 0; done < finished && explorer.waiting.len() > 0; ++done) {
            WebPage* page = static_cast<WebPage*>(explorer.waiting.get(0));
            explorer.takeResponse(page, Str(responseFor(indexOf(page), size).c_str()));
        }
    }
    ~CrawledSite() { model.reset(); }

    SiteExplorer explorer;
    DirectEngineControl engine;
    std::unique_ptr<SiteTreeModel> model;
    TreeItem* site = nullptr;
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void BM_OpenSite(benchmark::State& state)
{
    int size = static_cast<int>(state.range(0));
    bool dup = state.range(1) != 0;
    size_t items = 0;
    double bytesPerItem = 0;
    for (auto _ : state) {
        CrawledSite crawled(size, dup, size);
        state.PauseTiming();
        items = crawled.model->itemCount();
        size_t before = heapInUse();
        crawled.model.reset();
        bytesPerItem = static_cast<double>(before - heapInUse()) / static_cast<double>(items);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["bytes_per_item"] = bytesPerItem;
}

// Runs `operation` on a freshly crawled site per iteration; only the
// operation is timed.
template <typename Operation>
void timeOnFreshSite(benchmark::State& state, bool dup, int finished, Operation operation)
{
    int size = static_cast<int>(state.range(0));
    size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto crawled = std::make_unique<CrawledSite>(size, dup, finished < 0 ? size : finished);
        items = crawled->model->itemCount();
        state.ResumeTiming();
        operation(*crawled);
        state.PauseTiming();
        crawled.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["time_per_item"] = benchmark::Counter(static_cast<double>(items),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StopMidCrawl(benchmark::State& state)
{
    timeOnFreshSite(
        state, false, static_cast<int>(state.range(0)) / 3, [](CrawledSite& s) { s.model->stop(); });
}

void BM_RemoveSite(benchmark::State& state)
{
    timeOnFreshSite(state, false, -1, [](CrawledSite& s) { s.model->removeSite(s.site); });
}

// The engine's share of Remove Site: deleting every page once the tree shows
// none of them.
void BM_DiscardAllPages(benchmark::State& state)
{
    timeOnFreshSite(state, false, -1, [](CrawledSite& s) {
        benchmark::DoNotOptimize(s.site);
        s.model.reset();
        s.explorer.discardUnshown();
    });
}

void BM_ReloadSite(benchmark::State& state)
{
    timeOnFreshSite(state, false, -1, [](CrawledSite& s) { s.model->reloadSite(s.site); });
}

void BM_DupChildrenOff(benchmark::State& state)
{
    timeOnFreshSite(state, true, -1, [](CrawledSite& s) { s.model->setDupChildren(false); });
}

void BM_DupChildrenOn(benchmark::State& state)
{
    timeOnFreshSite(state, false, -1, [](CrawledSite& s) { s.model->setDupChildren(true); });
}

void BM_GoToPageWholeTree(benchmark::State& state)
{
    CrawledSite crawled(
        static_cast<int>(state.range(0)), state.range(1) != 0, static_cast<int>(state.range(0)));
    GoToPageQuery nowhere { "no such title", true, false, false };
    for (auto _ : state) {
        crawled.model->select(crawled.model->root());
        benchmark::DoNotOptimize(crawled.model->goToPage(nowhere));
    }
    state.counters["items"] = static_cast<double>(crawled.model->itemCount());
    state.counters["time_per_item"] = benchmark::Counter(static_cast<double>(crawled.model->itemCount()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExportTree(benchmark::State& state)
{
    CrawledSite crawled(
        static_cast<int>(state.range(0)), state.range(1) != 0, static_cast<int>(state.range(0)));
    std::string file
        = (std::filesystem::temp_directory_path() / ("tw-bench-tree-" + std::to_string(getpid()) + ".htm"))
              .string();
    for (auto _ : state) {
        if (TreeExport::exportTree(*crawled.model, nullptr, file) != 0)
            state.SkipWithError("export failed");
    }
    state.counters["items"] = static_cast<double>(crawled.model->itemCount());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

// Operations that change the tree: three sizes, a fresh site per run.
void surgerySizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(3000)->Arg(10000)->Arg(30000)->ArgName("pages")->Unit(benchmark::kMillisecond)->Iterations(3);
}

const std::vector<std::vector<int64_t>> kSizesAndDup { { 3000, 10000, 30000 }, { 1, 0 } };

BENCHMARK(BM_OpenSite)
    ->ArgsProduct(kSizesAndDup)
    ->ArgNames({ "pages", "dup" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_StopMidCrawl)->Apply(surgerySizes);
BENCHMARK(BM_RemoveSite)->Apply(surgerySizes);
BENCHMARK(BM_DiscardAllPages)->Apply(surgerySizes);
BENCHMARK(BM_ReloadSite)->Apply(surgerySizes);
BENCHMARK(BM_DupChildrenOff)->Apply(surgerySizes);
BENCHMARK(BM_DupChildrenOn)->Apply(surgerySizes);
BENCHMARK(BM_GoToPageWholeTree)
    ->ArgsProduct(kSizesAndDup)
    ->ArgNames({ "pages", "dup" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTree)
    ->ArgsProduct({ { 30000 }, { 1, 0 } })
    ->ArgNames({ "pages", "dup" })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
