#pragma once

// Small helpers the URL tests share: an address parsed, resolved or printed
// in one call.
#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>

inline std::string text(const Str& s)
{
    return std::string(static_cast<const char*>(s));
}

inline URL parse(const char* address)
{
    URL u;
    u.setURL(Str(address));
    return u;
}

inline URL resolve(const char* base, const char* ref)
{
    URL u;
    u.setURL(parse(base), Str(ref));
    return u;
}

// The printed address with its bookmark, "<invalid>" for an invalid URL.
inline std::string printed(const URL& u)
{
    Str out;
    return u.getURLString(out, 1) == 0 ? text(out) : "<invalid>";
}

// An address and the fields parsing it must give.
struct ParsedCase {
    const char* address;
    int type;
    const char* host;
    int port;
    const char* dir;
    const char* filename;
    const char* printed;
};

inline void expectParsed(const ParsedCase& c)
{
    SCOPED_TRACE(c.address);
    URL u = parse(c.address);
    EXPECT_EQ(u.getType(), c.type);
    EXPECT_EQ(text(u.getHost()), c.host);
    EXPECT_EQ(u.getPort(), c.port);
    EXPECT_EQ(text(u.getDir()), c.dir);
    EXPECT_EQ(text(u.getFilename()), c.filename);
    EXPECT_EQ(printed(u), c.printed);
}

// Two addresses, whether they name the same page and the same domain, both
// ways round.
struct ComparedCase {
    const char* a;
    const char* b;
    int samePage;
    int sameDomain;
};

inline void expectCompared(const ComparedCase& c)
{
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(parse(c.a).sameURL(parse(c.b)), c.samePage);
    EXPECT_EQ(parse(c.b).sameURL(parse(c.a)), c.samePage);
    EXPECT_EQ(parse(c.a).sameDomain(parse(c.b)), c.sameDomain);
    EXPECT_EQ(parse(c.b).sameDomain(parse(c.a)), c.sameDomain);
}
