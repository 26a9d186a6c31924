/*
 * Renders the broken targets as a Markdown table. write() prints a bold count line and the table
 * header, then row() writes one row per linking page, or one row with empty link cells for a
 * target no page links to. Every cell's text goes through cell().
 */
#include "core/linkcheck/MarkdownReport.h"

#include "foundation/DisplayText.h"

#include <cstring>

namespace {

void row(std::string& out, const BrokenTarget& target, const BrokenLink* link)
{
    out += "| " + MarkdownReport::cell(target.status) + " | " + MarkdownReport::cell(target.target) + " | ";
    if (link)
        out += MarkdownReport::cell(link->from) + " | " + MarkdownReport::cell(link->name) + " |\n";
    else
        out += " |  |\n";
}

std::string counts(const std::vector<BrokenTarget>& targets)
{
    size_t links = 0;
    for (const BrokenTarget& target : targets)
        links += target.links.size();
    // The singular is used only for exactly one: 1 target and 3 links give "1 broken target, 3
    // broken links".
    return std::to_string(targets.size()) + (targets.size() == 1 ? " broken target, " : " broken targets, ")
        + std::to_string(links) + (links == 1 ? " broken link" : " broken links");
}

} // namespace

std::string MarkdownReport::cell(const std::string& text)
{
    std::string shown;
    DisplayText::append(shown, text.data(), text.size(), DisplayText::Breaks::Space);
    std::string out;
    out.reserve(shown.size());
    for (char c : shown) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else {
            // The '\0' test is needed because strchr also finds the string's terminator, which
            // would backslash a NUL byte.
            if (c != '\0' && std::strchr("\\`*_[]|~", c))
                out += '\\';
            out += c;
        }
    }
    return out;
}

std::string MarkdownReport::write(const std::vector<BrokenTarget>& targets)
{
    // With nothing broken, the report is one sentence with no table.
    if (targets.empty())
        return "No broken links.\n";
    std::string out = "**" + counts(targets) + "**\n\n";
    out += "| Status | Target | Linked from | Link name |\n";
    out += "| --- | --- | --- | --- |\n";
    for (const BrokenTarget& target : targets) {
        if (target.links.empty())
            row(out, target, nullptr);
        for (const BrokenLink& link : target.links)
            row(out, target, &link);
    }
    return out;
}
