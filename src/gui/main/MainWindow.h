#pragma once

#include "core/app/ExplorationStatus.h"
#include "core/main/FileDialogFolder.h"
#include "gui/main/CrawlDriver.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowServices.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

class Application;
class GoToPageDialog;
class HelpWindow;
class QAction;
class WindowRatingGate;
class QActionGroup;
class QLabel;
class StatusPartsFit;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class PagePanes;
class PagesRoutes;
class SiteTreeItemModel;
class SiteTreeView;
class WebPage;
class WindowDialogs;
struct BrowserCommand;
struct GoToPageQuery;
struct TreeItem;

// The program's window: menus and toolbar built from the command table, the
// site tree on the left, the page's panes on the right, a status bar with a
// progress bar. Its commands run through a router that each window family
// registers its own with; a CrawlDriver runs the exploration's steps.
class MainWindow : public QMainWindow, public WindowServices {
    Q_OBJECT
public:
    // While a site is explored the status bar, title and progress bar are
    // brought up to date at most this often: redrawing them on every turn of
    // the event loop cost the crawl a noticeable share of its pages.
    static constexpr int kStatusRefreshMs = 100;

    MainWindow(Application& app, WindowDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the command `id` as its menu item, toolbar button or context-menu
    // entry would.
    void dispatch(int id);
    // Whether a window family or the window itself registered a handler for
    // the command `id`.
    bool handles(int id) const { return m_router.handles(id); }
    QAction* action(int id) const;
    // Opens a site map and reports what keeps it from loading, as Open Map does.
    void openMapFile(const std::string& path);
    // The program's arguments: a first one naming a site map (".web" in any
    // letter case) is opened.
    void openStartArguments(const QStringList& arguments);

    bool busy() const { return m_driver.busy(); }
    // The status bar's texts: 0 the selected item's address, 1 its title (the
    // counts for the root), 2 the exploration's live counts or summary.
    QString statusPart(int part) const;
    QLabel* statusLabel(int part) const { return m_statusParts[part]; }
    QProgressBar* progressBar() const { return m_progress; }
    SiteTreeView* treeView() const { return m_treeView; }
    SiteTreeItemModel* treeModel() const { return m_treeModel; }
    QSplitter* splitter() const { return m_splitter; }
    PagePanes* panes() const { return m_panes; }
    // The Pages view and the Issues panel.
    PagesRoutes* pages() const { return m_pages; }
    // Null until Go To Page was first used.
    GoToPageDialog* goToPageDialog() const { return m_goToPage; }

    // The tree pane's width: the splitter's once shown, else the width it
    // will get.
    int treeWidth() const;

    // What the other windows ask of this one.
    QWidget* windowWidget() override { return this; }
    void runCommand(int id) override { dispatch(id); }
    void showSelectedPage() override;
    void applyFonts(const GlobalSettings& settings) override;
    void refreshMarks() override;
    // Shows the help page of a help context in the help window.
    void openHelp(int context) override;
    const LinkListModel& shownLinks() const override;
    void printFindResults(const FindResultModel& results, WindowDialogs& messages, QWidget* owner) override;
    void downloadLink(const URL& url, const std::string& target, QWidget* owner,
        std::function<void(const QString& message)> saved) override;
    SheetPage* makeRatingsPage(QWidget* sheet) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Building the window.
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createPanes();
    QStackedWidget* createRightPane();
    void applyWindowSettings();
    void storeWindowSettings();
    void applyTreeWidth();

    // The right-hand pane's hooks.
    void runPaneLinkCommand(int command, const QString& address, WebPage* page);
    void saveLinkTarget(const std::string& address);
    void showViewMode(int commandId);
    // The first steps while no site is open, else the Pages view or the
    // selected page's panes, as the view command chose.
    void showRightPane();
    void sortLinkList(int commandId);
    void showProperties(WebPage* page);
    void showPanesFor(const TreeItem* item);

    // The exploration's run.
    void workMayHaveArrived();
    void explorationCompleted();
    void noteExploredSite();
    ExplorationStatus::Counts explorationCounts() const;
    std::string siteKey(const TreeItem* item) const;

    // Status bar, title, enabling.
    void refreshStatus();
    void refreshTitle();
    void refreshStatusAndTitle();
    void selectionChanged(const TreeItem* item);
    void refreshEnabling();
    void setStatusPart(int part, const QString& text);

    // Commands.
    void addCommands();
    void addFileCommands();
    void addTreeCommands();
    void addViewCommands();
    void addPaneCommands();
    void stop();
    void removeAll();
    void openLocation();
    void chooseAndOpenMap();
    int offerToReplace(const std::string& path);
    bool saveMap(); // true when the map was saved
    bool mayClose();
    void saveAs();
    void openInBrowser(const TreeItem* item);
    // Starts a browser; says why when none started.
    void launchBrowser(const BrowserCommand& command);
    void copyItemAddress(const TreeItem* item);
    void showGoToPage();
    void goToPage(const GoToPageQuery& query);
    // Where the file dialogs start, from the settings and the desktop's
    // folders as they are now.
    FileDialogFolder fileFolders() const;

    Application& m_app;
    WindowDialogs& m_dialogs;
    std::unique_ptr<WindowRatingGate> m_ratingGate; // asked before a page is opened
    std::map<int, QAction*> m_actions;
    QActionGroup* m_viewGroup = nullptr;
    SiteTreeItemModel* m_treeModel = nullptr;
    SiteTreeView* m_treeView = nullptr;
    QSplitter* m_splitter = nullptr;
    QStackedWidget* m_rightPane = nullptr;
    PagePanes* m_panes = nullptr;
    PagesRoutes* m_pages = nullptr;
    QLabel* m_firstSteps = nullptr; // the right-hand pane while no site is open
    static constexpr int kStatusParts = 3;
    QLabel* m_statusParts[kStatusParts] = { nullptr, nullptr, nullptr };
    StatusPartsFit* m_statusFit = nullptr;
    QProgressBar* m_progress = nullptr;
    GoToPageDialog* m_goToPage = nullptr;
    HelpWindow* m_help = nullptr; // once help was asked for

    CommandRouter m_router;
    CrawlDriver m_driver;
    QTimer m_statusTimer; // runs for kStatusRefreshMs after each refresh; brings it up to date again
    QString m_lastTitleStatus; // the title last set
    ExplorationStatus m_exploration;
    QElapsedTimer m_clock; // the exploration's times
    bool m_unsaved = false; // sites were explored since all were last saved as a map
    int m_initialTreeWidth = 0; // applied when the window is first shown
    bool m_holdTreeWidth = false; // the stored width is kept while the window resizes
    bool m_shown = false;
    bool m_closed = false;
};
