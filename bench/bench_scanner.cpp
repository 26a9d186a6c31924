// Throughput, linearity and allocation of the page scanner.
//
// The page mix comes from the directory named by TW_SCANNER_MIX (every file
// in it is one page; bench/run_scanner_bench.sh builds one from the HTML
// under /usr/share/doc plus generated link-heavy pages), else from a small
// generated mix. With TW_HAVE_GUMBO the same bytes are also parsed by a full
// HTML5 parser, side by side in the same run.
#include "foundation/PtrList.h"
#include "foundation/Str.h"
#include "site/HtmlScanner.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <benchmark/benchmark.h>

#ifdef TW_HAVE_GUMBO
#include <gumbo.h>
#endif

#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Allocation accounting: every malloc-family call of the process goes through
// these, so a scan's peak and retained heap can be measured exactly. They only
// count while g_counting is set, so the timed runs pay almost nothing.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> g_counting { false };
std::atomic<long long> g_current { 0 };
std::atomic<long long> g_peak { 0 };

inline bool counting()
{
    return g_counting.load(std::memory_order_relaxed);
}

void track(long long delta)
{
    const long long now = g_current.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}
} // namespace

extern "C" {
void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    if (p && counting())
        track(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    if (p && counting())
        track(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void* realloc(void* old, size_t n)
{
    if (!counting())
        return __libc_realloc(old, n);
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p)
        track(static_cast<long long>(malloc_usable_size(p)) - before);
    else if (n == 0 && old)
        track(-before);
    return p;
}

void free(void* p)
{
    if (p && counting())
        track(-static_cast<long long>(malloc_usable_size(p)));
    __libc_free(p);
}
}

namespace {

URL pageUrl()
{
    URL url;
    url.setURL(Str("http://bench.example/docs/index.html"));
    return url;
}

std::string generatedLinkPage(int seed, int links)
{
    std::ostringstream out;
    out << "<html><head><title>Index " << seed << "</title></head><body>\n<ul>\n";
    for (int i = 0; i < links; i++) {
        switch (i % 6) {
        case 0:
            out << "<li><a href=\"section" << i << "/page" << seed << ".html\">Section " << i
                << " page</a>\n";
            break;
        case 1:
            out << "<li><a href=\"../other/doc" << i << ".htm#part\"><b>Document</b> " << i << "</a>\n";
            break;
        case 2:
            out << "<li><img src=\"img/pic" << i << ".gif\" alt=\"Picture " << i
                << "\" width=10 height=10>\n";
            break;
        case 3:
            out << "<li><a href=\"http://www.example.org/a/b/" << i << ".pdf\">PDF &amp; more</a>\n";
            break;
        case 4:
            out << "<li><a href=\"mailto:user" << i << "@example.org\">Mail " << i << "</a> text text text\n";
            break;
        default:
            out << "<li><p class=\"note\">Plain paragraph " << i << " with <em>some</em> words</p>\n";
            break;
        }
    }
    out << "</ul></body></html>\n";
    return out.str();
}

struct Mix {
    std::vector<std::string> pages;
    size_t bytes = 0;
};

const Mix& mix()
{
    static const Mix loaded = [] {
        Mix m;
        if (const char* dir = std::getenv("TW_SCANNER_MIX")) {
            std::vector<std::string> names;
            if (DIR* d = opendir(dir)) {
                while (dirent* e = readdir(d)) {
                    if (e->d_name[0] != '.')
                        names.push_back(std::string(dir) + "/" + e->d_name);
                }
                closedir(d);
            }
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) {
                std::ifstream in(name, std::ios::binary);
                std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                page.erase(std::find(page.begin(), page.end(), '\0'), page.end()); // a Str ends at NUL
                if (!page.empty())
                    m.pages.push_back(std::move(page));
            }
        }
        if (m.pages.empty()) {
            for (int i = 0; i < 40; i++)
                m.pages.push_back(generatedLinkPage(i, 50 + 20 * i));
        }
        for (const std::string& page : m.pages)
            m.bytes += page.size();
        return m;
    }();
    return loaded;
}

void scanOnce(const Str& text, const URL& url, PtrList& links)
{
    Str title;
    Str labels;
    // As the crawl scans: the canonical link and robots meta read too.
    HeadDirectives directives;
    HtmlScanner::scanPage(text, url, title, links, labels, URL::kDirectoryRule, &directives);
    benchmark::DoNotOptimize(title);
    benchmark::DoNotOptimize(directives);
}

void deleteLinks(PtrList& links)
{
    for (int i = 0; i < links.len(); i++)
        delete static_cast<WebLink*>(links.get(i));
    links.clear();
}

// FNV-1a over bytes, continuing from `hash`.
uint32_t fnv(uint32_t hash, const char* text, size_t n)
{
    for (size_t i = 0; i < n; i++)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

// A checksum of everything the scanner found on the pages: title, labels
// and, per link, its type, address and name, in order. Two builds that scan
// alike report the same value.
uint32_t scanChecksum(const std::vector<Str>& texts)
{
    const URL url = pageUrl();
    uint32_t hash = 2166136261u;
    for (const Str& text : texts) {
        PtrList links;
        Str title;
        Str labels;
        HtmlScanner::scanPage(text, url, title, links, labels);
        hash = fnv(hash, static_cast<const char*>(title), static_cast<size_t>(title.len()) + 1);
        hash = fnv(hash, static_cast<const char*>(labels), static_cast<size_t>(labels.len()) + 1);
        for (int i = 0; i < links.len(); i++) {
            const WebLink* link = static_cast<const WebLink*>(links.get(i));
            Str address;
            link->url.getURLString(address, 1);
            const std::string type = std::to_string(link->type);
            hash = fnv(hash, type.c_str(), type.size() + 1);
            hash = fnv(hash, static_cast<const char*>(address), static_cast<size_t>(address.len()) + 1);
            const char* name = link->name.c_str();
            hash = fnv(hash, name, std::strlen(name) + 1);
        }
        deleteLinks(links);
    }
    return hash;
}

// The most heap one scan takes beyond what its links keep, per byte of its
// page; and the heap its links keep.
void measureAllocation(benchmark::State& state, const std::vector<Str>& texts)
{
    const URL url = pageUrl();
    double transient = 0;
    long long retained = 0;
    int links = 0;
    for (const Str& text : texts) {
        PtrList list;
        g_counting.store(true);
        const long long base = g_current.load();
        g_peak.store(base);
        scanOnce(text, url, list);
        const long long after = g_current.load();
        g_counting.store(false);
        // Small pages are measured against 16 KiB, so that fixed costs do
        // not pass for a multiple of their size.
        const double size = std::max(text.len(), 16384);
        transient = std::max(transient, static_cast<double>(g_peak.load() - after) / size);
        retained += after - base;
        links += list.len();
        deleteLinks(list);
    }
    state.counters["transient_per_page_byte"] = transient;
    state.counters["links"] = links;
    state.counters["retained_per_link"] = links ? static_cast<double>(retained) / links : 0.0;
}

void BM_ScanMix(benchmark::State& state)
{
    const Mix& m = mix();
    std::vector<Str> texts;
    for (const std::string& page : m.pages)
        texts.emplace_back(page.c_str());
    const URL url = pageUrl();
    PtrList links;
    for (auto _ : state) {
        for (const Str& text : texts) {
            scanOnce(text, url, links);
            deleteLinks(links);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.bytes));
    state.counters["pages"] = static_cast<double>(m.pages.size());
    state.counters["checksum"] = static_cast<double>(scanChecksum(texts));
    measureAllocation(state, texts);
}
BENCHMARK(BM_ScanMix)->Unit(benchmark::kMillisecond);

// The same pages served as windows-1252 (a response head declaring it), so
// every page is converted to UTF-8 before it is scanned.
void BM_ScanMix1252(benchmark::State& state)
{
    const Mix& m = mix();
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=windows-1252\r\n\r\n";
    std::vector<Str> texts;
    size_t bytes = 0;
    for (const std::string& page : m.pages) {
        texts.emplace_back((head + page).c_str());
        bytes += head.size() + page.size();
    }
    const URL url = pageUrl();
    PtrList links;
    for (auto _ : state) {
        for (const Str& text : texts) {
            scanOnce(text, url, links);
            deleteLinks(links);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ScanMix1252)->Unit(benchmark::kMillisecond);

#ifdef TW_HAVE_GUMBO
void BM_GumboMix(benchmark::State& state)
{
    const Mix& m = mix();
    for (auto _ : state) {
        for (const std::string& page : m.pages) {
            GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
            benchmark::DoNotOptimize(output->root);
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.bytes));
}
BENCHMARK(BM_GumboMix)->Unit(benchmark::kMillisecond);
#endif

// Pages of one shape, made to a size in bytes. The first four are pages the
// scanner must handle in linear time; the last three are hostile input, there
// to show that no pass turns quadratic.
enum Shape {
    kMixShape, // the page mix, concatenated
    kLinkHeavy, // nothing but links
    kLongAnchor, // one anchor around the whole page
    kManyAttributes, // tags of 5,000 attributes each
    kOneGiantTag, // one tag of attributes filling the page
    kUnterminatedComments,
    kLongAttribute, // 1 MiB attribute values
    kShapeCount
};
const char* const kShapeNames[] = { "mix", "link_heavy", "long_anchor", "many_attributes", "one_giant_tag",
    "unterminated_comments", "long_attribute" };

std::string manyAttributes(int count)
{
    std::string tag = "<a";
    for (int i = 0; i < count; i++)
        tag += " data-a" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
    return tag;
}

std::string makePage(int shape, size_t size)
{
    std::string page;
    page.reserve(size + (2u << 20));
    switch (shape) {
    case kMixShape:
        while (page.size() < size) {
            for (const std::string& p : mix().pages) {
                page += p;
                if (page.size() >= size)
                    break;
            }
        }
        break;
    case kLinkHeavy:
        for (int i = 0; page.size() < size; i++)
            page += "<a href=\"d" + std::to_string(i % 97) + "/p" + std::to_string(i) + ".html\">Link "
                + std::to_string(i) + "</a>\n";
        break;
    case kLongAnchor:
        page = "<title>Long</title><a href=\"long.html\">";
        while (page.size() < size)
            page += "word <b>bold</b> <br> &amp; text\n";
        page += "</a>";
        break;
    case kManyAttributes: {
        const std::string tag = manyAttributes(5000);
        for (int i = 0; page.size() < size; i++)
            page += tag + " href=\"p" + std::to_string(i) + ".html\">page " + std::to_string(i) + "</a>\n";
        break;
    }
    case kOneGiantTag:
        page = "<a";
        for (int i = 0; page.size() < size; i++)
            page += " data-a" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
        page += " href=\"last.html\">last</a>";
        break;
    case kUnterminatedComments:
        while (page.size() < size)
            page += "<!-- open <a href='q>x";
        break;
    case kLongAttribute:
        while (page.size() < size) {
            page += "<img alt=\"";
            page.append(1u << 20, 'a');
            page += "\" src=\"x.gif\"><a href=\"";
            page.append(1u << 16, 'b');
            page += ".html\">x</a>\n";
        }
        break;
    }
    return page;
}

// Pushes the page out of the processor caches, as a page that has just
// arrived would be, so that a 2 MiB page is not scanned from a cache that a
// 20 MiB page cannot fit.
void evictCaches()
{
    static std::vector<char> junk(64 << 20);
    static char round = 0;
    round++;
    for (size_t i = 0; i < junk.size(); i += 64)
        junk[i] = round;
    benchmark::DoNotOptimize(junk.data());
}

void BM_ScanShape(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const size_t size = static_cast<size_t>(state.range(1)) << 20;
    const std::string page = makePage(shape, size);
    const std::vector<Str> texts { Str(page.c_str()) };
    const URL url = pageUrl();
    PtrList links;
    for (auto _ : state) {
        state.PauseTiming();
        evictCaches();
        state.ResumeTiming();
        scanOnce(texts[0], url, links);
        deleteLinks(links);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.SetLabel(kShapeNames[shape]);
    measureAllocation(state, texts);
}
BENCHMARK(BM_ScanShape)
    ->ArgsProduct({ benchmark::CreateDenseRange(0, kShapeCount - 1, 1), { 2, 20 } })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
