/*
 * Turns the raw bytes of a sitemap into its list of addresses. `read` first inflates gzip input,
 * or refuses plain text over the size bound, and then hands the text to a one-pass Scanner. The
 * Scanner moves one position through the text, taking a text run and then a piece of markup in
 * turn; `markup` skips comments, processing instructions and declarations, takes CDATA, and sends
 * tags to `startTag` and `endTag`, which track element depth. The first element fixes the kind and
 * the prefix a `<loc>` must share, and text is gathered into `m_loc` only while inside such a
 * `<loc>`. Any error clears the addresses, so a result never carries a partial list.
 */
#include "site/SitemapReader.h"

#include "foundation/CharacterReferences.h"
#include "retrieval/ContentDecoder.h"

#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A tag's qualified name split at its ':'.
struct TagName {
    std::string_view prefix;
    std::string_view local;
};

TagName splitName(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return { {}, name };
    return { name.substr(0, colon), name.substr(colon + 1) };
}

} // namespace

// Walks the markup once, keeping the depth of open elements and the text of
// each <loc> that is a child of a child of the root, in the root's namespace.
class SitemapReader::Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }

    Result run()
    {
        // The loop stops as soon as an error is set, such as the address limit, so the rest of the
        // text is not scanned.
        while (m_pos < m_text.size() && m_result.ok()) {
            const size_t open = m_text.find('<', m_pos);
            if (open == std::string_view::npos) {
                takeText(m_text.substr(m_pos));
                break;
            }
            takeText(m_text.substr(m_pos, open - m_pos));
            m_pos = open;
            markup();
        }
        // A root other than urlset or sitemapindex leaves kind at None; that case is reported here
        // rather than returned as an empty list.
        if (m_result.ok() && m_result.kind == Kind::None)
            m_result.error = "This file is not a sitemap: it has no <urlset> or <sitemapindex> element.";
        if (!m_result.ok())
            m_result.addresses.clear();
        return std::move(m_result);
    }

