#pragma once

#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

class Application;
class BrokenLinkItemModel;
class LinkChecker;
class QAction;
class QLabel;
class QTreeView;
class WindowDialogs;

// The Broken Links window: the broken-link report of the crawl in a list of
// broken targets (target, status, number of linking pages, first link
// name) sortable by each column, each expandable to the links to it, under
// a summary line. Check
// Links asks the links the crawl did not fetch on a thread of its own, the
// window staying responsive; Jump to original selects the linking page in
// the tree, Copy link path copies the target, Save As writes the report in
// the format its name's extension chooses (BrokenLinkFormat).
class BrokenLinksWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Command { kCheck = 1, kStop, kJump, kCopyPath, kSaveAs };

    // `main` (may be null) is raised after Jump to original; the window is
    // its child and closes with it.
    BrokenLinksWindow(Application& app, WindowDialogs& dialogs, QWidget* main = nullptr);
    ~BrokenLinksWindow() override;

    // The Tools menu's command: the one window, made or raised, with the
    // report refreshed.
    static BrokenLinksWindow* open(Application& app, WindowDialogs& dialogs, QWidget* main);

    void dispatch(int command);
    QAction* action(int command) const;
    // Reads the report from the crawl's pages again.
    void refresh();
    bool checking() const { return m_checker != nullptr; }

    BrokenLinkItemModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    QLabel* summary() const { return m_summary; }

signals:
    // A check ended and gave the links their outcomes: views that mark
    // broken targets show them now.
    void linksChecked();

private:
    void addCommand(int command, const char* text, const char* shortcut);
    void startCheck();
    void stopCheck();
    void pollCheck();
    void finishCheck();
    void jumpToOriginal();
    void copyLinkPath();
    void saveReport();
    QModelIndex selectedIndex() const;
    void updateActions();

    Application& m_app;
    WindowDialogs& m_dialogs;
    QWidget* m_main;
    BrokenLinkItemModel* m_model;
    QTreeView* m_view;
    QLabel* m_summary;
    int m_checkedAddresses = 0;
    std::map<int, QAction*> m_actions;
    QTimer m_poll;
    std::unique_ptr<LinkChecker> m_checker;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_done { false };
};
