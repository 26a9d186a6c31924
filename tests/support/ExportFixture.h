#pragma once

// A finished crawl made by hand for the export tests: pages adopted by a
// plain explorer, with links between them and hostile titles.

#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>

class ExportFixture : public ::testing::Test {
protected:
    static URL address(const std::string& text)
    {
        URL url;
        url.setURL(Str(text.c_str()));
        return url;
    }

    // A done page with this title, or a failed one with this error text.
    WebPage* page(const std::string& url, int state, const std::string& text, int level = 1)
    {
        auto* p = new WebPage(address(url));
        p->state = state;
        p->text = text.c_str();
        p->level = level;
        p->size = 100 + level;
        EXPECT_EQ(explorer.adoptFinishedPage(p), 0);
        return p;
    }

    static void link(WebPage* from, WebPage* to, const std::string& name)
    {
        from->links.add(new WebLink(WebLink::kAnchor, to->url, Str(name.c_str())));
        from->children.add(to);
        to->referrers.add(from);
    }

    SiteExplorer explorer;
};
