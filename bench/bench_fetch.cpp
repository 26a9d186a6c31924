// Fetch agent benchmarks against a local nginx started by bench/fetch.sh,
// which passes its address in TW_BENCH_BASE:
//   FetchScaling    responses of 4 and 32 MiB, alternating (linear accumulation)
//   FetchPages      2,000 small pages by 4 threaded agents (pages per second)
//   StopLatency     requestStop() ending a blocked receive, median of 20
#include "platform/Socket.h"
#include "platform/WorkSignal.h"
#include "retrieval/AgentManager.h"
#include "retrieval/FetchAgent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string base()
{
    const char* value = std::getenv("TW_BENCH_BASE");
    return value ? value : "";
}

URL makeURL(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

// Fetches of 4 MiB and 32 MiB alternate, so a change in the machine's load
// affects both sizes alike; the medians of 15 rounds are compared.
void FetchScaling(benchmark::State& state)
{
    if (base().empty()) {
        state.SkipWithError("TW_BENCH_BASE is not set (run bench/fetch.sh)");
        return;
    }
    const URL small = makeURL(base() + "/big4.txt");
    const URL large = makeURL(base() + "/big32.txt");
    FetchAgent agent;
    auto timeOne = [&agent](const URL& url, double& ms) {
        auto start = std::chrono::steady_clock::now();
        int result = agent.fetchNow(url);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        agent.recycle();
        return result == 0;
    };
    std::vector<double> smallMs, largeMs;
    for (auto _ : state) {
        for (int round = 0; round < 15; ++round) {
            double a, b;
            if (!timeOne(small, a) || !timeOne(large, b)) {
                state.SkipWithError("fetch failed");
                return;
            }
            smallMs.push_back(a);
            largeMs.push_back(b);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_4MiB_ms"] = median(smallMs);
    state.counters["median_32MiB_ms"] = median(largeMs);
    state.counters["ratio"] = median(largeMs) / median(smallMs);
}
BENCHMARK(FetchScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

void FetchPages(benchmark::State& state)
{
    if (base().empty()) {
        state.SkipWithError("TW_BENCH_BASE is not set (run bench/fetch.sh)");
        return;
    }
    const int pages = 2000;
    std::vector<URL> urls;
    for (int i = 0; i < pages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/p%04d.html", i);
        urls.push_back(makeURL(base() + name));
    }
    for (auto _ : state) {
        AgentManager manager;
        manager.configure(0, 4);
        int next = 0;
        int delivered = 0;
        while (delivered < pages) {
            bool worked = false;
            if (manager.pump()) {
                ++delivered;
                worked = true;
            }
            if (next < pages) {
                if (FetchAgent* agent = manager.acquireBackground()) {
                    agent->startFetch(urls[next++], nullptr);
                    worked = true;
                }
            }
            if (!worked)
                WorkSignal::wait(10);
        }
    }
    state.counters["pages_per_s"]
        = benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(FetchPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void StopLatency(benchmark::State& state)
{
    // A listener that never accepts: connections complete in the backlog and
    // every receive blocks.
    Socket listener;
    if (!listener.listen(htonl(INADDR_LOOPBACK), 0, 64)) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    URL url = makeURL("http://127.0.0.1:" + std::to_string(listener.localPort()) + "/a.html");
    std::vector<double> latencies;
    for (auto _ : state) {
        latencies.clear();
        for (int round = 0; round < 20; ++round) {
            FetchAgent agent;
            agent.startFetch(url, nullptr);
            for (int i = 0; i < 1000 && std::string(agent.statusMessage()) != "receiving data from host"; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto start = std::chrono::steady_clock::now();
            agent.requestStop();
            agent.waitForThread();
            auto end = std::chrono::steady_clock::now();
            latencies.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = (latencies[9] + latencies[10]) / 2;
    state.counters["max_ms"] = latencies.back();
}
BENCHMARK(StopLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // glibc's mmap threshold adapts upwards to 32 MiB after the first frees,
    // so a 4 MiB response would reuse warm heap pages while a 32 MiB one
    // always gets fresh pages. A fixed threshold gives both sizes fresh pages,
    // as a crawl that keeps fetching new pages sees them.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
