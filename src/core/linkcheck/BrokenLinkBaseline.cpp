/*
 * Reads the broken links of an earlier `check --format json` report into a set of keys, then sorts
 * the current run's breakage into new, unchanged and fixed against it. `load` reads the file in 64
 * KiB blocks up to a size limit and hands the text to `parse`. `parse` walks the JSON with the
 * small `readObject`/`readArray` helpers over a `JsonCursor`, collecting targets and their links.
 * `m_broken` is replaced only when the whole text parsed without a recorded problem. `compare`
 * records every key it looks up, so the baseline keys it never met are counted as fixed.
 */
#include "core/linkcheck/BrokenLinkBaseline.h"

#include "core/linkcheck/JsonCursor.h"
#include "foundation/DisplayText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Passes the text through `DisplayText` with `Breaks::Keep`, so keys hold the same form that
// `BrokenLinkReport` writes into the report.
std::string shown(const std::string& text)
{
    std::string out;
    DisplayText::append(out, text.data(), text.size(), DisplayText::Breaks::Keep);
    return out;
}

// The members of one object, each value given to `member` by name; members
// it does not take are skipped.
template <typename Member> bool readObject(JsonCursor& json, Member member)
{
    if (!json.take('{'))
        return false;
    // The `false` makes the brace optional, so an empty object returns true without calling
    // `member` and without recording a problem.
    if (json.take('}', false))
        return true;
    std::string name;
    do {
        // `member` must consume the value after the colon itself. When it returns false, reading
        // stops with whatever problem it recorded.
        if (!json.readString(name) || !json.take(':') || !member(name))
            return false;
    } while (json.take(',', false));
    // After the last member (no comma), the closing brace is required. A trailing comma instead
    // fails in `readString`, which expects a name.
    return json.take('}');
}

// The same shape as `readObject` for arrays; `item` reads one element and its return value decides
// whether reading goes on.
template <typename Item> bool readArray(JsonCursor& json, Item item)
{
    if (!json.take('['))
        return false;
    if (json.take(']', false))
        return true;
    do {
        if (!item())
            return false;
    } while (json.take(',', false));
    return json.take(']');
}

bool readLink(JsonCursor& json, std::vector<BrokenLink>& links)
{
    BrokenLink link;
    bool from = false;
    bool name = false;
    // The flags record whether "from" and "name" were each read. A repeated member overwrites the
    // earlier value, and unknown members are skipped.
    const bool read = readObject(json, [&](const std::string& member) {
        if (member == "from")
            return from = json.readString(link.from);
        if (member == "name")
            return name = json.readString(link.name);
        return json.skipValue();
    });
    // `fail` records the problem and returns false, so a link missing either member ends the whole
    // read.
    if (read && (!from || !name))
        return json.fail("a link without \"from\" or \"name\"");
    // This is also reached when the object failed to read. `parse` ignores the collected targets
    // once the cursor holds a problem.
    links.push_back(std::move(link));
    return read;
}

bool readTarget(JsonCursor& json, std::vector<BrokenTarget>& targets)
{
    BrokenTarget target;
    bool named = false;
    const bool read = readObject(json, [&](const std::string& member) {
        if (member == "target")
            return named = json.readString(target.target);
        if (member == "links")
            return readArray(json, [&] { return readLink(json, target.links); });
        return json.skipValue();
    });
    if (read && !named)
        return json.fail("a broken target without \"target\"");
    targets.push_back(std::move(target));
    return read;
}

} // namespace

BrokenLinkBaseline::Key BrokenLinkBaseline::key(
    const std::string& target, const std::string& from, const std::string& name)
{
    // All three parts go through `shown`. A target no page links to is keyed with two empty
    // strings, both here when parsing and in `compare`.
    return { shown(target), shown(from), shown(name) };
}

std::string BrokenLinkBaseline::load(const std::string& path, size_t limit)
{
    // The `fclose` deleter closes the file on every return below. A failed open returns the
    // `errno` text as the user message.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return std::strerror(errno);
    std::string text;
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // The check comes before the append, so `text` never holds more than `limit` bytes. For
        // example, the default 256 << 20 is reported as "it is larger than 256 MB", and a limit
        // below 1 MiB is reported in bytes.
        if (text.size() + got > limit)
            return limit >= (1u << 20) ? "it is larger than " + std::to_string(limit >> 20) + " MB"
                                       : "it is larger than " + std::to_string(limit) + " bytes";
        text.append(block, got);
    }
    // `fread` returns 0 both at end of file and on an error, so `ferror` tells the two apart.
    if (std::ferror(file.get()))
        return std::strerror(errno);
    return parse(text);
}

std::string BrokenLinkBaseline::parse(std::string_view text)
{
    JsonCursor json(text);
    std::vector<BrokenTarget> targets;
    bool listed = false;
    // The top level must be one object; members other than "broken" are skipped whatever their
    // type.
    const bool read = readObject(json, [&](const std::string& member) {
        if (member != "broken")
            return json.skipValue();
        listed = true;
        return readArray(json, [&] { return readTarget(json, targets); });
    });
    // Both checks test `read` first, so an earlier problem stays the one reported.
    if (read && !listed)
        json.fail("no \"broken\" list");
    // Anything but whitespace after the closing brace is refused.
    if (read && !json.failed() && !json.atEnd())
        json.fail("text after the report");
    if (json.failed())
        return "it is not a report of check --format json (" + json.problem() + ")";
    // `m_broken` is cleared only here, after a complete parse, so a bad file leaves the previous
    // baseline in place.
    m_broken.clear();
    for (const BrokenTarget& target : targets) {
        // A target without links stands as one breakage, keyed by its target alone.
        if (target.links.empty())
            m_broken.insert(key(target.target, "", ""));
        for (const BrokenLink& link : target.links)
            m_broken.insert(key(target.target, link.from, link.name));
    }
    return "";
}

BrokenLinkBaseline::Comparison BrokenLinkBaseline::compare(const std::vector<BrokenTarget>& now) const
{
    Comparison out;
    std::set<Key> seen;
    // Every key looked up is recorded in `seen`, whether or not the baseline has it.
    const auto known = [&](const Key& breakage) {
        seen.insert(breakage);
        return m_broken.count(breakage) > 0;
    };
    for (const BrokenTarget& target : now) {
        BrokenTarget added { target.target, target.status, {} };
        // A link-less target is new only when its target-only key is missing. A target with links
        // is judged link by link.
        bool addedTarget = target.links.empty() && !known(key(target.target, "", ""));
        for (const BrokenLink& link : target.links) {
            if (!known(key(target.target, link.from, link.name)))
                added.links.push_back(link);
        }
        if (addedTarget || !added.links.empty()) {
            // A link-less target counts as one breakage; otherwise each new link counts as one.
            out.addedLinks += addedTarget ? 1 : added.links.size();
            out.added.push_back(std::move(added));
        }
    }
    // `seen` is a set, so a breakage listed twice now counts once. Since `seen` keys are unique,
    // `unchanged` never exceeds `m_broken.size()`. For example, with 5 baseline keys of which 3
    // are seen, `unchanged` is 3 and `fixed` is 2.
    for (const Key& breakage : seen)
        out.unchanged += m_broken.count(breakage);
    out.fixed = m_broken.size() - out.unchanged;
    return out;
}
