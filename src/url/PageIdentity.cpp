#include "url/PageIdentity.h"

#include "url/URL.h"

#include <cstdint>

namespace {

bool hasCapital(const Str& text)
{
    for (const char* p = text; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z')
            return true;
    }
    return false;
}

// The part as it is, or lowered into a text of its own when it has capital
// letters.
SharedText lowered(const SharedText& part)
{
    if (!hasCapital(part.str()))
        return part;
    Str text(part.str());
    text.lower();
    return SharedText(text);
}

// MurmurHash3's finaliser: every bit of the value moves every bit of the
// result, so texts allocated at regular distances still spread well.
uint64_t scramble(uint64_t value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

size_t mix(size_t hash, const SharedText& part)
{
    return scramble(hash ^ reinterpret_cast<uintptr_t>(part.identity())) + 0x9e3779b97f4a7c15ULL;
}

} // namespace

PageIdentity::PageIdentity(const URL& url, int ignorePathCase)
    : m_filename(ignorePathCase ? lowered(url.m_filename) : url.m_filename)
    , m_dir(ignorePathCase ? lowered(url.m_dir) : url.m_dir)
    , m_host(lowered(url.m_host))
    , m_cgiArgs(url.m_cgiArgs)
    , m_type(url.m_type)
    , m_port(url.m_port)
{
    size_t hash = static_cast<size_t>(m_type) * 131 + static_cast<size_t>(m_port);
    for (const SharedText* part : { &m_filename, &m_dir, &m_host, &m_cgiArgs })
        hash = mix(hash, *part);
    m_hash = hash;
}

bool PageIdentity::operator==(const PageIdentity& other) const
{
    // Shared texts are equal exactly when they are the same text.
    return m_hash == other.m_hash && m_filename.sameEntry(other.m_filename) && m_dir.sameEntry(other.m_dir)
        && m_host.sameEntry(other.m_host) && m_cgiArgs.sameEntry(other.m_cgiArgs) && m_type == other.m_type
        && m_port == other.m_port;
}
