// Cost of building a long Str by appending pieces of various sizes (as the
// HTTP reader and the cache do), side by side with std::string and with a
// buffer that follows the same exact-size growth but always moves to a fresh
// allocation (allocate, zero, copy, free) instead of resizing in place.

#include "foundation/Str.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kTotal = 4 << 20;

// Exact growth to the need rounded up to 8, always into a new block.
struct FreshCopyBuffer {
    char* data = nullptr;
    int len = 0;
    int cap = 0;
    ~FreshCopyBuffer() { std::free(data); }
    void append(const char* s, int n)
    {
        const int need = len + n + 1;
        if (need > cap) {
            const int ncap = (need + 7) & ~7;
            char* p = static_cast<char*>(std::calloc(ncap, 1));
            if (data)
                std::memcpy(p, data, len);
            std::free(data);
            data = p;
            cap = ncap;
        }
        std::memcpy(data + len, s, n);
        len += n;
        data[len] = 0;
    }
};

std::string piece(int n)
{
    return std::string(static_cast<size_t>(n), 'x');
}

void BM_StrAppend(benchmark::State& state)
{
    const std::string p = piece(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Str s;
        for (int done = 0; done < kTotal; done += static_cast<int>(p.size()))
            s.cat(p.c_str());
        benchmark::DoNotOptimize(s.len());
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_FreshCopyAppend(benchmark::State& state)
{
    const std::string p = piece(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FreshCopyBuffer b;
        for (int done = 0; done < kTotal; done += static_cast<int>(p.size()))
            b.append(p.c_str(), static_cast<int>(p.size()));
        benchmark::DoNotOptimize(b.len);
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_StdStringAppend(benchmark::State& state)
{
    const std::string p = piece(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string s;
        for (int done = 0; done < kTotal; done += static_cast<int>(p.size()))
            s.append(p);
        benchmark::DoNotOptimize(s.size());
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

} // namespace

BENCHMARK(BM_StrAppend)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshCopyAppend)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppend)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
