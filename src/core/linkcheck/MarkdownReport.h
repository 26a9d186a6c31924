#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include <string>
#include <vector>

// The broken-link report as a Markdown table, for a CI job's summary page: a
// line with the counts, then a row per link (status, target, linking page,
// link name), a target no page links to with empty link cells. Every text
// comes from the network, so each cell is escaped to stay one plain cell:
// no markup, link, HTML tag or table break can be written through it.
class MarkdownReport {
public:
    static std::string write(const std::vector<BrokenTarget>& targets);
    // One table cell's text: made fit for display, line breaks and tabs as
    // blanks, '&' '<' '>' as entity references and the characters that
    // start Markdown syntax ('\\' '`' '*' '_' '[' ']' '|' '~') backslashed.
    static std::string cell(const std::string& text);
};
