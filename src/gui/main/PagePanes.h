#pragma once

#include "core/tree/LinkListModel.h"
#include "site/WebPage.h"

#include <QWidget>

#include <vector>

class LinkListItemModel;
class LinkListView;
class QStackedLayout;
class SiteExplorer;
class SourceView;
class WebPage;

// The right-hand pane of the main window: the link list of the item selected
// in the site tree, or that page's HTML source. The window tells it what is
// selected and which view to show, asks it which commands are enabled, and
// hands it the pane's commands; what the pane cannot do itself (open in the
// browser, investigate a link, save a link) comes back as linkCommand.
class PagePanes : public QWidget {
    Q_OBJECT
public:
    explicit PagePanes(SiteExplorer& explorer, QWidget* parent = nullptr);

    // The tree's root is selected: the list of opened sites, in tree order.
    // The source view, if shown, gives way to the details list.
    void showSites(const std::vector<WebPage*>& sites);
    // A page item is selected (null: an item without a page, or nothing):
    // its links, and its source when the source view is shown. The window
    // calls showPage(nullptr) before it deletes the shown page.
    void showPage(WebPage* page);
    // Fills the pane again for what it shows (the page changed state).
    void refresh();

    // One of the four list modes or HTML Source. The source is shown only
    // for a page; for the root or nothing the pane stays as it is. False when
    // the command is not a view command or was refused.
    bool setViewMode(int command);
    // The view command whose radio mark is on.
    int viewMode() const;
    bool sourceShown() const;

    // Runs a pane command (Copy, Select All, Show HTML Tags, the arrange
    // commands and the link commands on the selected row). False when the
    // command is not the pane's.
    bool runCommand(int command);
    // Whether a pane command is available now (Copy and Select All only with
    // the source shown).
    bool isCommandEnabled(int command) const;
    bool showTags() const;

    // Column widths of the details list (LinkWidth, TypeWidth, URLWidth).
    // The links whose page failed since they were shown are marked too.
    void refreshFailedLinks();
    int columnWidth(int column) const;
    void setColumnWidths(int nameWidth, int typeWidth, int urlWidth);

    // What the save dialog shows for the selected row.
    LinkListModel::SaveDialog saveDialogForSelectedLink() const;

    LinkListView* linkList() const { return m_list; }
    SourceView* sourceView() const { return m_source; }
    LinkListItemModel* linkModel() const { return m_model; }

signals:
    // A link command for the window: open in browser, investigate (open as
    // a new site) or save link as, with the whole address and the page the
    // rating gate judges (null when none).
    void linkCommand(int command, const QString& address, WebPage* page);
    // The view shown changed (the window moves its radio mark).
    void viewModeChanged(int command);

private:
    void runLinkCommand(int command, int row);
    void showList();
    void showSource();

    SiteExplorer& m_explorer;
    LinkListItemModel* m_model;
    LinkListView* m_list;
    SourceView* m_source;
    QStackedLayout* m_stack;
    std::vector<WebPage*> m_sites;
};
