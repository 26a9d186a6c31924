#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rules of a robots.txt file (RFC 9309) that apply to one crawler: the
// Allow and Disallow patterns of the groups for its product token (or, when
// no group names it, of the groups for "*"), and their Crawl-delay.
//
// The reader takes any bytes: it reads at most kMaxBytes of them, skips
// lines longer than kMaxLineLength, and what it keeps never exceeds what it
// read. Matching a path costs at most the product of the path's length and
// the rules' length: patterns are matched segment by segment between their
// wildcards, without backtracking.
class RobotsRules {
public:
    // RFC 9309, 2.5: a crawler must read at least the first 500 KiB.
    static constexpr size_t kMaxBytes = 500 * 1024;
    static constexpr size_t kMaxLineLength = 8192;
    // Longest Crawl-delay honoured; larger values are taken as this.
    static constexpr double kMaxCrawlDelay = 60.0;

    // No rules: every path is allowed.
    RobotsRules() = default;
    // Every path but /robots.txt is disallowed, as for a robots.txt that
    // could not be reached (RFC 9309, 2.3.1.4).
    static RobotsRules disallowAll();

    // Reads a robots.txt body for the crawler named `productToken`
    // (compared without regard to case). Any rules held before are dropped.
    void parse(std::string_view text, std::string_view productToken);

    // Whether the crawler may fetch `pathAndQuery` (the request target, "/"
    // and what follows). The longest matching pattern decides; Allow wins
    // over a Disallow of the same length; no match allows.
    bool allows(std::string_view pathAndQuery) const;

    // Seconds to leave between requests to the host; 0 when none was given.
    double crawlDelay() const { return m_crawlDelay; }
    size_t ruleCount() const { return m_rules.size(); }

    // A path or pattern in the form paths are compared in (RFC 9309, 2.2.2):
    // octets outside US-ASCII and controls percent-encoded, escapes of
    // unreserved characters decoded, other escapes kept with upper-case hex.
    static std::string normalise(std::string_view path);

private:
    struct Rule {
        std::string pattern; // normalised, without a final '$'
        bool allow = false;
        bool anchored = false; // the pattern ended in '$'
    };
    class Reader;

    static bool matches(const Rule& rule, std::string_view path);

    std::vector<Rule> m_rules;
    double m_crawlDelay = 0;
};
