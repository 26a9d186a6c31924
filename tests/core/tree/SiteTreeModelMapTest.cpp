// A site map reopened into the site tree gives the tree of the crawl that
// saved it, item by item, also for a densely cross-linked site.
#include "support/SiteTreeFixture.h"

#include "site/SiteMapFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One item as a user sees it: where it is, what it shows and whether it is
// the page's primary item.
struct ShownItem {
    int level = 0;
    std::string address;
    std::string text;
    int state = 0;
    bool primary = false;
    int image = 0;

    bool operator==(const ShownItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownItem& item)
{
    return out << item.level << ' ' << item.address << " \"" << item.text << "\" state " << item.state
               << (item.primary ? " primary" : " further") << " image " << item.image;
}

std::vector<ShownItem> shownItems(const SiteTreeModel& model)
{
    std::vector<ShownItem> out;
    for (const TreeItem* item : subtreeInPreOrder(model.root())) {
        if (!item->page)
            continue;
        Str address;
        item->page->url.getURLString(address, 0);
        out.push_back({ SiteTreeModel::levelOf(item), std::string(address), std::string(model.itemText(item)),
            item->page->state, SiteTreeModel::isPrimary(item), model.itemImage(item) });
    }
    return out;
}

struct ReopenCase {
    const char* name;
    bool dupChildren;
};

class SiteTreeReopen : public SiteTreeFixture, public ::testing::WithParamInterface<ReopenCase> {
protected:
    // `count` pages p0 to p<count-1>, each linking to the next one and to
    // nineteen pages spread over the site; every 97th page fails.
    void crossLinkedSite(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text.append("p").append(std::to_string(i));
            if (i % 97 == 50) {
                text.append("! ");
                continue;
            }
            text.append(">p").append(std::to_string((i + 1) % count));
            for (int k = 1; k < 20; ++k)
                text.append(",p").append(std::to_string((i * 7 + k * 131) % count));
            text.append(" ");
        }
        graph(text);
    }

    // Saves the explorer's pages and opens the map in a new explorer and
    // tree with the same DupChildren setting. The new tree is made only now:
    // the explorers' reports go to the tree made last.
    void reopen()
    {
        SiteMapFile saved(explorer);
        saved.path = folder.file("site.web").c_str();
        ASSERT_EQ(saved.save(nullptr, 0), SiteMapFile::kOk);
        reopened = std::make_unique<Reopened>();
        reopened->model.setDupChildren(model.dupChildren());
        reopened->model.setObserver(&reopened->mirror);
        SiteMapFile opened(reopened->explorer);
        opened.path = saved.path;
        ASSERT_EQ(opened.load(), SiteMapFile::kOk);
    }

    struct Reopened {
        SiteExplorer explorer;
        DirectEngineControl engine { explorer, nullptr };
        SiteTreeModel model { explorer, engine };
        MirrorObserver mirror { model };
        ~Reopened() { model.setObserver(nullptr); }
    };

    TempDir folder;
    std::unique_ptr<Reopened> reopened;
};

TEST_P(SiteTreeReopen, AReopenedMapShowsTheTreeOfTheCrawlThatSavedIt)
{
    model.setDupChildren(GetParam().dupChildren);
    crossLinkedSite(2000);
    ASSERT_NE(open("p0"), nullptr);
    crawl();
    ASSERT_EQ(explorer.pages.len(), 2000);
    const std::vector<ShownItem> crawled = shownItems(model);

    reopen();

    EXPECT_EQ(reopened->model.itemCount(), model.itemCount());
    const std::vector<ShownItem> after = shownItems(reopened->model);
    ASSERT_EQ(after.size(), crawled.size());
    for (size_t i = 0; i < crawled.size(); ++i)
        ASSERT_EQ(after[i], crawled[i]) << "item " << i;
    reopened->mirror.expectInStep();
}

const ReopenCase kReopenCases[] = { { "DupChildrenOff", false }, { "DupChildrenOn", true } };

INSTANTIATE_TEST_SUITE_P(Map, SiteTreeReopen, ::testing::ValuesIn(kReopenCases),
    [](const auto& info) { return std::string(info.param.name); });

// The shapes the crawl gives in small: a further occurrence stays a leaf
// below its referrer, a failed page keeps its place, and a start page that
// its own pages link back to is still a site.
TEST_F(SiteTreeReopen, FurtherOccurrencesStayLeavesAndFailedPagesStay)
{
    graph("a>b,c,d b>c,a,e c>b,d d! e>a");
    open("a");
    crawl();
    const std::string crawled = tree();
    EXPECT_EQ(crawled, "a\n b\n  c'\n  a'\n  e\n   a'\n c\n  b'\n  d'!\n d!\n");

    reopen();

    const std::vector<ShownItem> after = shownItems(reopened->model);
    EXPECT_EQ(after, shownItems(model));
    reopened->mirror.expectInStep();
}

} // namespace
