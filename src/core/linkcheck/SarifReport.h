#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include <string>
#include <vector>

// The broken-link report as a SARIF 2.1.0 log, the static-analysis format
// that code-review tools annotate: one run of the tool "Trellisway" with the
// rule "broken-link", and a result per broken link (level "error") whose
// location is the linking page (artifactLocation.uri) and, when the link's
// line is known (BrokenLink::line), the line in that page's source
// (region.startLine). A broken target no page links to (a failed start page)
// is one result located at the target itself. Texts are JSON strings, made
// fit for display.
class SarifReport {
public:
    // The "$id" of the SARIF 2.1.0 JSON schema.
    static constexpr const char* kSchema
        = "https://raw.githubusercontent.com/oasis-tcs/sarif-spec/master/Schemata/sarif-schema-2.1.0.json";
    static constexpr const char* kRule = "broken-link";

    static std::string write(const std::vector<BrokenTarget>& targets);
};
