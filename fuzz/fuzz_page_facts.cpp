// Feeds arbitrary bytes to the reader of the page facts file kept beside a
// site map. What it reads, written again and read again, must give the same
// facts: nothing read can be lost or changed by the writer's escaping.
#include "site/PageFactsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const size_t tab = content.find('\t');
    const size_t end = content.find('\n');
    const std::string stamp(
        tab < end && end != std::string_view::npos ? content.substr(tab + 1, end - tab - 1) : "");
    const PageFactsFile::Facts facts = PageFactsFile::read(content, stamp);
    // The stamp is compared unescaped (ours never holds a backslash), and a
    // line near the length limit may grow past it when written escaped.
    if (stamp.find('\\') != std::string::npos || size > PageFactsFile::kMaxLineLength / 2)
        return 0;
    const std::vector<PageFactsFile::Entry> pages(facts.begin(), facts.end());
    const PageFactsFile::Facts again = PageFactsFile::read(PageFactsFile::write(pages, stamp), stamp);
    if (again != facts)
        abort();
    return 0;
}
