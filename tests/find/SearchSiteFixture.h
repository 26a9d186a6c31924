#pragma once

// A small site crawled from the page cache, and a way to run one search over
// it to the end.

#include "find/FindCriteria.h"
#include "find/SearchObserver.h"
#include "find/SiteSearch.h"
#include "site/SiteExplorerFixture.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Records the notifications of a search in order, from its worker thread.
class RecordingObserver : public SearchObserver {
public:
    void resultsReady(int count) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_events.push_back(count);
    }
    void searchEnded() override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_events.push_back(-1);
    }
    // Counts announced, with -1 for the end of the walk.
    std::vector<int> events() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_events;
};

using Results = std::vector<std::unique_ptr<WebLink>>;

inline Results searchToEnd(SiteExplorer* explorer, const FindCriteria& criteria, bool blockUnrated = false,
    SearchObserver* observer = nullptr)
{
    SiteSearch search(explorer, criteria, observer);
    search.setBlockUnrated(blockUnrated);
    EXPECT_EQ(search.start(), 0);
    search.wait();
    Results results;
    search.takeResults(results);
    return results;
}

inline std::vector<std::string> namesOf(const Results& results)
{
    std::vector<std::string> names;
    for (const auto& result : results)
        names.push_back(static_cast<const char*>(result->name));
    return names;
}

// Pages of one host crawled from the cache: a home page, an about page over
// 1000 bytes with two copies of one image and an FTP link, a news page with
// a quoted phrase, and a failed page added after the crawl.
class SearchSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestCache();
        m_host = uniqueHost();
        save("/index.html",
            htmlResponse("Garden Club Home",
                "Welcome to the garden club.\n<a href=\"about.html\">About us</a>\n"
                "<a href=\"news.html\">News</a>\n<a href=\"mailto:club@example.org\">Mail the club</a>\n"
                "<img src=\"logo.gif\" alt=\"Logo\">\n<a href=\"http://other.example/x.html\">Friends</a>\n"
                "<a href=\"about.html#team\">Team</a>\n"));
        save("/about.html",
            htmlResponse("About the Club",
                "Roses and ferns.\n<a href=\"index.html\">Home</a>\n<img src=\"logo.gif\" alt=\"Logo\">\n"
                "<img src=\"logo.gif\" alt=\"Logo\">\n<a href=\"ftp://files.example/a.zip\">Files</a>\n",
                2500));
        save("/news.html",
            htmlResponse("Spring News", "\"spring show\" tickets\n<a href=\"index.html\">Home</a>\n"));
        ASSERT_NE(m_explorer.addStartPage(url("/index.html")), nullptr);
        ASSERT_TRUE(runToEnd(m_explorer));
        auto* failed = new WebPage(url("/gone.html"));
        failed->state = WebPage::kError;
        failed->text = "Error - Could not connect to host";
        ASSERT_EQ(m_explorer.adoptFinishedPage(failed), 0);
    }

    URL url(const std::string& path) const
    {
        URL u;
        u.setURL(Str(("http://" + m_host + path).c_str()));
        return u;
    }
    std::string address(const std::string& path) const { return "http://" + m_host + path; }
    void save(const std::string& path, const std::string& response)
    {
        ASSERT_EQ(CacheSavePage(url(path), Str(), Str(response.c_str())), 0);
    }

    std::string m_host;
    SiteExplorer m_explorer;
};
