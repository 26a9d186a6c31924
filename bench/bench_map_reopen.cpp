// Opening a site map into the site tree, as File > Open Map and
// `trellisway-cli map` do, on a densely cross-linked site of 2,000 and 20,000
// pages: every page links to twenty others of the site, all of them accepted
// as children, so most pages are shown many times. Reports the open time per
// page and the peak memory an open adds per page (measured in a child
// process); the pair of sizes shows whether the cost grows with the site or
// faster.
//
// The site is built in memory and saved once; only the open is measured.
//
//   build/dev/bench/bench_map_reopen --benchmark_counters_tabular=true
#include "ChildPeakMemory.h"

#include "core/app/EngineControl.h"
#include "core/tree/SiteTreeModel.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr int kLinksPerPage = 20;

class WorkFolder {
public:
    WorkFolder()
    {
        const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/tw-bench-reopen-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

URL pageAddress(int i)
{
    URL url;
    std::string address = "http://bench-reopen.test/d";
    address.append(std::to_string(i % 50)).append("/p").append(std::to_string(i)).append(".html");
    url.setURL(Str(address.c_str()));
    return url;
}

// Saves a finished site of `count` pages, each linking to the next page and
// to nineteen spread over the site, and returns the map's path.
std::string savedMap(int count)
{
    static WorkFolder folder;
    static std::map<int, std::string> saved;
    std::string& path = saved[count];
    if (!path.empty())
        return path;
    SiteExplorer explorer;
    std::vector<WebPage*> made;
    for (int i = 0; i < count; ++i) {
        auto* page = new WebPage(pageAddress(i));
        page->state = WebPage::kDone;
        page->text = ("Page " + std::to_string(i) + " of the generated site").c_str();
        page->size = 4200;
        explorer.adoptFinishedPage(page);
        made.push_back(page);
    }
    for (int i = 0; i < count; ++i) {
        std::unordered_set<int> taken { i };
        for (int k = 0; k < kLinksPerPage; ++k) {
            const int target = k == 0 ? (i + 1) % count : (i * 7 + k * 131) % count;
            made[i]->links.add(new WebLink(WebLink::kAnchor, made[target]->url, Str("link text")));
            if (taken.insert(target).second) {
                made[i]->children.add(made[target]);
                made[target]->referrers.add(made[i]);
            }
        }
    }
    SiteMapFile map(explorer);
    path = folder.path + "/site-" + std::to_string(count) + ".web";
    map.path = path.c_str();
    if (map.save(nullptr, 0) != SiteMapFile::kOk)
        std::abort();
    return path;
}

// Opens the map into a new explorer and tree; the number of tree items, or
// -1 when the open failed.
long openIntoTree(const std::string& path)
{
    SiteExplorer explorer;
    DirectEngineControl engine(explorer, nullptr);
    SiteTreeModel model(explorer, engine);
    SiteMapFile map(explorer);
    map.path = path.c_str();
    if (map.load() != SiteMapFile::kOk)
        return -1;
    return static_cast<long>(model.itemCount());
}

void BM_OpenMapIntoTree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string path = savedMap(count);
    long items = 0;
    for (auto _ : state) {
        items = openIntoTree(path);
        if (items < 0) {
            state.SkipWithError("open failed");
            return;
        }
    }
    state.counters["per_page"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["items"] = static_cast<double>(items);
}

// The growth of the peak resident size during one open.
void BM_OpenMapPeakMemory(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string path = savedMap(count);
    long grownKiB = -1;
    for (auto _ : state)
        grownKiB = childPeakGrowthKiB([&] { return openIntoTree(path) >= 0; });
    if (grownKiB < 0) {
        state.SkipWithError("open failed in the child");
        return;
    }
    state.counters["peak_growth_MiB"] = grownKiB / 1024.0;
    state.counters["peak_bytes_per_page"] = grownKiB * 1024.0 / count;
}

} // namespace

BENCHMARK(BM_OpenMapIntoTree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenMapPeakMemory)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
