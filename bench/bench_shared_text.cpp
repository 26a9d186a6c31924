// Making shared texts: the cost per text when most are new (file names and
// link names of a large site: each repeats a few times) and when they repeat
// (hosts, folders), against copying a Str as addresses did before.
#include "foundation/SharedText.h"
#include "foundation/Str.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<Str> makeTexts(int distinct)
{
    std::vector<Str> texts;
    char buffer[96];
    for (int i = 0; i < distinct; ++i) {
        std::snprintf(buffer, sizeof buffer, "descriptor-collector-objects-and-functions-%05d.html", i);
        texts.emplace_back(buffer);
    }
    return texts;
}

// Each text is held by `repeats` handles at once, as a file name is by every
// link to its page: Held is SharedText, or Str as addresses kept them before.
template <class Held> void holdTexts(benchmark::State& state)
{
    const int distinct = static_cast<int>(state.range(0));
    const int repeats = 4;
    std::vector<Str> texts = makeTexts(distinct);
    for (auto _ : state) {
        std::vector<Held> held;
        held.reserve(static_cast<size_t>(distinct) * repeats);
        for (int r = 0; r < repeats; ++r) {
            for (int i = 0; i < distinct; ++i)
                held.emplace_back(texts[static_cast<size_t>((i * 7919 + r) % distinct)]);
        }
        benchmark::DoNotOptimize(held.data());
    }
    state.SetItemsProcessed(state.iterations() * distinct * repeats);
}

void BM_SharedTextMake(benchmark::State& state)
{
    holdTexts<SharedText>(state);
}

void BM_StrCopy(benchmark::State& state)
{
    holdTexts<Str>(state);
}

} // namespace

BENCHMARK(BM_SharedTextMake)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrCopy)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
