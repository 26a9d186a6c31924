/*
 * Keeps one table, `kEntries`, that ties each report format's name to its `Kind` and file
 * extension. `names`, `fromName` and `fromFileName` all walk that table in order. `write` sends a
 * `Kind` to the matching report writer. The file dialog filter is a separate string listing the
 * same formats in the same order.
 */
#include "core/linkcheck/BrokenLinkFormat.h"

#include "core/linkcheck/JunitReport.h"
#include "core/linkcheck/MarkdownReport.h"
#include "core/linkcheck/SarifReport.h"

#include <algorithm>
#include <cctype>

namespace {

struct Entry {
    const char* name;
    BrokenLinkFormat::Kind kind;
    const char* extension;
};

// The order here is the order `names()` returns, and `fromFileName` takes the first entry whose
// extension matches.
const Entry kEntries[] = {
    { "text", BrokenLinkFormat::Kind::Text, ".txt" },
    { "csv", BrokenLinkFormat::Kind::Csv, ".csv" },
    { "json", BrokenLinkFormat::Kind::Json, ".json" },
    { "junit", BrokenLinkFormat::Kind::Junit, ".xml" },
    { "sarif", BrokenLinkFormat::Kind::Sarif, ".sarif" },
    { "markdown", BrokenLinkFormat::Kind::Markdown, ".md" },
};

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test keeps the offset from wrapping when the tail is longer than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::vector<std::string> BrokenLinkFormat::names()
{
    std::vector<std::string> out;
    for (const Entry& entry : kEntries)
        out.emplace_back(entry.name);
    return out;
}

bool BrokenLinkFormat::fromName(const std::string& name, Kind& kind)
{
    for (const Entry& entry : kEntries) {
        if (name == entry.name) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

BrokenLinkFormat::Kind BrokenLinkFormat::fromFileName(const std::string& path)
{
    // The name is lowercased first, so "Report.JSON" chooses `Json`. Extensions include the dot,
    // so a name such as "notes" falls through to text.
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Entry& entry : kEntries) {
        if (endsWith(lower, entry.extension))
            return entry.kind;
    }
    return Kind::Text;
}

const char* BrokenLinkFormat::saveFilter()
{
    // Written separately from `kEntries`, in the same order, with entries separated by ";;".
    return "Text File (*.txt);;CSV File (*.csv);;JSON File (*.json);;JUnit XML Report (*.xml);;"
           "SARIF Log (*.sarif);;Markdown Table (*.md)";
}

std::string BrokenLinkFormat::write(Kind kind, const std::vector<BrokenTarget>& targets)
{
    switch (kind) {
    case Kind::Csv:
        return BrokenLinkReport::csv(targets);
    case Kind::Json:
        return BrokenLinkReport::json(targets);
    case Kind::Junit:
        return JunitReport::write(targets);
    case Kind::Sarif:
        return SarifReport::write(targets);
    case Kind::Markdown:
        return MarkdownReport::write(targets);
    // Text breaks out to the shared return below, which also covers any value outside the listed
    // kinds.
    case Kind::Text:
        break;
    }
    return BrokenLinkReport::text(targets);
}
