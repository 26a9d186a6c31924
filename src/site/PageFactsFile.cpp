/*
 * Stores page facts as tab-separated text and reads them back into a map keyed by page address.
 * write emits a head line of magic text and save time, then one escaped line per page. read
 * accepts only a head that matches the expected save time, then splits each line with columns and
 * builds its record with unescaped and recordOf. load reads a file within kMaxFileSize and passes
 * it to read.
 */
#include "site/PageFactsFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

// This is the first column of the head line; a file that starts otherwise is not read.
constexpr std::string_view kMagic = "Trellisway page facts 1";

void appendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character is kept as it is; an unknown escape such as "\x"
        // yields the character after the backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::vector<std::string_view> columns(std::string_view line)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        // A line without tabs gives one column, and a trailing tab gives an empty last column, so
        // the list is never empty.
        parts.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return parts;
        start = tab + 1;
    }
}

// A whole number of the column, or -1 when it is empty or not one.
std::int64_t numberOr(std::string_view text, std::int64_t unknown = -1)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Negative numbers, a leading sign or trailing text such as "12ms" all yield `unknown`.
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : unknown;
}

void appendNumber(std::string& out, std::int64_t value)
{
    out += '\t';
    if (value >= 0)
        out += std::to_string(value);
}

void appendText(std::string& out, const std::string& text)
{
    out += '\t';
    appendEscaped(out, text);
}

PageFactsFile::Record recordOf(const std::vector<std::string_view>& parts)
{
    const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
    PageFactsFile::Record record;
    // Status and redirect count default to 0 when their column is missing or unreadable, and both
    // are clamped, so "1234" as a status reads as 999.
    record.status = static_cast<int>(std::clamp<std::int64_t>(numberOr(part(1), 0), 0, 999));
    record.lastModified = unescaped(part(10));
    ExchangeFacts& facts = record.facts;
    facts.reason = unescaped(part(2));
    facts.mediaType = unescaped(part(3));
    facts.wireSize = numberOr(part(4));
    facts.decodedSize = numberOr(part(5));
    facts.timeMs = numberOr(part(6));
    facts.firstByteMs = numberOr(part(7));
    facts.redirects = static_cast<int>(std::clamp<std::int64_t>(numberOr(part(8), 0), 0, 1000));
    facts.finalAddress = unescaped(part(9));
    facts.canonical = unescaped(part(11));
    const std::string_view robots = part(12);
    // These are substring tests, so "noindex,nofollow" sets both flags and any other text sets
    // neither.
    facts.noindex = robots.find("noindex") != std::string_view::npos;
    facts.nofollow = robots.find("nofollow") != std::string_view::npos;
    return record;
}

} // namespace

std::string PageFactsFile::write(const std::vector<Entry>& pages, std::string_view savedAt)
{
    std::string out(kMagic);
    appendText(out, std::string(savedAt));
    out += '\n';
    for (const auto& [address, record] : pages) {
        const ExchangeFacts& page = record.facts;
        appendEscaped(out, address);
        // A status of 0 or less is written as an empty column, which reads back as 0.
        appendNumber(out, record.status > 0 ? record.status : -1);
        appendText(out, page.reason);
        appendText(out, page.mediaType);
        appendNumber(out, page.wireSize);
        appendNumber(out, page.decodedSize);
        appendNumber(out, page.timeMs);
        appendNumber(out, page.firstByteMs);
        appendNumber(out, page.redirects);
        appendText(out, page.finalAddress);
        appendText(out, record.lastModified);
        appendText(out, page.canonical);
        out += '\t';
        out += page.noindex && page.nofollow ? "noindex,nofollow"
            : page.noindex                   ? "noindex"
            : page.nofollow                  ? "nofollow"
                                             : "";
        out += '\n';
    }
    return out;
}

PageFactsFile::Facts PageFactsFile::read(std::string_view content, std::string_view savedAt)
{
    Facts facts;
    if (content.size() > kMaxFileSize)
        return facts;
    const size_t firstEnd = content.find('\n');
    const std::vector<std::string_view> head = columns(content.substr(0, firstEnd));
    // The head needs the magic text, a save-time column equal to `savedAt` once unescaped, and a
    // newline after it; otherwise no facts are returned, as for a file left by another save of the
    // map.
    if (head[0] != kMagic || head.size() < 2 || unescaped(head[1]) != savedAt
        || firstEnd == std::string_view::npos)
        return facts;
    size_t start = firstEnd + 1;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view line = content.substr(start, end - start);
        start = end + 1;
        // Blank and overlong lines are skipped without ending the read.
        if (line.empty() || line.size() > kMaxLineLength)
            continue;
        const std::vector<std::string_view> parts = columns(line);
        std::string address = unescaped(parts[0]);
        // A later line for the same address replaces an earlier one; lines with an empty address
        // are dropped.
        if (!address.empty())
            facts.insert_or_assign(std::move(address), recordOf(parts));
    }
    return facts;
}

PageFactsFile::Facts PageFactsFile::load(const std::string& path, std::string_view savedAt)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return {};
    std::string content;
    // The file is read in 64 KiB pieces, and the running size is checked before each append, so a
    // file past kMaxFileSize is refused before it is held in full.
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (content.size() + got > kMaxFileSize)
            return {};
        content.append(buffer, got);
    }
    return std::ferror(file.get()) ? Facts() : read(content, savedAt);
}
