#pragma once

// Pages with hand-made links for the link list's and the properties' tests,
// named through a file-type table of the built-in types only (no system
// descriptions), so type texts do not depend on the machine; and a page
// cache in a folder of the test program's own, to give a page a cached text.

#include "cache/Cache.h"
#include "site/FileTypeTable.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "support/ScratchCache.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

inline URL parseUrl(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

// A link's target as a page names it (absolute, "mailto:", "news:", ...).
inline URL linkUrl(const std::string& text)
{
    URL url;
    url.setURL(parseUrl("http://fixture.test/"), Str(text.c_str()));
    return url;
}

struct LinkSpec {
    int type;
    std::string url;
    std::string name;
};

class LinkPageTest : public ::testing::Test {
protected:
    LinkPageTest() { FileTypeTable::install(&types); }
    ~LinkPageTest() override { FileTypeTable::install(nullptr); }

    static void addLinks(WebPage& page, const std::vector<LinkSpec>& links)
    {
        for (const LinkSpec& spec : links)
            page.links.add(new WebLink(spec.type, linkUrl(spec.url), Str(spec.name.c_str())));
    }

    FileTypeTable types { nullptr };
};

// The page cache lives for the whole suite, in a folder of its own.
class CachedLinkPageTest : public LinkPageTest {
protected:
    static void SetUpTestSuite() { s_cache = new ScratchCache("tw-link-pages"); }
    static void TearDownTestSuite()
    {
        delete s_cache;
        s_cache = nullptr;
    }

    static void cache(const WebPage& page, const std::string& response)
    {
        ASSERT_EQ(CacheSavePage(page.url, Str(""), Str(response.c_str())), 0);
    }

    static inline ScratchCache* s_cache = nullptr;
};
