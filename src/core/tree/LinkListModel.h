#pragma once

#include "core/tree/TreeCommands.h"

#include <memory>
#include <string>
#include <vector>

class SiteExplorer;
class WebLink;
class WebPage;

// What a link leads to, numbered as the link list's images: the view shows
// one picture per kind (and a file-type picture for pages and images).
enum class LinkKind {
    kUnknown = 0,
    kHttpPage = 1,
    kFile = 2,
    kFtp = 3,
    kGopher = 4,
    kNews = 5,
    kMail = 6,
    kImage = 7,
    kImageMap = 8,
    kApplet = 9,
    kFrame = 10,
    kActiveX = 11,
};

// The rules of the link list, without a display: one row per link of the
// selected page (or one per opened site when the tree's root is selected),
// the three columns, sorting with its header indicators, the view mode and
// the context menu of a row. Rows keep their texts, computed once when the
// list is filled, so sorting a page of thousands of links compares strings
// only.
class LinkListModel {
public:
    enum Column { kNameColumn = 0, kTypeColumn = 1, kUrlColumn = 2, kColumnCount = 3 };
    enum class Indicator { kBlank, kAscending, kDescending };
    // What the list shows: nothing (no item, or an item without a page), the
    // links of one page, or the opened sites.
    enum class Content { kNothing, kPageLinks, kSites };

    struct Row {
        const WebLink* link = nullptr;
        LinkKind kind = LinkKind::kUnknown;
        int image = 0; // index in the image lists (kinds, then file types)
        std::string texts[kColumnCount]; // name, type text, address with fragment
        std::string failure; // why the link's target failed ("Failed: ..."); empty when it did not
        bool violating = false; // the target is a page shown as violating the ratings
    };

    // A link command as the owner carries it out: which command, the link's
    // whole address, and the page the rating gate judges (null when none).
    struct LinkAction {
        int command = 0;
        std::string address;
        WebPage* page = nullptr;
    };

    // What the save dialog of "Save link as" shows for a row.
    struct SaveDialog {
        std::string title;
        std::string fileName; // the address's file name
        std::string extension; // with its dot
        std::string typeText;
        std::string filter; // "<type> (*<ext>)" then "All (*.*)", ";;"-separated
    };

    LinkListModel();
    ~LinkListModel();
    LinkListModel(const LinkListModel&) = delete;
    LinkListModel& operator=(const LinkListModel&) = delete;

    // Refilling keeps the sort column and direction and sorts the new rows.
    void showPage(WebPage* page); // null: an empty list
    void showSites(const std::vector<WebPage*>& sites); // in tree order
    void clear();
    // Marks the rows whose link leads to a page of the explorer that failed,
    // or that Check Links found broken, or to a page the ratings mark as
    // violating.
    void markFailedTargets(const SiteExplorer& explorer);

    Content content() const { return m_content; }
    WebPage* page() const { return m_page; } // the page whose links are shown
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& row(int index) const { return m_rows.at(index); }
    const std::string& text(int index, int column) const { return row(index).texts[column]; }

    static LinkKind kindOf(const WebLink& link);

    // View mode: one of the four list commands (large icons, small icons,
    // list, details). Other ids are refused with false.
    bool setViewMode(int command);
    int viewMode() const { return m_viewMode; }
    static bool isListMode(int command);

    // Sorting. A column click inverts the direction, then marks the column
    // (ascending when it is not the current sort column) and sorts; an
    // arrange command marks its column (ascending when new, else keeping the
    // direction) and sorts.
    void clickColumn(int column);
    void arrange(int command); // kCmdArrangeByLink, ...ByType, ...ByUrl
    int sortColumn() const { return m_sortColumn; }
    bool descending() const { return m_descending; }
    Indicator indicator(int column) const;

    // The context menu of a row (empty for a row that does not exist). The
    // first entry is the menu's default, also run by a double click.
    MenuEntries contextMenu(int row) const;

    // The action of a link command on a row; command 0 when the row does not
    // exist or the command is not a link command. The explorer finds the
    // page the rating gate judges.
    LinkAction linkAction(int command, int row, const SiteExplorer& explorer) const;
    SaveDialog saveDialog(int row) const;

private:
    void fill(const std::vector<const WebLink*>& links);
    void markColumn(int column);
    void sortRows();
    bool investigateEnabled(const Row& row) const;
    static MenuEntry openEntry(const Row& row);
    static void addSaveEntry(const Row& row, MenuEntries& menu);

    Content m_content = Content::kNothing;
    WebPage* m_page = nullptr;
    std::vector<std::unique_ptr<WebLink>> m_siteLinks; // rows of the site list
    std::vector<Row> m_rows;
    int m_viewMode;
    int m_sortColumn = -1;
    bool m_descending = false;
};
