// Throughput of the implode codec in memory, with the compressed size of the
// text sample as a counter.
//
// The sample is the file named by TW_IMPLODE_SAMPLE, else it is made here the
// way bench/make_implode_sample.sh makes it: the copyright files under
// /usr/share/doc in byte order of their paths, concatenated, first 1 MiB.
// The speed runs use the sample repeated to 16 MiB; bench/implode.sh measures
// the same through the twpack tool, with memory use.
#include "foundation/ImplodeCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr size_t kSampleSize = 1 << 20;

Bytes readFile(const std::string& path, size_t limit)
{
    std::ifstream f(path, std::ios::binary);
    // The whole file is read before it is cut to `limit`. A file that cannot be opened gives an
    // empty vector rather than an error.
    Bytes b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() > limit) {
        b.resize(limit);
    }
    return b;
}

Bytes makeSample()
{
    if (const char* path = std::getenv("TW_IMPLODE_SAMPLE")) {
        return readFile(path, kSampleSize);
    }
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code forms turn a missing or unreadable /usr/share/doc into an end iterator, so
    // the loop stops and the sample can come out empty.
    for (fs::recursive_directory_iterator it("/usr/share/doc", ec), end; it != end; it.increment(ec)) {
        if (it->path().filename() == "copyright" && fs::is_regular_file(it->symlink_status())) {
            files.push_back(it->path().string());
        }
    }
    // Sorting the paths by bytes fixes the order of concatenation, so the same system always
    // yields the same sample.
    std::sort(files.begin(), files.end());
    Bytes sample;
    for (const std::string& f : files) {
        // Each read is limited to what is still missing, so the sample never passes kSampleSize,
        // and the loop stops once it is full.
        Bytes b = readFile(f, kSampleSize - sample.size());
        sample.insert(sample.end(), b.begin(), b.end());
        if (sample.size() >= kSampleSize) {
            break;
        }
    }
    return sample;
}

const Bytes& sample()
{
    static const Bytes s = makeSample();
    return s;
}

const Bytes& sample16()
{
    static const Bytes s = [] {
        Bytes b;
        // The empty check keeps the loop from running forever when no sample was found. A 700 KiB
        // sample takes 24 copies, about 16.4 MiB, before the resize below cuts it to exactly 16
        // MiB.
        while (!sample().empty() && b.size() < (16u << 20)) {
            b.insert(b.end(), sample().begin(), sample().end());
        }
        b.resize(std::min(b.size(), size_t(16) << 20));
        return b;
    }();
    return s;
}

void BM_ImplodeSample16(benchmark::State& state)
{
    const Bytes& in = sample16();
    Bytes out;
    out.reserve(in.size());
    for (auto _ : state) {
        if (implodeBytes(in.data(), in.size(), out) != kImplodeOk) {
            state.SkipWithError("implode failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The throughput counts the uncompressed input bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    Bytes packed;
    // The ratio is computed once, outside the timed loop, on the 1 MiB sample. For example, 300
    // KiB packed from 1 MiB gives about 29.3.
    implodeBytes(sample().data(), sample().size(), packed);
    state.counters["ratio_pct_1MiB"] = sample().empty() ? 0.0 : 100.0 * packed.size() / sample().size();
}
BENCHMARK(BM_ImplodeSample16)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExplodeSample16(benchmark::State& state)
{
    const Bytes& in = sample16();
    Bytes packed;
    // Compression happens once, untimed. Only the explode calls in the loop are measured.
    implodeBytes(in.data(), in.size(), packed);
    Bytes out;
    out.reserve(in.size());
    for (auto _ : state) {
        if (explodeBytes(packed.data(), packed.size(), out, in.size()) != kImplodeOk) {
            state.SkipWithError("explode failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_ExplodeSample16)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImplodeRandom(benchmark::State& state)
{
    Bytes in(4u << 20);
    // A fixed seed gives the same random input on every run.
    std::mt19937 gen(1);
    for (auto& c : in) {
        c = static_cast<unsigned char>(gen());
    }
    Bytes out;
    for (auto _ : state) {
        implodeBytes(in.data(), in.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    // This is the size change as a percentage of the input. A 4 MiB input that packs to 4.2 MiB
    // reports 5.
    state.counters["growth_pct"] = 100.0 * (double(out.size()) - double(in.size())) / double(in.size());
}
BENCHMARK(BM_ImplodeRandom)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
