#include "site/RobotsRules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The byte that the escape "%XY" at path[at] stands for; -1 when no escape
// starts there.
int escapedByte(std::string_view path, size_t at)
{
    if (at + 2 >= path.size() || !std::isxdigit(static_cast<unsigned char>(path[at + 1]))
        || !std::isxdigit(static_cast<unsigned char>(path[at + 2])))
        return -1;
    const char digits[3] = { path[at + 1], path[at + 2], '\0' };
    return static_cast<int>(std::strtol(digits, nullptr, 16));
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

void appendEscape(std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
}

// The product token at the start of a User-agent value (RFC 9309, 2.2.1:
// letters, "_" and "-"), so that "Trellisway/2.0" names "Trellisway".
std::string_view productTokenOf(std::string_view value)
{
    size_t end = 0;
    while (end < value.size()) {
        char c = value[end];
        bool tokenChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        if (!tokenChar)
            break;
        ++end;
    }
    return value.substr(0, end);
}

// A Crawl-delay value: decimal seconds, possibly with a fraction. -1 when
// the value is not such a number.
double parseDelay(std::string_view value)
{
    double seconds = 0;
    double scale = 0;
    bool digits = false;
    for (char c : value) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) {
                seconds = std::min(seconds * 10 + (c - '0'), 1e9);
            } else {
                scale /= 10;
                seconds += (c - '0') * scale;
            }
        } else {
            return -1;
        }
    }
    return digits ? std::min(seconds, RobotsRules::kMaxCrawlDelay) : -1;
}

} // namespace

// The state of one reading: which group the lines belong to, and the rules
// and delay gathered for the crawler's own groups and for "*".
class RobotsRules::Reader {
public:
    explicit Reader(std::string_view productToken)
        : m_token(productToken)
    {
    }

    void line(std::string_view text)
    {
        size_t hash = text.find('#');
        if (hash != std::string_view::npos)
            text = text.substr(0, hash);
        size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return;
        std::string_view key = trimmed(text.substr(0, colon));
        std::string_view value = trimmed(text.substr(colon + 1));
        if (equalsIgnoringCase(key, "user-agent"))
            userAgent(value);
        else if (equalsIgnoringCase(key, "allow"))
            rule(value, true);
        else if (equalsIgnoringCase(key, "disallow"))
            rule(value, false);
        else if (equalsIgnoringCase(key, "crawl-delay"))
            delay(value);
        // Other records (Sitemap, unknown ones) belong to no group.
    }

    // The rules of the crawler's own groups when there are any, else those
    // of the "*" groups (RFC 9309, 2.2.1).
    void finish(std::vector<Rule>& rules, double& crawlDelay)
    {
        Set& chosen = m_own.named ? m_own : m_anyone;
        rules = std::move(chosen.rules);
        crawlDelay = chosen.delay > 0 ? chosen.delay : 0;
    }

private:
    struct Set {
        bool named = false; // some group names this set's agent
        std::vector<Rule> rules;
        double delay = -1;
    };

    // A User-agent line starts a new group unless it follows another one.
    void userAgent(std::string_view value)
    {
        if (!m_inAgentLines) {
            m_forOwn = false;
            m_forAnyone = false;
            m_inAgentLines = true;
        }
        if (value == "*") {
            m_forAnyone = true;
            m_anyone.named = true;
        } else if (equalsIgnoringCase(productTokenOf(value), m_token) && !m_token.empty()) {
            m_forOwn = true;
            m_own.named = true;
        }
    }

    void rule(std::string_view value, bool allow)
    {
        m_inAgentLines = false;
        // An empty pattern matches nothing: "Disallow:" allows everything.
        if (value.empty())
            return;
        Rule made;
        made.anchored = value.back() == '$';
        if (made.anchored)
            value.remove_suffix(1);
        made.pattern = normalise(value);
        made.allow = allow;
        for (Set* set : { &m_own, &m_anyone }) {
            if ((set == &m_own ? m_forOwn : m_forAnyone))
                set->rules.push_back(made);
        }
    }

    void delay(std::string_view value)
    {
        m_inAgentLines = false;
        double seconds = parseDelay(value);
        if (seconds < 0)
            return;
        if (m_forOwn && m_own.delay < 0)
            m_own.delay = seconds;
        if (m_forAnyone && m_anyone.delay < 0)
            m_anyone.delay = seconds;
    }

    std::string_view m_token;
    bool m_inAgentLines = false;
    bool m_forOwn = false; // the current group names the crawler
    bool m_forAnyone = false; // the current group names "*"
    Set m_own;
    Set m_anyone;
};

RobotsRules RobotsRules::disallowAll()
{
    RobotsRules rules;
    Rule everything;
    everything.pattern.push_back('/');
    rules.m_rules.push_back(everything);
    return rules;
}

void RobotsRules::parse(std::string_view text, std::string_view productToken)
{
    m_rules.clear();
    m_crawlDelay = 0;
    bool cut = text.size() > kMaxBytes;
    if (cut) {
        // A line cut in two could turn into a shorter, wider rule.
        text = text.substr(0, kMaxBytes);
        size_t lastEnd = text.find_last_of("\r\n");
        text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd);
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Reader reader(productToken);
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (line.size() <= kMaxLineLength)
            reader.line(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    reader.finish(m_rules, m_crawlDelay);
}

std::string RobotsRules::normalise(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '%') {
            int decoded = escapedByte(path, i);
            if (decoded < 0) {
                out += "%25";
                continue;
            }
            if (isUnreserved(static_cast<unsigned char>(decoded)))
                out += static_cast<char>(decoded);
            else
                appendEscape(out, static_cast<unsigned char>(decoded));
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            appendEscape(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool RobotsRules::allows(std::string_view pathAndQuery) const
{
    if (pathAndQuery == "/robots.txt" || m_rules.empty())
        return true;
    std::string path = normalise(pathAndQuery);
    size_t bestLength = 0;
    bool allowed = true;
    bool found = false;
    for (const Rule& rule : m_rules) {
        size_t length = rule.pattern.size() + (rule.anchored ? 1 : 0);
        if (found && (length < bestLength || (length == bestLength && !rule.allow)))
            continue;
        if (!matches(rule, path))
            continue;
        found = true;
        bestLength = length;
        allowed = rule.allow;
    }
    return allowed;
}

// The segments between the wildcards match in order, each at its leftmost
// place after the one before: when any placement matches, that one does too,
// so no other placement is ever tried.
bool RobotsRules::matches(const Rule& rule, std::string_view path)
{
    std::string_view pattern = rule.pattern;
    size_t star = pattern.find('*');
    std::string_view first = pattern.substr(0, star);
    if (path.substr(0, first.size()) != first)
        return false;
    if (star == std::string_view::npos)
        return !rule.anchored || path.size() == first.size();
    size_t at = first.size();
    pattern.remove_prefix(star + 1);
    for (;;) {
        size_t next = pattern.find('*');
        std::string_view segment = pattern.substr(0, next);
        if (next == std::string_view::npos) {
            if (rule.anchored)
                return path.size() >= at + segment.size()
                    && path.substr(path.size() - segment.size()) == segment;
            return path.find(segment, at) != std::string_view::npos;
        }
        size_t found = path.find(segment, at);
        if (found == std::string_view::npos)
            return false;
        at = found + segment.size();
        pattern.remove_prefix(next + 1);
    }
}
