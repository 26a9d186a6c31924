// The Pages view's table without a display, at the size of a large site:
// sorting 100,000 rows by each column, and filtering them as a filter box
// keystroke does.
#include "core/pages/PageTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

// Rows shaped like a generated documentation site: long addresses sharing
// their beginning, titles, a few status codes and sizes, times and depths.
const std::vector<PageRow>& siteRows()
{
    static const std::vector<PageRow> rows = [] {
        std::mt19937 random(11);
        std::vector<PageRow> made;
        for (int i = 0; i < 100000; ++i) {
            PageRow row;
            char address[160];
            std::snprintf(address, sizeof address,
                "http://127.0.0.1:18520/manual/library-reference/text-processing/part-%03d/"
                "coroutine-iterator-objects-and-functions-%05d.html",
                i / 40, i);
            row.address = address;
            row.title = "Coroutine iterator objects and functions " + std::to_string(random() % 50000);
            row.hasTitle = true;
            row.status = random() % 50 == 0 ? 404 : 200;
            row.mediaType = "text/html";
            row.size = random() % 200000;
            row.timeMs = random() % 900;
            row.depth = static_cast<int>(random() % 12);
            row.linksIn = static_cast<int>(random() % 30);
            row.linksOut = 20;
            made.push_back(std::move(row));
        }
        return made;
    }();
    return rows;
}

void BM_Sort(benchmark::State& state)
{
    PageTable table;
    table.putMany(siteRows());
    const PageColumn column = PageColumns::all().at(static_cast<size_t>(state.range(0)));
    bool ascending = false;
    for (auto _ : state) {
        table.sortBy(column, ascending);
        ascending = !ascending;
        benchmark::DoNotOptimize(table.shownCount());
    }
    state.SetLabel(std::string(PageColumns::key(column)));
}
BENCHMARK(BM_Sort)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state)
{
    static const char* const filters[]
        = { "m", "manual/library", "depth:>3", "depth:>3 size:>1KB", "is:broken", "" };
    PageTable table;
    table.putMany(siteRows());
    const PageFilter filter = PageFilter::parse(filters[state.range(0)]);
    for (auto _ : state) {
        table.setFilter(filter);
        benchmark::DoNotOptimize(table.shownCount());
    }
    state.SetLabel(filters[state.range(0)]);
}
BENCHMARK(BM_Filter)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
