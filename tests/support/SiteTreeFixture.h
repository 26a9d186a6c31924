#pragma once

// Small page graphs for the site tree's tests, built without a network: a
// graph is written as "a>b,c b>c c! d" (a links to b and c, b to c, c fails,
// d has no links), pages live at http://g.test/<name>.html and are finished by
// feeding the engine a made-up response, exactly as a fetch would.

#include "core/app/EngineControl.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "core/tree/TreeObserver.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

inline URL pageUrl(const std::string& name)
{
    URL url;
    url.setURL(Str(("http://g.test/" + name + ".html").c_str()));
    return url;
}

// The short name of a page of a test graph: its file name without ".html".
inline std::string nameOf(const WebPage* page)
{
    std::string file = static_cast<const char*>(page->url.getFilename());
    return file.substr(0, file.rfind('.'));
}

// Keeps its own copy of the tree from the reports alone and checks, at each
// report and on request, that it agrees with the model: every insertion and
// removal was reported, with the right rows, at the right moment.
class MirrorObserver : public TreeObserver {
public:
    explicit MirrorObserver(const SiteTreeModel& model)
        : m_model(model)
    {
        rebuild();
    }

    void beginInsertItems(const TreeItem* parent, int first, int last) override
    {
        EXPECT_EQ(static_cast<int>(parent->children.size()), first) << "rows are appended at the end";
        m_pendingInsert = { parent, first, last };
    }
    void endInsertItems() override
    {
        auto [parent, first, last] = m_pendingInsert;
        auto& rows = m_children[parent];
        ASSERT_EQ(static_cast<int>(rows.size()), first);
        for (int i = first; i <= last; ++i)
            rows.push_back(parent->children.at(i));
        ++inserts;
    }
    void beginRemoveItems(const TreeItem* parent, int first, int last) override
    {
        auto& rows = m_children[parent];
        ASSERT_LE(last, static_cast<int>(rows.size()) - 1);
        for (int i = first; i <= last; ++i) {
            EXPECT_EQ(rows[i], parent->children.at(i)) << "model changed before the report";
            forget(rows[i]);
        }
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
    }
    void endRemoveItems() override { ++removes; }
    void endResetTree() override { rebuild(); }
    void selectionChanged(const TreeItem* item) override { selected = item; }

    // The mirror equals the model's tree.
    void expectInStep() const
    {
        std::vector<const TreeItem*> pending { m_model.root() };
        size_t seen = 0;
        while (!pending.empty()) {
            const TreeItem* at = pending.back();
            pending.pop_back();
            ++seen;
            auto found = m_children.find(at);
            std::vector<const TreeItem*> mirrored
                = found == m_children.end() ? std::vector<const TreeItem*> {} : found->second;
            std::vector<const TreeItem*> actual(at->children.begin(), at->children.end());
            EXPECT_EQ(mirrored, actual);
            pending.insert(pending.end(), at->children.begin(), at->children.end());
        }
        EXPECT_EQ(seen, m_model.itemCount());
        EXPECT_EQ(selected, m_model.selected());
    }

    int inserts = 0;
    int removes = 0;
    const TreeItem* selected = nullptr;

private:
    void forget(const TreeItem* item)
    {
        auto found = m_children.find(item);
        if (found == m_children.end())
            return;
        std::vector<const TreeItem*> rows = found->second;
        m_children.erase(found);
        for (const TreeItem* child : rows)
            forget(child);
    }
    void rebuild()
    {
        m_children.clear();
        std::vector<const TreeItem*> pending { m_model.root() };
        while (!pending.empty()) {
            const TreeItem* at = pending.back();
            pending.pop_back();
            m_children[at].assign(at->children.begin(), at->children.end());
            pending.insert(pending.end(), at->children.begin(), at->children.end());
        }
    }

    struct Insert {
        const TreeItem* parent = nullptr;
        int first = 0;
        int last = -1;
    };
    const SiteTreeModel& m_model;
    std::map<const TreeItem*, std::vector<const TreeItem*>> m_children;
    Insert m_pendingInsert;
};

class SiteTreeFixture : public ::testing::Test {
protected:
    SiteTreeFixture()
        : model(explorer, engine)
        , mirror(model)
    {
        model.setObserver(&mirror);
    }
    ~SiteTreeFixture() override { model.setObserver(nullptr); }

