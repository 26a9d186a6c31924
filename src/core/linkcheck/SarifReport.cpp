/*
 * Builds a SARIF log by appending text. write() emits the fixed header with its single rule.
 * results() turns each target into one result per linking page, or into one result for a start
 * page, and result() writes each entry with its location.
 */
#include "core/linkcheck/SarifReport.h"

#include "foundation/DataEscape.h"

namespace {

void json(std::string& out, const std::string& text)
{
    appendJsonString(out, text.data(), text.size());
}

void location(std::string& out, const std::string& uri, int line)
{
    out += "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
    json(out, uri);
    out += '}';
    if (line > 0)
        out += ",\"region\":{\"startLine\":" + std::to_string(line) + '}';
    out += "}}]";
}

void result(std::string& out, const std::string& message, const std::string& uri, int line)
{
    // The first result directly follows the opening "[" of results and gets no comma; later
    // results follow a '}' and get one.
    out += out.back() == '[' ? "\n" : ",\n";
    out += "        {\"ruleId\":\"";
    out += SarifReport::kRule;
    out += "\",\"ruleIndex\":0,\"level\":\"error\",\"message\":{\"text\":";
    json(out, message);
    out += "},";
    location(out, uri, line);
    out += '}';
}

void results(std::string& out, const BrokenTarget& target)
{
    if (target.links.empty())
        result(out, "The start page " + target.target + " failed: " + target.status, target.target, 0);
    for (const BrokenLink& link : target.links)
        result(out, "Broken link \"" + link.name + "\" to " + target.target + ": " + target.status, link.from,
            link.line);
}

} // namespace

std::string SarifReport::write(const std::vector<BrokenTarget>& targets)
{
    std::string out = "{\n  \"$schema\": \"";
    out += kSchema;
    out += "\",\n  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
           "      \"tool\": {\"driver\": {\"name\": \"Trellisway\", \"rules\": [{\"id\": \"";
    out += kRule;
    out += "\", \"name\": \"BrokenLink\", \"shortDescription\": {\"text\": \"A link leads to an address "
           "that failed or answered with an error status.\"}, \"defaultConfiguration\": {\"level\": "
           "\"error\"}}]}},\n      \"results\": [";
    for (const BrokenTarget& target : targets)
        results(out, target);
    // An empty result list closes right after its "[", giving "results": [].
    out += targets.empty() ? "]\n" : "\n      ]\n";
    out += "    }\n  ]\n}\n";
    return out;
}
