// Page cache costs: saving and loading at 1,000 and 10,000 entries, pure
// index lookups, and saves that evict at a size bound.
//
//   build/bench/bench_cache --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cache/Cache.h"
#include "url/URL.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh cache on a fresh folder, removed again at the end.
class BenchCache {
public:
    BenchCache(int maxBytes, int persistent)
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tw-bench-cache-XXXXXX";
        if (mkdtemp(tmpl.data()))
            m_folder = tmpl + "/";
        CacheEnd();
        CacheBegin();
        CacheConfigure(1, Str(m_folder.c_str()), maxBytes, persistent);
    }
    ~BenchCache()
    {
        // A non-persistent cache deletes its pages at the end.
        CacheConfigPersist(0);
        CacheEnd();
        if (DIR* d = opendir(m_folder.c_str())) {
            while (const dirent* e = readdir(d))
                unlink((m_folder + e->d_name).c_str());
            closedir(d);
        }
        rmdir(m_folder.c_str());
    }
    bool indexFileExists() const
    {
        struct stat st;
        return stat((m_folder + "CACHE.FAT").c_str(), &st) == 0;
    }

private:
    std::string m_folder;
};

std::vector<URL> makeUrls(int n, unsigned seed)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    std::vector<URL> urls(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string text
            = "http://bench.example/dir/page" + std::to_string(order[static_cast<size_t>(i)]) + ".html";
        urls[static_cast<size_t>(i)].setURL(Str(text.c_str()));
    }
    return urls;
}

double microsPerOp(Clock::duration d, size_t ops)
{
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(ops);
}

// CPU time of the process (user and system) in microseconds: on a busy
// machine it shows the work done better than the elapsed time.
double cpuMicros()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Saves n pages of 10 KB in random key order, then loads them in another
// random order. The index file must not be written by any save.
void BM_SaveThenLoad(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Str content(std::string(10 * 1024, 'p').c_str());
    const std::vector<URL> saveOrder = makeUrls(n, 1);
    std::vector<URL> loadOrder = saveOrder;
    std::shuffle(loadOrder.begin(), loadOrder.end(), std::mt19937(2));
    double saveMicros = 0;
    double loadMicros = 0;
    double saveCpu = 0;
    double loadCpu = 0;
    int failures = 0;
    int indexWritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<BenchCache>(1 << 30, 1);
        state.ResumeTiming();
        auto start = Clock::now();
        double cpu = cpuMicros();
        for (const URL& url : saveOrder)
            failures += CacheSavePage(url, "Mon, 01 Jan 2001 00:00:00 GMT", content);
        saveMicros = microsPerOp(Clock::now() - start, saveOrder.size());
        saveCpu = (cpuMicros() - cpu) / static_cast<double>(n);
        indexWritten = cache->indexFileExists() ? 1 : 0;
        start = Clock::now();
        cpu = cpuMicros();
        Str out;
        for (const URL& url : loadOrder)
            failures += CacheLoadPage(url, out);
        loadMicros = microsPerOp(Clock::now() - start, loadOrder.size());
        loadCpu = (cpuMicros() - cpu) / static_cast<double>(n);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["save_us"] = saveMicros;
    state.counters["load_us"] = loadMicros;
    state.counters["save_cpu_us"] = saveCpu;
    state.counters["load_cpu_us"] = loadCpu;
    state.counters["failures"] = failures;
    state.counters["index_written"] = indexWritten;
}
BENCHMARK(BM_SaveThenLoad)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Index lookups alone: the date of a cached page, in random order.
void BM_LookupDate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BenchCache cache(1 << 30, 0);
    const std::vector<URL> urls = makeUrls(n, 3);
    for (const URL& url : urls)
        CacheSavePage(url, "date", "x");
    std::vector<URL> order = urls;
    std::shuffle(order.begin(), order.end(), std::mt19937(4));
    size_t i = 0;
    Str out;
    int failures = 0;
    for (auto _ : state) {
        failures += CacheGetPageDate(order[i], out);
        if (++i == order.size())
            i = 0;
    }
    state.counters["failures"] = failures;
}
BENCHMARK(BM_LookupDate)->Arg(1000)->Arg(10000);

// 50,000 saves of new pages at a size bound, so that once the cache has
// filled every save evicts one page. The bound must hold after every save.
// Bounds ten times apart hold ten times as many entries.
void BM_SaveEvicting(benchmark::State& state)
{
    const int pageBytes = static_cast<int>(state.range(0));
    const int bound = static_cast<int>(state.range(1));
    constexpr int kSaves = 50000;
    const Str content(std::string(static_cast<size_t>(pageBytes), 'e').c_str());
    int violations = 0;
    long long entries = 0;
    double micros = 0;
    double cpuPerSave = 0;
    for (auto _ : state) {
        BenchCache cache(bound, 0);
        double cpu = 0;
        CacheState s;
        // The cache is full well before half way; the second half is timed.
        Clock::time_point start;
        for (int i = 0; i < kSaves; ++i) {
            if (i == kSaves / 2) {
                start = Clock::now();
                cpu = cpuMicros();
            }
            const std::string text
                = "http://bench.example/evict/" + std::to_string(i * 7919 % kSaves) + ".html";
            URL url;
            url.setURL(Str(text.c_str()));
            CacheSavePage(url, "", content);
            CacheGetState(s, 0);
            if (s.totalSize > bound)
                ++violations;
        }
        micros = microsPerOp(Clock::now() - start, kSaves - kSaves / 2);
        cpuPerSave = (cpuMicros() - cpu) / (kSaves - kSaves / 2);
        CacheGetState(s, 1);
        entries = static_cast<long long>(s.entries.size());
    }
    state.counters["us_per_evicting_save"] = micros;
    state.counters["cpu_us_per_evicting_save"] = cpuPerSave;
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["violations"] = violations;
}
BENCHMARK(BM_SaveEvicting)
    ->Args({ 10 * 1024, 5 << 20 })
    ->Args({ 10 * 1024, 50 << 20 })
    ->Args({ 1, 2 << 20 })
    ->Args({ 1, 20 << 20 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
