// Fetch agent benchmarks against a local nginx started by bench/fetch.sh,
// which passes its address in TW_BENCH_BASE:
//   FetchSize/N     one response of N MiB (linear accumulation: 32 vs 4 MiB)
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

void FetchSize(benchmark::State& state)
{
    if (base().empty()) {
        state.SkipWithError("TW_BENCH_BASE is not set (run bench/fetch.sh)");
        return;
    }
    URL url = makeURL(base() + "/big" + std::to_string(state.range(0)) + ".txt");
    FetchAgent agent;
    for (auto _ : state) {
        if (agent.fetchNow(url) != 0) {
            state.SkipWithError(static_cast<const char*>(agent.errorText));
            return;
        }
        benchmark::DoNotOptimize(agent.response.len());
        state.SetBytesProcessed(state.bytes_processed() + agent.response.len());
        agent.recycle();
    }
}
BENCHMARK(FetchSize)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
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

BENCHMARK_MAIN();
