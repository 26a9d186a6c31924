#pragma once

#include "core/find/CriteriaFileName.h"
#include "core/find/FindCommands.h"
#include "core/find/FindForm.h"
#include "core/main/FileDialogFolder.h"
#include "find/FindCriteria.h"
#include "find/SearchObserver.h"

#include <QMainWindow>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Application;
class FindCriteriaPages;
class FindDialogs;
class FindResultItemModel;
class WindowServices;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeView;
class SiteSearch;
class WebLink;
class WindowDialogs;

// The Find window: a top-level window of its own (with its own taskbar
// entry) holding the five criteria pages, Find Now, Stop and New Search, a
// busy indicator, and from the first search on the result list and a status
// bar. Each window runs its own search on a worker; results reach the list
// in batches, a bounded number of rows per turn of the event loop, so the
// window stays responsive while tens of thousands arrive. Several windows
// may be open at once; closing the main window closes them all.
class FindWindow : public QMainWindow, private SearchObserver {
    Q_OBJECT
public:
    // Rows put into the list per turn of the event loop.
    static constexpr int kRowsPerTurn = 2000;
    // How often, at most, a running search hands over its results.
    static constexpr int kReportIntervalMs = 250;

    // `main` (may be null) gets the commands the window passes on and the
    // focus after Jump to original; `dialogs` answers the window's own file
    // dialogs and questions. None is owned.
    FindWindow(
        Application& app, WindowDialogs& messages, FindDialogs& dialogs, WindowServices* main = nullptr);
    ~FindWindow() override;

    // The main window's Find command: a new window, shown. With `criteria`
    // (from the Find Wizard) its controls are filled from them (the content
    // list only with `withContent`) and the search starts at once. The
    // window deletes itself when closed.
    static FindWindow* open(Application& app, WindowDialogs& messages, WindowServices* main,
        const FindCriteria* criteria = nullptr, bool withContent = true);
    // Every open Find window, oldest first.
    static std::vector<FindWindow*> openWindows();
    // Closes every open Find window (the application quits).
    static void closeAll();

    // Runs a command as its button or menu item would.
    void dispatch(int id);
    QAction* action(int id) const;

    // Fills the controls from criteria, as Open Find Criteria does.
    void fillFrom(const FindCriteria& criteria, bool withContent = true);

    FindForm& form() { return m_form; }
    FindCriteriaPages* pages() const { return m_pages; }
    FindResultItemModel* results() const { return m_results; }
    QTreeView* detailsView() const { return m_details; }
    QListView* iconView() const { return m_icons; }
    QAbstractItemView* currentView() const;
    QPushButton* findNowButton() const { return m_findNow; }
    QPushButton* stopButton() const { return m_stop; }
    QProgressBar* busyIndicator() const { return m_busy; }
    bool searching() const { return m_state.searching; }
    // Results handed over but not yet in the list.
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    QString statusPart(int part) const;
    bool resultListShown() const { return m_state.hasResultList; }
    // The criteria of the last search or save.
    const FindCriteria& criteria() const { return m_criteria; }
    // The selected result row, or -1.
    int selectedRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // SearchObserver, on the worker: forwarded to this window's thread.
    void resultsReady(int count) override;
    void searchEnded() override;

    void createMenus();
    void createContent();
    void createResultList();
    void connectView(QAbstractItemView* view);
    void refreshCommands();
    void setStatus(const std::string& part0, const std::string& part1);

    // Searching.
    void startSearch();
    void stopSearch(bool keepResults);
    void takeResults();
    void insertPendingRows();
    void newSearch();

    // Criteria files and the report.
    void openCriteria();
    void saveCriteria();
    void saveHtml();
    std::string dialogFolder();
    void usedFile(const std::string& path);
    FileDialogFolder fileFolders() const;

    // The result list.
    void setViewMode(int id);
    void showSortIndicator(int column, bool descending);
    void resultMenu(QAbstractItemView* view, const QPoint& at);
    void openResult();
    void jumpToResult();
    void copyResultPath();
    void saveResultTarget();
    // Undo, Cut and Select All in the focused text box.
    QLineEdit* focusedTextBox() const;
    void editText(int id);

    Application& m_app;
    WindowDialogs& m_messages;
    FindDialogs& m_dialogs;
    WindowServices* m_main;
    FindForm m_form;
    FindCriteria m_criteria;
    CriteriaFileName m_names;
    FindWindowState m_state;
    std::unique_ptr<SiteSearch> m_search;
    std::deque<std::unique_ptr<WebLink>> m_pending; // handed over, not yet in the list
    QTimer m_insertTimer;
    int m_initialHeight = 0;

    std::map<int, QAction*> m_actions;
    FindCriteriaPages* m_pages = nullptr;
    QPushButton* m_findNow = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_newSearch = nullptr;
    QProgressBar* m_busy = nullptr;
    QStackedWidget* m_resultStack = nullptr;
    QTreeView* m_details = nullptr;
    QListView* m_icons = nullptr;
    FindResultItemModel* m_results = nullptr;
    QLabel* m_statusParts[2] = { nullptr, nullptr };
};
