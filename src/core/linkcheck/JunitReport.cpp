/*
 * Builds a JUnit XML report from the broken targets in one pass into a string. write() emits the
 * suite header with its counts, then testCase() adds one test case per target, and failureText()
 * fills that case's failure text with the pages that link to it. Every text that comes from a
 * target passes through xml() for escaping.
 */
#include "core/linkcheck/JunitReport.h"

#include "foundation/DataEscape.h"

namespace {

void xml(std::string& out, const std::string& text)
{
    appendXmlText(out, text.data(), text.size());
}

void failureText(std::string& out, const BrokenTarget& target)
{
    // A target with no linking page is the crawl's start page, so the failure says so instead of
    // listing links.
    if (target.links.empty()) {
        out += "No page links to it: the crawl started here.";
        return;
    }
    out += "Linked from:";
    for (const BrokenLink& link : target.links) {
        out += '\n';
        xml(out, link.from);
        out += " as &quot;";
        xml(out, link.name);
        out += "&quot;";
    }
}

void testCase(std::string& out, const BrokenTarget& target)
{
    out += "    <testcase classname=\"Broken links\" name=\"";
    xml(out, target.target);
    out += "\">\n      <failure message=\"";
    xml(out, target.status);
    out += "\" type=\"";
    xml(out, target.status);
    out += "\">";
    failureText(out, target);
    out += "</failure>\n    </testcase>\n";
}

} // namespace

std::string JunitReport::write(const std::vector<BrokenTarget>& targets)
{
    const std::string count = std::to_string(targets.size());
    // Every target is a failure, so tests and failures both equal the target count: 3 targets give
    // tests="3" failures="3".
    const std::string counts = "tests=\"" + count + "\" failures=\"" + count + "\" errors=\"0\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites name=\"Trellisway link check\" " + counts + ">\n";
    out += "  <testsuite name=\"Broken links\" " + counts + " skipped=\"0\">\n";
    for (const BrokenTarget& target : targets)
        testCase(out, target);
    out += "  </testsuite>\n</testsuites>\n";
    return out;
}
