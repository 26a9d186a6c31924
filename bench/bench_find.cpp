// The search at 3,000 and 30,000 pages: a content search (one word in the
// body, any words) with every body in the page cache, and a search that
// matches every link with no-duplicates on (20,000 to 80,000 results).
//
// The site is built in memory (a crawl of 30,000 pages takes far longer than
// what is measured): each page has a 2 KB body in the page cache, which lives
// in /dev/shm when it can, and 15 links, each to an address of its own. One
// page in ten mentions the word searched for.
//
// Time per page and per result is CPU time of the whole process (the worker
// does the work; the machine is shared, the Time column shows the wall clock).
// peak_rss_mb is the process's peak resident memory so far.
//
//   build/bench/bench/bench_find --benchmark_counters_tabular=true
#include "cache/Cache.h"
#include "find/FindCriteria.h"
#include "find/SiteSearch.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const int kLinksPerPage = 15;

// A folder in memory when possible, holding the page cache; removed at the
// end of the program.
class WorkFolder {
public:
    WorkFolder()
    {
        const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/tw-bench-find-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        std::filesystem::create_directories(path + "/cache");
        std::filesystem::create_directories(path + "/runtime");
        setenv("XDG_RUNTIME_DIR", (path + "/runtime").c_str(), 1);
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

WorkFolder& folder()
{
    static WorkFolder work;
    return work;
}

URL urlOf(const std::string& host, const std::string& path)
{
    URL url;
    url.setURL(Str(("http://" + host + path).c_str()));
    return url;
}

std::string bodyOf(int index)
{
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>Page "
        + std::to_string(index) + "</title></head><body>\n";
    while (body.size() < 2000)
        body += "<p>Roses, ferns and hedges grow along the garden wall of the club house.</p>\n";
    if (index % 10 == 0)
        body += "<p>The tulip show opens in spring.</p>\n";
    return body + "</body></html>\n";
}

// A finished site of `pages` pages on a host of its own, bodies cached.
std::unique_ptr<SiteExplorer> buildSite(int pages)
{
    folder();
    const std::string host = "bench" + std::to_string(pages) + ".test";
    auto explorer = std::make_unique<SiteExplorer>();
    for (int i = 0; i < pages; ++i) {
        const URL url = urlOf(host, "/p" + std::to_string(i) + ".html");
        auto* page = new WebPage(url);
        page->state = WebPage::kDone;
        page->text = ("Page " + std::to_string(i)).c_str();
        const std::string body = bodyOf(i);
        page->size = static_cast<int>(body.size());
        for (int k = 0; k < kLinksPerPage; ++k) {
            const std::string target = "/l" + std::to_string(i) + "-" + std::to_string(k) + ".html";
            page->links.add(new WebLink(WebLink::kAnchor, urlOf(host, target), Str("link")));
        }
        if (CacheSavePage(url, Str(), Str(body.c_str())) != 0 || explorer->adoptFinishedPage(page) != 0)
            std::abort();
    }
    return explorer;
}

SiteExplorer& siteOf(int pages)
{
    static std::map<int, std::unique_ptr<SiteExplorer>> sites;
    auto& site = sites[pages];
    if (!site)
        site = buildSite(pages);
    return *site;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int runSearch(SiteExplorer& site, const FindCriteria& criteria)
{
    SiteSearch search(&site, criteria);
    if (search.start() != 0)
        std::abort();
    search.wait();
    std::vector<std::unique_ptr<WebLink>> results;
    search.takeResults(results);
    return static_cast<int>(results.size());
}

void BM_ContentSearch(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    SiteExplorer& site = siteOf(pages);
    FindCriteria criteria;
    criteria.setText("tulip", 0, 0, 1, 0, 0, 0, 0);
    int results = 0;
    for (auto _ : state)
        results = runSearch(site, criteria);
    if (results != pages / 10)
        state.SkipWithError("wrong number of results");
    state.counters["pages_per_s"]
        = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["us_per_page"] = benchmark::Counter(static_cast<double>(pages) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = peakMegabytes();
}
BENCHMARK(BM_ContentSearch)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Every link as a result, with or without the no-duplicates rule: the
// difference is the cost of the rule.
void everyLink(benchmark::State& state, int noDuplicates)
{
    const int pages = static_cast<int>(state.range(0));
    SiteExplorer& site = siteOf(pages);
    FindCriteria criteria;
    criteria.setTypeIndex(FindCriteria::kAllLinks);
    criteria.setText("", 0, 1, 0, 0, 0, noDuplicates, 0);
    int results = 0;
    for (auto _ : state)
        results = runSearch(site, criteria);
    if (results != pages * (kLinksPerPage + 1))
        state.SkipWithError("wrong number of results");
    state.counters["results"] = results;
    state.counters["us_per_result"] = benchmark::Counter(static_cast<double>(results) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = peakMegabytes();
}

void BM_EveryLinkNoDuplicates(benchmark::State& state)
{
    everyLink(state, 1);
}
void BM_EveryLinkWithDuplicates(benchmark::State& state)
{
    everyLink(state, 0);
}
BENCHMARK(BM_EveryLinkNoDuplicates)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_EveryLinkWithDuplicates)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
