#pragma once

#include "core/tree/LinkListModel.h"
#include "core/tree/TreeCommands.h"
#include "find/FindResultList.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <memory>
#include <string>
#include <vector>

class SiteExplorer;
class WebPage;

// The rules of a Find window's result list without a display: the rows as
// the search hands them over (appended unsorted, in batches), sorting with
// the header indicators, the view mode, the context menu of a row by the
// kind of result, and what Open and Jump to original act on.
class FindResultModel {
public:
    enum ViewMode { kLargeIcons = 0, kDetails = 1, kSmallIcons = 2, kList = 3 };

    // Open: the whole address and the page the rating gate judges (the
    // site's page for the address, else the page the result was found on).
    struct OpenTarget {
        std::string address;
        WebPage* page = nullptr;
    };

    void clear() { m_list.clear(); }
    // A line the saved report shows above the rows (empty: none).
    void setNote(const std::string& note) { m_list.setNote(note); }
    void setCriteria(const std::string& criteria) { m_list.setCriteria(criteria); }
    // Appends a batch of results; returns the first new row.
    int append(std::vector<std::unique_ptr<WebLink>>& batch);

    int count() const { return m_list.count(); }
    const WebLink& row(int index) const { return m_list.row(index); }
    bool hasRow(int index) const { return index >= 0 && index < count(); }
    // Column text: name, type text, address with fragment.
    std::string text(int index, int column) const;
    LinkKind kind(int index) const;

    // Sorting: a column click, and the Arrange commands (by link, type, URL).
    void clickColumn(int column) { m_list.clickColumn(column); }
    bool arrange(int command);
    int sortColumn() const { return m_list.sortColumn(); }
    FindResultList::Indicator indicator(int column) const { return m_list.indicator(column); }

    // The view mode commands of the View menu; other ids are refused.
    bool setViewMode(int command);
    ViewMode viewMode() const { return m_viewMode; }
    static int viewModeCommand(ViewMode mode);

    // The context menu of a row; empty when there is no such row. Its first
    // entry is the default, also run by a double click.
    MenuEntries contextMenu(int index) const;
    OpenTarget openTarget(int index, const SiteExplorer& explorer) const;
    // The addresses Jump to original tries in order: the result's own, then
    // the page it was found on.
    std::vector<URL> jumpTargets(int index) const;

    // The HTML report of the rows in their current order.
    void writeHtml(Str& out) const { m_list.writeHtml(out); }
    int saveHtml(const Str& path) const { return m_list.saveHtml(path); }

private:
    FindResultList m_list;
    ViewMode m_viewMode = kDetails;
};