    // Reads a graph; every page named in it gets an entry.
    void graph(const std::string& text)
    {
        std::istringstream in(text);
        std::string token;
        while (in >> token) {
            if (token.back() == '!') {
                m_fails.insert(token.substr(0, token.size() - 1));
                continue;
            }
            size_t arrow = token.find('>');
            std::string name = token.substr(0, arrow);
            auto& links = m_links[name];
            if (arrow == std::string::npos)
                continue;
            std::istringstream list(token.substr(arrow + 1));
            for (std::string link; std::getline(list, link, ',');)
                links.push_back(link);
        }
    }

    // The response a fetch of the page would bring: title "Page <name>" and
    // one anchor per link.
    std::string responseFor(const std::string& name) const
    {
        std::string body;
        auto found = m_links.find(name);
        if (found != m_links.end()) {
            for (const std::string& link : found->second)
                body += "<a href=\"" + link + ".html\">" + link + "</a>\n";
        }
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>Page " + name
            + "</title></head><body>" + body + "</body></html>\n";
    }

    // Finishes the page: done with its links, or failed when the graph says so.
    void finish(WebPage* page)
    {
        std::string name = nameOf(page);
        if (m_fails.count(name))
            explorer.failPage(page, "Error - Could not connect to host");
        else
            explorer.takeResponse(page, Str(responseFor(name).c_str()));
    }

    // Finishes waiting pages in the engine's order, at most `count`.
    void crawl(int count = 1 << 30)
    {
        for (int done = 0; done < count && explorer.waiting.len() > 0; ++done)
            finish(static_cast<WebPage*>(explorer.waiting.get(0)));
    }

    TreeItem* open(const std::string& name) { return model.openSite(pageUrl(name)); }
    WebPage* page(const std::string& name) const { return explorer.findPage(pageUrl(name), 1, 1); }
    TreeItem* site(int row) const { return model.root()->children.at(row); }

    // The tree as lines "<indent><name><marks>": one blank per level, "'"
    // for an item that is not its page's primary item, "~" for a page not
    // finished, "!" for a failed page.
    std::string tree() const
    {
        std::string out;
        std::vector<TreeItem*> items = subtreeInPreOrder(model.root());
        for (const TreeItem* item : items) {
            if (!item->page)
                continue;
            out += std::string(static_cast<size_t>(SiteTreeModel::levelOf(item)), ' ') + nameOf(item->page);
            if (!SiteTreeModel::isPrimary(item))
                out += "'";
            if (item->page->state == WebPage::kError)
                out += "!";
            else if (item->page->state != WebPage::kDone)
                out += "~";
            out += "\n";
        }
        return out;
    }

    // The names of the pages the engine holds, sorted.
    std::string pages() const
    {
        std::vector<std::string> names;
        for (const PtrList* list : { &explorer.pages, &explorer.waiting }) {
            for (int i = 0; i < list->len(); ++i)
                names.push_back(nameOf(static_cast<const WebPage*>(list->get(i))));
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : " ") + name;
        return out;
    }

    // Every item is listed by its page exactly once, every handle a page
    // holds is a live item of that page, and the observer saw every change.
    void expectConsistent() const
    {
        std::map<const WebPage*, std::multiset<WebPage::ViewHandle>> shown;
        for (const TreeItem* item : subtreeInPreOrder(model.root())) {
            if (item->page)
                shown[item->page].insert(SiteTreeModel::handleOf(item));
        }
        for (const PtrList* list : { &explorer.pages, &explorer.waiting }) {
            for (int i = 0; i < list->len(); ++i) {
                const WebPage* p = static_cast<const WebPage*>(list->get(i));
                std::multiset<WebPage::ViewHandle> listed(p->viewItems.begin(), p->viewItems.end());
                EXPECT_EQ(listed, shown[p]) << nameOf(p);
                shown.erase(p);
            }
        }
        EXPECT_TRUE(shown.empty()) << "items show pages the engine no longer has";
        mirror.expectInStep();
    }

    SiteExplorer explorer;
    DirectEngineControl engine { explorer, nullptr };
    SiteTreeModel model;
    MirrorObserver mirror;

private:
    std::map<std::string, std::vector<std::string>> m_links;
    std::set<std::string> m_fails;
};
