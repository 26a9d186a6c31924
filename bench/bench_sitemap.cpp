// Site map costs at 3,000 and 30,000 pages, with and without page texts:
// time per page of save and load, bytes per page of the file, and the peak
// memory a load adds (measured in a child process).
//
// The page graph is built in memory (a crawl of 30,000 pages takes far longer
// than what is measured here): every page has 20 links (12 to pages of the
// site, 6 to outside pages, 2 images), up to 8 of them accepted as children,
// and a 4 KB HTML text in the page cache, which lives in /dev/shm when it can.
//
// Time per page is CPU time (the machine is shared; the Time column shows the
// wall clock).
//
//   build/bench/bench/bench_sitemap --benchmark_counters_tabular=true
#include "ChildPeakMemory.h"

#include "cache/Cache.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* const kHost = "bench-site.test";

// A folder in memory when possible, holding the maps and the page cache;
// removed at the end of the program.
class WorkFolder {
public:
    WorkFolder()
    {
        const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/tw-bench-sitemap-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        std::filesystem::create_directories(path + "/cache");
        CacheBegin();
        if (CacheConfigure(1, Str((path + "/cache/").c_str()), 1 << 30, 0) != 0)
            std::abort();
    }
    ~WorkFolder()
    {
        CacheEnd();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

const std::string& workFolder()
{
    static WorkFolder folder;
    return folder.path;
}

URL pageAddress(int i)
{
    URL url;
    url.setURL(Str(
        ("http://" + std::string(kHost) + "/d" + std::to_string(i % 50) + "/p" + std::to_string(i) + ".html")
            .c_str()));
    return url;
}

std::string pageText(int i)
{
    std::string html = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>\n";
    while (html.size() < 4000)
        html += "<p>Generated paragraph of page " + std::to_string(i)
            + " with some ordinary words in it.</p>\n";
    return html + "</body></html>\n";
}

void relate(WebPage* parent, WebPage* child)
{
    for (int i = 0; i < parent->children.len(); ++i) {
        if (parent->children.get(i) == child)
            return;
    }
    parent->children.add(child);
    child->referrers.add(parent);
}

// A finished site of `count` pages, its texts in the page cache.
void buildSite(SiteExplorer& explorer, int count)
{
    std::vector<WebPage*> made;
    for (int i = 0; i < count; ++i) {
        auto* page = new WebPage(pageAddress(i));
        page->state = WebPage::kDone;
        page->text = ("Page " + std::to_string(i) + " of the generated site").c_str();
        page->size = 4200;
        explorer.adoptFinishedPage(page);
        made.push_back(page);
        if (CacheSavePage(page->url, Str(""), Str(("HTTP/1.1 200 OK\r\n\r\n" + pageText(i)).c_str())) != 0)
            std::abort();
    }
    for (int i = 0; i < count; ++i) {
        WebPage* page = made[i];
        for (int k = 0; k < 12; ++k) {
            const int target = (i * 7 + k * 131 + 1) % count;
            page->links.add(new WebLink(WebLink::kAnchor, made[target]->url, Str("link text")));
            if (k < 8 && target != i)
                relate(page, made[target]);
        }
        for (int k = 0; k < 6; ++k) {
            URL outside;
            outside.setURL(Str(
                ("http://elsewhere" + std::to_string(k) + ".test/x" + std::to_string(i) + ".html").c_str()));
            page->links.add(new WebLink(WebLink::kAnchor, outside, Str("outside")));
        }
        for (int k = 0; k < 2; ++k) {
            URL image;
            image.setURL(page->url, Str(("img" + std::to_string(k) + ".gif").c_str()));
            page->links.add(new WebLink(WebLink::kImage, image, Str("img.gif")));
        }
    }
}

SiteExplorer& siteOf(int count)
{
    static std::map<int, std::unique_ptr<SiteExplorer>> sites;
    auto& site = sites[count];
    if (!site) {
        workFolder();
        site = std::make_unique<SiteExplorer>();
        buildSite(*site, count);
    }
    return *site;
}

std::string mapPath(int count, int withSource)
{
    return workFolder() + "/site-" + std::to_string(count) + (withSource ? "-src" : "") + ".web";
}

void setPerPage(benchmark::State& state, int count)
{
    state.counters["per_page"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SaveMap(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int withSource = static_cast<int>(state.range(1));
    SiteExplorer& explorer = siteOf(count);
    SiteMapFile map(explorer);
    map.path = mapPath(count, withSource).c_str();
    for (auto _ : state) {
        if (map.save(nullptr, withSource) != SiteMapFile::kOk) {
            state.SkipWithError("save failed");
            return;
        }
    }
    setPerPage(state, count);
    state.counters["file_bytes_per_page"]
        = static_cast<double>(std::filesystem::file_size(mapPath(count, withSource))) / count;
}

void BM_LoadMap(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int withSource = static_cast<int>(state.range(1));
    if (!std::filesystem::exists(mapPath(count, withSource))) {
        state.SkipWithError("run BM_SaveMap first");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto explorer = std::make_unique<SiteExplorer>();
        SiteMapFile map(*explorer);
        map.path = mapPath(count, withSource).c_str();
        state.ResumeTiming();
        if (map.load() != SiteMapFile::kOk || explorer->pages.len() != count) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        explorer.reset();
        state.ResumeTiming();
    }
    setPerPage(state, count);
}

// The growth of the peak resident size while one load runs, measured in a
// child process so the benchmark's own graphs do not count.
void BM_LoadPeakMemory(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int withSource = static_cast<int>(state.range(1));
    const std::string path = mapPath(count, withSource);
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("run BM_SaveMap first");
        return;
    }
    long grownKiB = -1;
    for (auto _ : state) {
        grownKiB = childPeakGrowthKiB([&] {
            SiteExplorer explorer;
            SiteMapFile map(explorer);
            map.path = path.c_str();
            return map.load() == SiteMapFile::kOk;
        });
    }
    if (grownKiB < 0) {
        state.SkipWithError("load failed in the child");
        return;
    }
    state.counters["peak_growth_MiB"] = grownKiB / 1024.0;
    state.counters["peak_bytes_per_page"] = grownKiB * 1024.0 / count;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int withSource : { 0, 1 }) {
        for (int count : { 3000, 30000 })
            b->Args({ count, withSource });
    }
}

} // namespace

BENCHMARK(BM_SaveMap)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadMap)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadPeakMemory)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