private:
    // Skips to just after `end`, or to the end of the text.
    void skipPast(std::string_view end)
    {
        const size_t at = m_text.find(end, m_pos);
        m_pos = at == std::string_view::npos ? m_text.size() : at + end.size();
    }

    void markup()
    {
        const std::string_view rest = m_text.substr(m_pos);
        if (rest.starts_with("<!--"))
            return skipPast("-->");
        if (rest.starts_with("<![CDATA[")) {
            // 9 is the length of "<![CDATA[". skipPast leaves m_pos just past "]]>", so the
            // content ends 3 bytes before it: "<![CDATA[x]]>" at 0 gives start 9, m_pos 13, end
            // 10, content "x". The clamp keeps end from falling before start.
            const size_t start = m_pos + 9;
            skipPast("]]>");
            const size_t end = m_pos >= start + 3 ? m_pos - 3 : start;
            // CDATA content is appended as written, without the reference decoding that takeText
            // applies.
            if (m_inLoc)
                m_loc.append(m_text.substr(start, end - start));
            return;
        }
        if (rest.starts_with("<?"))
            return skipPast("?>");
        if (rest.starts_with("<!"))
            return skipPast(">");
        tag();
    }

    // Reads one start or end tag; quoted attribute values may hold '>'.
    void tag()
    {
        size_t i = m_pos + 1;
        const bool closing = i < m_text.size() && m_text[i] == '/';
        if (closing)
            ++i;
        const size_t nameStart = i;
        while (i < m_text.size() && !isSpace(m_text[i]) && m_text[i] != '>' && m_text[i] != '/')
            ++i;
        const std::string_view name = m_text.substr(nameStart, i - nameStart);
        char quote = 0;
        // Runs to the tag's closing '>', ignoring any '>' inside a quoted value; a quote ends only
        // at the same quote character that opened it.
        for (; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // A '/' just before '>' marks an empty element such as <loc/>, which is handled as a start
        // followed at once by an end. With no '>' at all, i equals the text's size, so empty is
        // false and m_pos moves to the end.
        const bool empty = i > m_pos && i < m_text.size() && m_text[i - 1] == '/';
        m_pos = i < m_text.size() ? i + 1 : m_text.size();
        if (closing)
            return endTag(splitName(name));
        startTag(splitName(name));
        if (empty)
            endTag(splitName(name));
    }

    void startTag(const TagName& name)
    {
        // Only the first element at depth 0 is the root. A <loc> counts only at depth 2 (root,
        // then url or sitemap, then loc), only with the root's prefix, and only when the root was
        // recognised.
        if (m_depth == 0 && !m_sawRoot)
            root(name);
        else if (m_depth == 2 && name.local == "loc" && name.prefix == m_rootPrefix
            && m_result.kind != Kind::None) {
            m_inLoc = true;
            m_loc.clear();
        }
        ++m_depth;
    }

    void root(const TagName& name)
    {
        if (name.local == "urlset")
            m_result.kind = Kind::UrlSet;
        else if (name.local == "sitemapindex")
            m_result.kind = Kind::Index;
        // An unrecognised root still sets m_sawRoot, so no later top-level element can set the
        // kind.
        m_rootPrefix = std::string(name.prefix);
        m_sawRoot = true;
    }

    void endTag(const TagName& name)
    {
        // Depth stops at 0, so stray end tags cannot take it negative. A <loc> opened at depth 2
        // raises the depth to 3, and its end brings it back to 2, which closes it here.
        if (m_depth > 0)
            --m_depth;
        if (!m_inLoc || m_depth != 2)
            return;
        (void)name;
        m_inLoc = false;
        // Whitespace around the address, as when it sits on its own line, is trimmed; a blank
        // <loc> adds nothing.
        const std::string_view address = trimmed(m_loc);
        if (address.empty())
            return;
        // Address number 50,001 sets the error instead of being added, which stops run and clears
        // the list.
        if (m_result.addresses.size() >= kMaxAddresses) {
            m_result.error = "The sitemap lists more than " + std::to_string(kMaxAddresses)
                + " addresses, more than the sitemaps protocol allows in one file; split it with a sitemap "
                  "index.";
            return;
        }
        m_result.addresses.emplace_back(address);
    }

    void takeText(std::string_view text)
    {
        // Character references are decoded as the text is added, so "&amp;" in an address becomes
        // "&".
        if (m_inLoc && !text.empty())
            appendDecodedReferences(text.data(), text.size(), m_loc);
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_inLoc = false;
    bool m_sawRoot = false;
    std::string m_loc;
    std::string m_rootPrefix;
    Result m_result;
};

bool SitemapReader::isGzip(std::string_view bytes)
{
    // Every gzip stream starts with the two bytes 0x1f 0x8b.
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f
        && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

bool SitemapReader::inflate(std::string_view bytes, std::string& text, std::string& error)
{
    // The decoder is bounded at kMaxDecodedBytes, so an input that inflates past the bound ends
    // with TooLarge instead of filling memory.
    ContentDecoder decoder(ContentDecoder::Coding::Gzip, kMaxDecodedBytes);
    // The whole input goes in one call, so any status but Done means too large, damaged, or ended
    // early; the last is the else branch.
    const ContentDecoder::Status status = decoder.feed(bytes.data(), bytes.size(), text);
    if (status == ContentDecoder::Status::Done)
        return true;
    if (status == ContentDecoder::Status::TooLarge)
        error = "The sitemap is larger than 50 MB uncompressed, more than the sitemaps protocol allows in "
                "one file; "
                "split it with a sitemap index.";
    else if (status == ContentDecoder::Status::Damaged)
        error = "The compressed sitemap is damaged: its gzip data cannot be read.";
    else
        error = "The compressed sitemap is cut short: its gzip data ends early.";
    // Partial output is dropped so that a failed inflate leaves no text behind.
    text.clear();
    return false;
}

SitemapReader::Result SitemapReader::read(std::string_view bytes)
{
    std::string inflated;
    if (isGzip(bytes)) {
        Result failed;
        if (!inflate(bytes, inflated, failed.error))
            return failed;
        // bytes now views `inflated`, which lives until read returns, so the Scanner's view stays
        // valid.
        bytes = inflated;
    } else if (bytes.size() > kMaxDecodedBytes) {
        Result failed;
        failed.error
            = "The sitemap is larger than 50 MB, more than the sitemaps protocol allows in one file; "
              "split it with a sitemap index.";
        return failed;
    }
    return Scanner(bytes).run();
}
