#pragma once

#include "foundation/SharedText.h"

#include <cstddef>

class URL;

// What makes two addresses the same page, as a key for the crawl's page
// index: equal exactly when URL::sameURL(other, ignorePathCase) holds. Its
// parts are shared texts, so two identities compare by pointer and hash
// without reading a character; only a host with capital letters (and, when
// the path's case is ignored, a path with them) is lowered into a text of
// its own.
class PageIdentity {
public:
    PageIdentity(const URL& url, int ignorePathCase);

    bool operator==(const PageIdentity& other) const;

    struct Hash {
        size_t operator()(const PageIdentity& identity) const { return identity.m_hash; }
    };

private:
    SharedText m_filename;
    SharedText m_dir;
    SharedText m_host;
    SharedText m_cgiArgs;
    int m_type;
    int m_port;
    size_t m_hash;
};
