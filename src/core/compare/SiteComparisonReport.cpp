/*
 * Turns a SiteComparison into three documents: plain text grouped under headings, a JSON object,
 * and CSV rows. The text walks the kinds in enum order with a single cursor over the changes,
 * which works because SiteComparison sorts by kind first. JSON and CSV write every change with all
 * four texts, empty ones included, labelled by the kind's key.
 */
#include "core/compare/SiteComparisonReport.h"

#include "foundation/DataEscape.h"
#include "foundation/DisplayText.h"

namespace {

void textField(std::string& out, const std::string& text)
{
    DisplayText::append(out, text.data(), text.size(), DisplayText::Breaks::Space);
}

void textLine(std::string& out, const SiteChange& change)
{
    out += '\t';
    textField(out, change.address);
    // Added and removed pages show one text, the title, taken from `after` or `before`
    // respectively.
    if (change.kind == SiteChange::kAdded || change.kind == SiteChange::kRemoved) {
        out += '\t';
        textField(out, change.kind == SiteChange::kAdded ? change.after : change.before);
        out += '\n';
        return;
    }
    // Only link changes have a linking page, so page lines have one column fewer.
    if (change.isLink()) {
        out += '\t';
        textField(out, change.from);
    }
    out += '\t';
    textField(out, change.before);
    out += '\t';
    textField(out, change.after);
    out += '\n';
}

void jsonMember(std::string& out, const char* name, const std::string& text)
{
    out.append(1, '"').append(name).append("\":");
    appendJsonString(out, text.data(), text.size());
}

void csvField(std::string& out, const std::string& text)
{
    appendCsvField(out, text.data(), text.size());
}

} // namespace

std::string SiteComparisonReport::text(const SiteComparison& comparison)
{
    std::string out;
    // A cursor into the sorted changes: each kind's loop stops at the first change of a later
    // kind, and the next kind resumes from there.
    size_t next = 0;
    const std::vector<SiteChange>& changes = comparison.changes();
    for (int kind = 0; kind < SiteChange::kKindCount; ++kind) {
        const auto which = static_cast<SiteChange::Kind>(kind);
        out.append(SiteComparison::heading(which))
            .append(": ")
            .append(std::to_string(comparison.count(which)));
        out += '\n';
        for (; next < changes.size() && changes[next].kind == which; ++next)
            textLine(out, changes[next]);
    }
    // E.g. two status changes and one added page end with "3 differences".
    return out + summary(comparison) + "\n";
}

std::string SiteComparisonReport::summary(const SiteComparison& comparison)
{
    const int total = comparison.total();
    if (total == 0)
        return "No differences";
    // Exactly one difference takes the singular: "1 difference".
    return std::to_string(total) + (total == 1 ? " difference" : " differences");
}

std::string SiteComparisonReport::json(const SiteComparison& comparison)
{
    std::string out = "{\"total\":" + std::to_string(comparison.total()) + ",\"counts\":{";
    for (int kind = 0; kind < SiteChange::kKindCount; ++kind) {
        const auto which = static_cast<SiteChange::Kind>(kind);
        // Every key but the first gets a comma before it.
        out.append(kind > 0 ? ",\"" : "\"").append(SiteComparison::key(which)).append("\":");
        out += std::to_string(comparison.count(which));
    }
    out += "},\"changes\":[";
    const std::vector<SiteChange>& changes = comparison.changes();
    for (size_t i = 0; i < changes.size(); ++i) {
        // Each change object starts on its own line, so the array can be read line by line.
        out += i > 0 ? ",\n{" : "\n{";
        // Kind keys are fixed identifiers written without escaping; every text goes through
        // jsonMember's escaping.
        out.append("\"change\":\"").append(SiteComparison::key(changes[i].kind)).append("\",");
        jsonMember(out, "address", changes[i].address);
        out += ',';
        jsonMember(out, "from", changes[i].from);
        out += ',';
        jsonMember(out, "before", changes[i].before);
        out += ',';
        jsonMember(out, "after", changes[i].after);
        out += '}';
    }
    out += "\n]}\n";
    return out;
}

std::string SiteComparisonReport::csv(const SiteComparison& comparison)
{
    // The header names the five columns, which each row fills in the same order.
    std::string out = "\xEF\xBB\xBF"
                      "change,address,from,before,after\r\n";
    for (const SiteChange& change : comparison.changes()) {
        // The key needs no quoting; the texts go through the CSV escaping.
        out.append(SiteComparison::key(change.kind)).append(",");
        csvField(out, change.address);
        out += ',';
        csvField(out, change.from);
        out += ',';
        csvField(out, change.before);
        out += ',';
        csvField(out, change.after);
        out += "\r\n";
    }
    return out;
}
