#pragma once

#include "gui/widgets/WindowContext.h"

#include <QObject>
#include <QString>

#include <string>

class CommandRouter;
class IssuesPanel;
class PagesFeeder;
class PagesView;
class QMainWindow;

// The Pages view and the Issues panel of the main window: makes both (the
// window places the view in its right-hand pane and docks the panel),
// keeps them current through a PagesFeeder, and runs what they ask for —
// a row's context-menu commands, a double-click that selects the page in
// the tree, an Issues line that opens the view with its filter.
class PagesRoutes : public QObject {
    Q_OBJECT
public:
    PagesRoutes(const WindowContext& context, QMainWindow& window);

    // Registers View > Issues.
    void add(CommandRouter& router);

    PagesView* view() const { return m_view; }
    IssuesPanel* issues() const { return m_issues; }

    // The window shows or hides the view in its right-hand pane.
    void setViewShown(bool shown);
    // An exploration is complete: the last pages join the table and the
    // Issues panel shows. (The rows are not all read again: on a large site
    // that held the window up for a second.)
    void explorationEnded();
    // The tree's selection moved: the rows follow when it moved to
    // another site.
    void selectionChanged();
    // A link check ended: the rows of the targets it found broken are
    // marked, and counted by the Issues panel.
    void linksChecked();
    // Sites were opened from a map or removed: every row is read again.
    void sitesChanged();
    // Runs a context-menu command of the view on the page at `address`.
    void runPageCommand(int command, const std::string& address);

signals:
    // An Issues line asks for the Pages view; the window shows it.
    void viewRequested();

private:
    void selectInTree(const std::string& address);
    bool canRefetch(const std::string& address) const;
    void openInBrowser(const std::string& address);
    void saveTarget(const std::string& address);
    void showLinksIn(const std::string& address);
    void keepFeeding();
    void showIssues();

    WindowContext m_context;
    QMainWindow& m_window;
    PagesView* m_view;
    IssuesPanel* m_issues;
    PagesFeeder* m_feeder;
    bool m_viewShown = false;
    bool m_issuesPlaced = false; // the panel was given its first height
};
