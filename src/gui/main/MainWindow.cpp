#include "gui/main/MainWindow.h"

#include "core/app/Application.h"
#include "core/app/SiteMapRequest.h"
#include "core/export/DataExport.h"
#include "core/export/TreeExport.h"
#include "core/main/AddressCheck.h"
#include "core/main/BrowserLaunch.h"
#include "core/main/CommandTable.h"
#include "core/main/HelpLinks.h"
#include "core/main/MenuEnabling.h"
#include "core/main/OpenLocationHistory.h"
#include "core/main/SavedFileText.h"
#include "core/main/WindowDialogs.h"
#include "core/main/WindowLayout.h"
#include "core/scheduler/SiteSchedule.h"
#include "core/tree/PageProperties.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeCommands.h"
#include "core/tree/TreeItem.h"
#include "gui/compare/CompareRoutes.h"
#include "gui/download/DownloadWindow.h"
#include "gui/find/FindRoutes.h"
#include "gui/find/FindWindow.h"
#include "gui/linkcheck/LinkCheckRoutes.h"
#include "gui/main/GoToPageDialog.h"
#include "gui/main/HelpWindow.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/main/LinkListView.h"
#include "gui/main/PagePanes.h"
#include "gui/main/SiteTreeItemModel.h"
#include "gui/main/SiteTreeView.h"
#include "gui/main/SourceView.h"
#include "gui/main/StatusPartsFit.h"
#include "gui/main/ToolbarIcons.h"
#include "gui/main/WindowKeys.h"
#include "gui/options/OptionsRoutes.h"
#include "gui/pages/IssuesPanel.h"
#include "gui/pages/PagesRoutes.h"
#include "gui/pages/PagesView.h"
#include "gui/printing/PrintJob.h"
#include "gui/printing/PrintingRoutes.h"
#include "gui/ratings/RatingsPage.h"
#include "gui/ratings/WindowRatingGate.h"
#include "gui/scheduler/SchedulerRoutes.h"
#include "gui/widgets/ChosenFont.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/widgets/PageTextWait.h"
#include "gui/widgets/PropertySheetDialog.h"
#include "gui/widgets/WindowContext.h"
#include "gui/widgets/WindowPlacing.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

const char* const kProgramStatus = "Trellisway " TW_VERSION;

// The hourglass while a command reorganises the tree or reads a file.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The commands with a key of the desktop's own: its bindings replace the
// table's key, which is what they are on a desktop without a preference.
QKeySequence::StandardKey standardKeyOf(int id)
{
    switch (id) {
    case kCmdOpenSite:
        return QKeySequence::Open;
    case kCmdSaveMap:
        return QKeySequence::Save;
    case kCmdPrint:
        return QKeySequence::Print;
    case kCmdExit:
        return QKeySequence::Quit;
    case kCmdCopy:
        return QKeySequence::Copy;
    case kCmdSelectAll:
        return QKeySequence::SelectAll;
    case kCmdFind:
        return QKeySequence::Find;
    case kCmdHelpTopics:
        return QKeySequence::HelpContents;
    default:
        return QKeySequence::UnknownKey;
    }
}

Str pageAddress(const WebPage* page, int withFragment)
{
    Str address;
    if (page)
        page->url.getURLString(address, withFragment);
    return address;
}

} // namespace

MainWindow::MainWindow(Application& app, WindowDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_dialogs(dialogs)
    , m_driver(app)
{
    setWindowTitle("Trellisway");
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createPanes();
    applyWindowSettings();
    applyFonts(m_app.settings());
    m_ratingGate = std::make_unique<WindowRatingGate>(m_app, this);
    addCommands();

    connect(&m_driver, &CrawlDriver::sliceStarting, this, [this] {
        if (!m_statusTimer.isActive())
            refreshStatusAndTitle();
    });
    connect(&m_driver, &CrawlDriver::completed, this, &MainWindow::explorationCompleted);
    connect(&SiteSchedule::of(m_app).timer(), &QTimer::timeout, this, [this] {
        if (SiteSchedule::of(m_app).openDueSite())
            workMayHaveArrived();
    });
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(kStatusRefreshMs);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        if (m_closed)
            return;
        refreshStatus();
        refreshTitle();
    });
    m_app.setCredentialsHandler([this](const std::string& realm, std::string& user, std::string& password) {
        return m_dialogs.askCredentials(realm, user, password);
    });
    new WindowKeys(this, [this] {
        QAction* stop = action(kCmdStop);
        if (!stop->isEnabled())
            return false;
        stop->trigger();
        return true;
    });
    selectionChanged(m_app.tree().selected());
    refreshEnabling();
    // Once the event loop runs, so the message stands over the shown window.
    if (!m_app.cacheProblem().empty())
        QTimer::singleShot(0, this, [this] {
            m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Trellisway", m_app.cacheProblem());
        });
}

MainWindow::~MainWindow()
{
    m_app.setCredentialsHandler(nullptr);
}

// --- Building the window ---------------------------------------------------

void MainWindow::createActions()
{
    m_viewGroup = new QActionGroup(this);
    m_viewGroup->setExclusive(true);
    for (const CommandSpec& spec : CommandTable::commands()) {
        auto* action = new QAction(QString::fromUtf8(spec.text), this);
        action->setData(spec.id);
        action->setStatusTip(QString::fromUtf8(spec.helpText));
        action->setToolTip(QString::fromUtf8(spec.helpText));
        const QList<QKeySequence> standard = QKeySequence::keyBindings(standardKeyOf(spec.id));
        if (!standard.isEmpty())
            action->setShortcuts(standard);
        else if (*spec.shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(spec.shortcut)));
        action->setIcon(
            QIcon::fromTheme(QString::fromUtf8(spec.iconName), ToolbarIcons::forCommand(spec.id)));
        if (spec.checkable) {
            action->setCheckable(true);
            m_viewGroup->addAction(action);
        }
        const int id = spec.id;
        connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
        m_actions[spec.id] = action;
    }
    m_actions[kCmdDetails]->setChecked(true);
}

void MainWindow::createMenus()
{
    for (CommandMenu which : { CommandMenu::kFile, CommandMenu::kEdit, CommandMenu::kView,
             CommandMenu::kTools, CommandMenu::kHelp }) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(CommandTable::menuTitle(which)));
        for (int id : CommandTable::menu(which)) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(m_actions[id]);
        }
        // The enabling rules are applied again as a menu opens.
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::refreshEnabling);
    }
}

void MainWindow::createToolBar()
{
    QToolBar* bar = addToolBar(tr("Toolbar"));
    bar->setObjectName("toolbar");
    bar->setMovable(false);
    for (int id : CommandTable::toolbar()) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(m_actions[id]);
    }
}

void MainWindow::createStatusBar()
{
    // Addresses and titles come from the network, so every part is plain
    // text. The address and the title share what room the counts beside the
    // progress bar leave, which are always whole; each is shortened with an
    // ellipsis when it does not fit (the address in the middle, keeping host
    // and file name).
    m_statusParts[0] = new ElidedLabel(Qt::ElideMiddle, this);
    m_statusParts[1] = new ElidedLabel(Qt::ElideRight, this);
    m_statusFit = new StatusPartsFit(m_statusParts[0], m_statusParts[1]);
    m_statusParts[2] = new QLabel(this);
    m_statusParts[2]->setTextFormat(Qt::PlainText);
    m_statusParts[2]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_statusParts[0]->setText(kProgramStatus);
    // The bar shows how many agents are fetching; it says so, so that it never
    // stands as an empty box while no agent is busy.
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, m_app.settings().numFGAgents + m_app.settings().numBGAgents);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setFormat(tr("%v of %m agents"));
    m_progress->setToolTip(tr("Agents fetching pages now, of the agents allowed"));
    m_progress->setFixedWidth(
        m_progress->fontMetrics().horizontalAdvance(tr("%1 of %1 agents").arg(m_progress->maximum())) + 24);
    m_progress->hide(); // shown while exploring
    statusBar()->addWidget(m_statusParts[0], 1);
    statusBar()->addPermanentWidget(m_statusParts[1]);
    statusBar()->addPermanentWidget(m_statusParts[2]);
    statusBar()->addPermanentWidget(m_progress);
    // An empty part would show as an empty box.
    m_statusParts[1]->hide();
    m_statusParts[2]->hide();
    m_clock.start();
}

void MainWindow::createPanes()
{
    m_treeModel = new SiteTreeItemModel(m_app.tree(), this);
    m_treeView = new SiteTreeView(*m_treeModel, this);
    m_treeView->setObjectName("siteTree");
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_treeView);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_holdTreeWidth = false; });
    m_rightPane = createRightPane();
    m_splitter->addWidget(m_rightPane);
    // The panes keep their shares of the width as the window is resized (the
    // tree a third at first), and neither can be squeezed out of use.
    m_splitter->setChildrenCollapsible(false);
    m_treeView->setMinimumWidth(WindowLayout::kMinTreeWidth);
    m_rightPane->setMinimumWidth(WindowLayout::kMinPaneWidth);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    setCentralWidget(m_splitter);

    connect(m_treeView, &SiteTreeView::commandRequested, this, &MainWindow::dispatch);
    m_panes->sourceView()->setFetchSetup([this] { return m_app.pageTextSetup(); });
    connect(m_panes->sourceView(), &SourceView::loadingChanged, this, &MainWindow::refreshEnabling);
    connect(m_treeModel, &SiteTreeItemModel::treeSelectionChanged, this, &MainWindow::selectionChanged);
    connect(m_treeModel, &SiteTreeItemModel::panesRefreshNeeded, this, &MainWindow::showPanesFor);
    connect(m_treeModel, &SiteTreeItemModel::statusRefreshNeeded, this, [this] {
        refreshStatus();
        refreshTitle();
    });
}

// The right-hand pane: the link list, the HTML source view and whatever else
// shows the selected page go here as pages of the stack.
QStackedWidget* MainWindow::createRightPane()
{
    auto* pane = new QStackedWidget(this);
    m_panes = new PagePanes(m_app.session().explorer(), pane);
    m_panes->linkList()->setObjectName("linkList");
    m_panes->sourceView()->setObjectName("pageSource");
    // Widths are the user's once a window stored them; at the first start
    // the columns fit their contents.
    const WindowSettings& stored = m_app.window();
    if (m_app.hasWindowPlacement())
        m_panes->setColumnWidths(stored.linkWidth, stored.typeWidth, stored.urlWidth);
    else
        m_panes->setColumnWidths(0, 0, 0);
    connect(m_panes, &PagePanes::linkCommand, this, &MainWindow::runPaneLinkCommand);
    pane->addWidget(m_panes);
    m_pages = new PagesRoutes(WindowContext { m_app, m_dialogs, *this }, *this);
    m_pages->view()->setObjectName("pagesView");
    pane->addWidget(m_pages->view());
    addDockWidget(Qt::BottomDockWidgetArea, m_pages->issues());
    connect(m_pages, &PagesRoutes::viewRequested, this, [this] { dispatch(kCmdPages); });
    m_firstSteps
        = new QLabel(tr("Open a site: File > Open Site (%1)")
                         .arg(m_actions[kCmdOpenSite]->shortcut().toString(QKeySequence::NativeText)),
            pane);
    m_firstSteps->setObjectName("firstSteps");
    m_firstSteps->setAlignment(Qt::AlignCenter);
    m_firstSteps->setWordWrap(true);
    pane->addWidget(m_firstSteps);
    pane->setCurrentWidget(m_firstSteps);
    return pane;
}

void MainWindow::applyWindowSettings()
{
    const WindowSettings& stored = m_app.window();
    if (m_app.hasWindowPlacement() && stored.hasPlacement) {
        setGeometry(stored.mainLeft, stored.mainTop, stored.mainRight - stored.mainLeft,
            stored.mainBottom - stored.mainTop);
        // Shown maximized; restoring it gives back the stored edges.
        if (stored.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const WindowLayout::Rect first
            = WindowLayout::firstPlacement({ screen.x(), screen.y(), screen.width(), screen.height() });
        setGeometry(first.x, first.y, first.width, first.height);
    }
    const bool usable = stored.treeWidth > 0 && stored.treeWidth < 3000;
    m_initialTreeWidth = usable ? stored.treeWidth : WindowLayout::treeWidth(width());
    // The user's width holds while the window takes its size (a maximized
    // one grows after it is shown), until the user moves the divider.
    m_holdTreeWidth = usable;
}

// The splitter divides its width only once it has one.
void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    applyTreeWidth();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_shown && m_holdTreeWidth)
        applyTreeWidth();
}

void MainWindow::applyTreeWidth()
{
    const int room = m_splitter->width() - m_splitter->handleWidth();
    m_splitter->setSizes({ m_initialTreeWidth, std::max(room - m_initialTreeWidth, 1) });
}

int MainWindow::treeWidth() const
{
    return m_shown ? m_splitter->sizes().value(0) : m_initialTreeWidth;
}

void MainWindow::storeWindowSettings()
{
    WindowSettings& stored = m_app.window();
    const QRect normal = normalGeometry();
    stored.mainLeft = normal.left();
    stored.mainTop = normal.top();
    stored.mainRight = normal.left() + normal.width();
    stored.mainBottom = normal.top() + normal.height();
    stored.hasPlacement = true;
    stored.maximized = isMaximized();
    stored.treeWidth = treeWidth();
    stored.linkWidth = m_panes->columnWidth(0);
    stored.typeWidth = m_panes->columnWidth(1);
    stored.urlWidth = m_panes->columnWidth(2);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closed && !mayClose()) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        FindWindow::closeAll();
        storeWindowSettings();
        m_driver.stop();
    }
    event->accept();
}

// An exploration not saved as a site map is offered to be saved first; the
// window closes after a save only when the save succeeded.
bool MainWindow::mayClose()
{
    if (!m_unsaved || !m_app.tree().root()->hasChildren())
        return true;
    switch (m_dialogs.askSaveBeforeClosing()) {
    case WindowDialogs::SaveChoice::kDiscard:
        return true;
    case WindowDialogs::SaveChoice::kCancel:
        return false;
    case WindowDialogs::SaveChoice::kSave:
        break;
    }
    m_app.tree().select(m_app.tree().root()); // every site goes into the map
    return saveMap();
}

// --- The right-hand pane's hooks --------------------------------------------

void MainWindow::showViewMode(int commandId)
{
    if (commandId != kCmdPages)
        m_panes->setViewMode(commandId);
    showRightPane();
}

void MainWindow::sortLinkList(int commandId)
{
    m_panes->runCommand(commandId);
}

void MainWindow::showProperties(WebPage* page)
{
    const TreeItem* selected = m_app.tree().selected();
    const PageTextFetch::Result text
        = page ? PageTextWait::load(page->url, m_app.pageTextSetup(), this) : PageTextFetch::Result();
    PropertySheet sheet = page
        ? PageProperties::forPage(*page, m_app.tree().itemText(selected), SiteTreeModel::levelOf(selected),
            m_app.session().explorer().fileTypes, &text)
        : PageProperties::forRoot(static_cast<int>(m_app.tree().root()->children.size()),
            ExplorationStatus::countsOf(m_app.session().explorer()));
    PropertySheetDialog dialog(sheet, this);
    dialog.exec();
}

// The root shows the list of sites, a page its links or its source.
void MainWindow::showPanesFor(const TreeItem* item)
{
    showRightPane();
    if (!item)
        return;
    WebPage* page = SiteTreeModel::pageOf(item);
    if (page) {
        m_panes->showPage(page);
        return;
    }
    std::vector<WebPage*> sites;
    for (const TreeItem* site : m_app.tree().root()->children)
        sites.push_back(SiteTreeModel::pageOf(site));
    m_panes->showSites(sites);
}

// An empty window says how to begin.
void MainWindow::showRightPane()
{
    const bool pages = m_actions[kCmdPages]->isChecked();
    QWidget* shown = !m_app.tree().root()->hasChildren() ? m_firstSteps
        : pages                                          ? static_cast<QWidget*>(m_pages->view())
                                                         : static_cast<QWidget*>(m_panes);
    m_rightPane->setCurrentWidget(shown);
    m_pages->setViewShown(shown == m_pages->view());
}

// What the link list asks of the window: open an address in the browser,
// explore it as a new site, or save its target; opening and saving pass the
// rating gate first.
void MainWindow::runPaneLinkCommand(int command, const QString& address, WebPage* page)
{
    const std::string text = address.toStdString();
    if (command == kCmdInvestigateLink) {
        m_app.openSite(Str(text.c_str()));
        noteExploredSite();
        workMayHaveArrived();
    } else if (command == kCmdOpenLinkInBrowser) {
        BrowserCommand launch;
        if (BrowserLaunch::plan(text.c_str(), page, m_app.settings().defaultWebBrowser, launch))
            launchBrowser(launch);
    } else if (command == kCmdSaveLinkAs && BrowserLaunch::ratingAllows(page)) {
        saveLinkTarget(text);
    }
}

// Save link as: the save dialog the link list describes, then the download
// in a window of its own.
void MainWindow::saveLinkTarget(const std::string& address)
{
    const LinkListModel::SaveDialog request = m_panes->saveDialogForSelectedLink();
    const std::string target = m_dialogs.chooseLinkTarget(request.title, request.fileName, request.filter);
    if (target.empty())
        return;
    fileFolders().remember(QFileInfo(QString::fromStdString(target)).absoluteFilePath().toStdString());
    URL url;
    url.setURL(Str(address.c_str()));
    DownloadWindow* download = DownloadWindow::open(url, target, &m_app.session().agents().settings(), this);
    connect(download, &DownloadWindow::saved, this,
        [this](const QString& message) { statusBar()->showMessage(message, kSavedMessageMs); });
}

// --- The idle step ------------------------------------------------------------

// Called after every command: when it left work pending (a site opened, a
// page to fetch now) the window becomes busy and starts stepping.
void MainWindow::workMayHaveArrived()
{
    if (m_closed || !m_driver.workMayHaveArrived())
        return;
    m_exploration.start(explorationCounts(), m_clock.elapsed());
    noteExploredSite();
    m_unsaved = true;
    m_progress->show();
    refreshEnabling();
}

// The selected item's site is one the exploration's summary counts.
void MainWindow::noteExploredSite()
{
    m_exploration.addSite(siteKey(m_app.tree().selected()));
}

void MainWindow::explorationCompleted()
{
    m_app.explorationCompleted();
    m_exploration.finish(explorationCounts(), m_clock.elapsed());
    m_progress->hide();
    // The first level of each site explored shows.
    for (TreeItem* site : m_app.tree().root()->children) {
        const std::vector<std::string>& explored = m_exploration.runSites();
        if (std::find(explored.begin(), explored.end(), siteKey(site)) != explored.end())
            m_app.tree().setExpanded(site, true);
    }
    m_panes->refreshFailedLinks();
    m_pages->explorationEnded();
    refreshStatus();
    refreshTitle();
    refreshEnabling();
    if (m_app.settings().doneBeep == 1)
        m_dialogs.beep();
}

// --- Status bar, title, enabling ------------------------------------------------

ExplorationStatus::Counts MainWindow::explorationCounts() const
{
    return ExplorationStatus::countsOf(m_app.session().explorer());
}

void MainWindow::setStatusPart(int part, const QString& text)
{
    QLabel* label = m_statusParts[part];
    if (label->text() != text)
        label->setText(text);
    // The address gives way to a menu's hover text, which the status bar
    // shows in its place; it comes back when the hover text goes.
    if (part != 0 || statusBar()->currentMessage().isEmpty())
        label->setVisible(!text.isEmpty());
    if (part < 2)
        m_statusFit->fit();
}

QString MainWindow::statusPart(int part) const
{
    return part >= 0 && part < kStatusParts ? m_statusParts[part]->text() : QString();
}

void MainWindow::refreshStatus()
{
    Str status;
    m_app.explorer().statusText(status);
    const TreeItem* selected = m_app.tree().selected();
    if (selected == m_app.tree().root()) {
        setStatusPart(1, displayText(status));
    } else if (const WebPage* page = SiteTreeModel::pageOf(selected)) {
        setStatusPart(1, page->state == WebPage::kWaiting ? QString() : displayText(page->text));
    }
    // The selected site's own summary; the root's is the last run's.
    const bool site = selected && selected != m_app.tree().root();
    const std::string summary = site
        ? m_exploration.siteText(siteKey(selected), explorationCounts(), m_clock.elapsed())
        : m_exploration.text(explorationCounts(), m_clock.elapsed());
    setStatusPart(2, QString::fromStdString(summary));
    m_progress->setValue(std::min(m_app.session().agents().busyCount(), m_progress->maximum()));
}

// Refreshes now and once more when kStatusRefreshMs have passed, so that
// what the steps change meanwhile is shown with that delay at most.
void MainWindow::refreshStatusAndTitle()
{
    refreshStatus();
    refreshTitle();
    m_statusTimer.start();
}

void MainWindow::refreshTitle()
{
    Str status;
    m_app.explorer().statusText(status);
    const QString title = QString::fromStdString(
        ExplorationStatus::windowTitle(static_cast<const char*>(status), explorationCounts()));
    if (title != m_lastTitleStatus) {
        m_lastTitleStatus = title;
        setWindowTitle(title);
    }
}

void MainWindow::selectionChanged(const TreeItem* item)
{
    if (item && item == m_app.tree().root()) {
        setStatusPart(0, kProgramStatus);
        if (m_actions[kCmdHtmlSource]->isChecked())
            dispatch(kCmdDetails);
    } else if (const WebPage* page = SiteTreeModel::pageOf(item)) {
        setStatusPart(0, displayText(pageAddress(page, 0)));
    }
    refreshStatus();
    refreshEnabling();
    showPanesFor(item);
    m_pages->selectionChanged();
}

void MainWindow::refreshEnabling()
{
    const SiteTreeModel& tree = m_app.tree();
    const TreeItem* selected = tree.selected();
    MenuEnabling::State state;
    state.rootHasChildren = tree.root()->hasChildren();
    state.busy = m_driver.busy() || m_panes->sourceView()->loading();
    state.sourceViewShown = m_actions[kCmdHtmlSource]->isChecked();
    if (selected == tree.root())
        state.selection = MenuEnabling::Selection::kRoot;
    else if (SiteTreeModel::isSiteItem(selected))
        state.selection = MenuEnabling::Selection::kSite;
    else if (selected)
        state.selection = MenuEnabling::Selection::kPage;
    for (auto& [id, action] : m_actions)
        action->setEnabled(MenuEnabling::enabled(id, state));
    m_actions[kCmdSaveMap]->setStatusTip(QString::fromUtf8(MenuEnabling::saveMapTip(state)));
}

// --- Commands -------------------------------------------------------------------

QAction* MainWindow::action(int id) const
{
    auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void MainWindow::dispatch(int id)
{
    if (!CommandTable::find(id))
        return;
    m_router.run(id);
    workMayHaveArrived();
    refreshEnabling();
}

// The window's own commands, then each window family's.
void MainWindow::addCommands()
{
    addFileCommands();
    addTreeCommands();
    addViewCommands();
    addPaneCommands();
    const WindowContext context { m_app, m_dialogs, *this };
    CompareRoutes::add(m_router, context);
    FindRoutes::add(m_router, context);
    LinkCheckRoutes::add(m_router, context);
    OptionsRoutes::add(m_router, context);
    PrintingRoutes::add(m_router, context);
    SchedulerRoutes::add(m_router, context);
    m_pages->add(m_router);
}

void MainWindow::addFileCommands()
{
    m_router.add(kCmdOpenSite, [this] {
        openLocation();
        noteExploredSite();
    });
    m_router.add(kCmdOpenMap, [this] { chooseAndOpenMap(); });
    m_router.add(kCmdSaveMap, [this] { saveMap(); });
    m_router.add(kCmdSaveAs, [this] { saveAs(); });
    m_router.add(kCmdExit, [this] { close(); });
    m_router.add(kCmdHelpTopics, [this] { openHelp(HelpLinks::kContents); });
    m_router.add(kCmdFaq, [this] { openHelp(HelpLinks::kFaq); });
    m_router.add(kCmdAbout, [this] { m_dialogs.showAbout(); });
}

// The commands on the selected item of the tree.
void MainWindow::addTreeCommands()
{
    SiteTreeModel& tree = m_app.tree();
    m_router.add(kCmdStop, [this] { stop(); });
    m_router.add(kCmdRemoveSite, [this, &tree] {
        BusyCursor cursor;
        tree.removeSite(tree.selected());
        m_unsaved = true; // a saved map still holds the site
    });
    m_router.add(kCmdRemoveAll, [this] { removeAll(); });
    m_router.add(kCmdReloadSite, [this, &tree] {
        tree.reloadSite(tree.selected());
        noteExploredSite();
    });
    m_router.add(kCmdGetNow, [this, &tree] {
        tree.getNow(tree.selected());
        noteExploredSite();
    });
    m_router.add(kCmdExpandAll, [&tree] { tree.expandAll(tree.selected()); });
    m_router.add(kCmdCollapseAll, [&tree] { tree.collapseAll(tree.selected()); });
    m_router.add(kCmdJumpToOriginal, [&tree] { tree.jumpToOriginal(tree.selected()); });
    m_router.add(kCmdOpenInBrowser, [this, &tree] { openInBrowser(tree.selected()); });
    m_router.add(kCmdCopyLinkPath, [this, &tree] { copyItemAddress(tree.selected()); });
    m_router.add(kCmdGoToPage, [this] { showGoToPage(); });
    m_router.add(kCmdProperties, [this, &tree] { showProperties(SiteTreeModel::pageOf(tree.selected())); });
}

// The right-hand pane's views and the link list's order.
void MainWindow::addViewCommands()
{
    for (const CommandSpec& spec : CommandTable::commands()) {
        if (!CommandTable::isViewMode(spec.id))
            continue;
        m_router.add(spec.id, [this, id = spec.id] {
            m_actions[id]->setChecked(true);
            showViewMode(id);
        });
    }
    for (int id : std::initializer_list<int> { kCmdSortByLink, kCmdSortByType, kCmdSortByUrl })
        m_router.add(id, [this, id] { sortLinkList(id); });
}

// The commands of the link list and the source view act on those panes.
void MainWindow::addPaneCommands()
{
    for (int id : std::initializer_list<int> { kCmdCopy, kCmdSelectAll, kCmdShowTags, kCmdInvestigateLink,
             kCmdOpenLinkInBrowser, kCmdCopyLinkAddress, kCmdSaveLinkAs })
        m_router.add(id, [this, id] { m_panes->runCommand(id); });
}

void MainWindow::stop()
{
    m_panes->sourceView()->stopLoading();
    // Halting the workers takes a moment: "Stopping…" shows first.
    if (m_driver.busy()) {
        m_exploration.stopRequested();
        refreshStatus();
        m_statusParts[2]->repaint();
    }
    BusyCursor cursor;
    m_app.tree().stop();
}

void MainWindow::removeAll()
{
    SiteTreeModel& tree = m_app.tree();
    if (m_unsaved
        && !m_dialogs.confirm("Remove All",
            "Remove all sites? What was explored has not been saved as a site map.", "&Remove All"))
        return;
    BusyCursor cursor;
    tree.removeAll();
    m_unsaved = false;
    showPanesFor(tree.selected());
    m_pages->sitesChanged();
}

void MainWindow::openLocation()
{
    OpenLocationHistory history(m_app.store());
    std::string text;
    if (!m_dialogs.askAddress(history.entries(), text))
        return;
    const std::string problem = AddressCheck::problem(text);
    if (!problem.empty()) {
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Open Site", problem);
        return;
    }
    Str address = history.accept(text);
    if (address.len() > 0)
        m_app.openSite(address);
}

void MainWindow::chooseAndOpenMap()
{
    std::string path = m_dialogs.chooseMapToOpen();
    if (path.empty())
        return;
    fileFolders().remember(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
    openMapFile(path);
}

void MainWindow::openStartArguments(const QStringList& arguments)
{
    if (arguments.size() > 1 && Application::isSiteMapPath(arguments.at(1).toStdString()))
        openMapFile(arguments.at(1).toStdString());
}

void MainWindow::openMapFile(const std::string& path)
{
    int result = SiteMapFile::kOk;
    {
        BusyCursor cursor;
        result = m_app.openMap(path);
    }
    // The list of sites shown for the root now has the map's sites.
    showPanesFor(m_app.tree().selected());
    m_pages->sitesChanged();
    refreshStatus();
    refreshTitle();
    refreshEnabling();
    if (result == SiteMapFile::kAlreadyLoaded)
        result = offerToReplace(path);
    if (result == SiteMapFile::kOk)
        return;
    Str message = SiteMapFile::messageFor(result);
    std::string text = message.len() > 0 ? std::string(static_cast<const char*>(message))
                                         : "Could not read the site map " + path + ".";
    m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Trellisway", text);
}

// A map of a site that is open replaces that site when the user agrees; the
// result of loading it then (kOk when the user keeps the open site).
int MainWindow::offerToReplace(const std::string& path)
{
    const std::vector<TreeItem*> open = m_app.sitesSharingPagesWith(path);
    if (open.empty())
        return SiteMapFile::kAlreadyLoaded;
    const std::string text = "The site map " + path + " holds pages of "
        + (open.size() == 1 ? "a site that is" : "sites that are") + " already open. Replace "
        + (open.size() == 1 ? "that site" : "those sites") + " with the map?";
    if (!m_dialogs.confirm("Open Map", text, "&Replace"))
        return SiteMapFile::kOk;
    int result = SiteMapFile::kOk;
    {
        BusyCursor cursor;
        for (TreeItem* site : open)
            m_app.tree().removeSite(site);
        result = m_app.openMap(path);
        m_app.tree().setExpanded(m_app.tree().root(), true); // the map's site shows where the old one was
    }
    showPanesFor(m_app.tree().selected());
    refreshStatus();
    refreshTitle();
    refreshEnabling();
    return result;
}

bool MainWindow::saveMap()
{
    if (!m_app.tree().selected())
        return false;
    SiteMapRequest request;
    request.folder = fileFolders().start();
    if (!m_dialogs.askSiteMap(request))
        return false;
    // A page saves the site it belongs to.
    TreeItem* selected = m_app.tree().selected();
    if (!selected) {
        m_dialogs.showMessage(
            WindowDialogs::Icon::kError, "Trellisway", "Select a site to save it as a site map.");
        return false;
    }
    while (selected->parent && selected->parent != m_app.tree().root())
        selected = selected->parent;
    Str message;
    int result = SiteMapFile::kOk;
    {
        BusyCursor cursor;
        result = m_app.saveMap(request, selected, message);
    }
    if (result == SiteMapFile::kFailed)
        message = ("Could not write the site map " + request.mapPath() + ".").c_str();
    if (result != SiteMapFile::kOk && message.len() > 0)
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Trellisway", static_cast<const char*>(message));
    if (result != SiteMapFile::kOk)
        return false;
    if (selected == m_app.tree().root())
        m_unsaved = false; // every site is in the map
    const std::string path
        = QFileInfo(QString::fromStdString(request.mapPath())).absoluteFilePath().toStdString();
    fileFolders().remember(path);
    statusBar()->showMessage(tr("Saved the site map %1").arg(QString::fromStdString(path)), kSavedMessageMs);
    return true;
}

void MainWindow::saveAs()
{
    bool eachPageOnce = TreeExport::eachPageOnceChosen(m_app.store());
    std::string path = m_dialogs.chooseExportFile(eachPageOnce);
    if (path.empty())
        return;
    const ExportFormat format = ExportFormats::forFileName(path);
    if (format == ExportFormat::Html)
        TreeExport::rememberChoice(m_app.store(), eachPageOnce);
    const int failed = format == ExportFormat::Html
        ? TreeExport::exportTree(m_app.tree(), m_app.tree().selected(), path, eachPageOnce)
        : DataExport::write(m_app.explorer(), format, false, path);
    if (failed != 0) {
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Trellisway", "Could not write " + path + ".");
        return;
    }
    const QFileInfo written(QString::fromStdString(path));
    const std::string absolute = written.absoluteFilePath().toStdString();
    fileFolders().remember(absolute);
    statusBar()->showMessage(
        QString::fromStdString(SavedFileText::line(absolute, static_cast<uint64_t>(written.size()))),
        kSavedMessageMs);
    // The tree is opened in the browser; a browser that does not start is
    // told apart from the save, which succeeded.
    BrowserCommand command;
    if (format != ExportFormat::Html || m_app.settings().autoLaunch != 1
        || !BrowserLaunch::plan(absolute.c_str(), nullptr, m_app.settings().defaultWebBrowser, command)
        || m_dialogs.openInBrowser(command))
        return;
    m_dialogs.showMessage(WindowDialogs::Icon::kInformation, "Trellisway",
        "The tree was saved in " + absolute
            + ", but it could not be shown: " + BrowserLaunch::problem(command));
}

void MainWindow::openInBrowser(const TreeItem* item)
{
    const WebPage* page = SiteTreeModel::pageOf(item);
    BrowserCommand command;
    if (page && BrowserLaunch::plan(pageAddress(page, 1), page, m_app.settings().defaultWebBrowser, command))
        launchBrowser(command);
}

// Says so when no browser could be started, naming the one that was tried.
void MainWindow::launchBrowser(const BrowserCommand& command)
{
    if (!m_dialogs.openInBrowser(command))
        m_dialogs.showMessage(
            WindowDialogs::Icon::kWarning, "Trellisway", BrowserLaunch::failureMessage(command));
}

void MainWindow::copyItemAddress(const TreeItem* item)
{
    Str address = pageAddress(SiteTreeModel::pageOf(item), 1);
    if (address.len() > 0)
        QGuiApplication::clipboard()->setText(displayText(address));
}

void MainWindow::showGoToPage()
{
    if (!m_goToPage) {
        m_goToPage = new GoToPageDialog(this);
        connect(m_goToPage, &GoToPageDialog::searchRequested, this, &MainWindow::goToPage);
    }
    m_goToPage->show();
    m_goToPage->raise();
    m_goToPage->activateWindow();
}

void MainWindow::goToPage(const GoToPageQuery& query)
{
    const bool found = m_app.tree().goToPage(query) != nullptr;
    if (!found)
        m_dialogs.beep();
    if (m_goToPage)
        m_goToPage->showResult(
            found ? QString() : QString::fromStdString(GoToPageSearch::missText(m_app.tree(), query)));
}

// The help pages are installed beside the program's data; a build tree has
// them in the source folder. They show in the program's help window; one
// asked for from a dialog that holds the window opens over that dialog.
void MainWindow::openHelp(int context)
{
    const QString program = QCoreApplication::applicationDirPath();
    std::string folder = HelpLinks::findHelpFolder(program.toStdString());
    if (folder.empty() && QFileInfo::exists(QString(TW_HELP_SOURCE_DIR) + "/index.html"))
        folder = TW_HELP_SOURCE_DIR;
    if (folder.empty()) {
        m_dialogs.showMessage(
            WindowDialogs::Icon::kInformation, "Trellisway", "The help pages are not installed.");
        return;
    }
    auto openInBrowser = [this](const std::string& address) {
        BrowserCommand command;
        if (BrowserLaunch::plan(address.c_str(), nullptr, m_app.settings().defaultWebBrowser, command))
            launchBrowser(command);
    };
    HelpWindow* help = nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        help = new HelpWindow(openInBrowser, modal);
        help->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacing::centreOn(help, modal);
    } else {
        if (!m_help) {
            m_help = new HelpWindow(openInBrowser, this);
            WindowPlacing::centreOn(m_help, this);
        }
        help = m_help;
    }
    help->showPage(HelpLinks::helpUrl(folder, context));
    help->show();
    help->raise();
    help->activateWindow();
}

FileDialogFolder MainWindow::fileFolders() const
{
    return FileDialogFolder(m_app.store(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
        QDir::homePath().toStdString());
}

// The start address of the site an item belongs to; empty for the root.
std::string MainWindow::siteKey(const TreeItem* item) const
{
    while (item && item->parent && item->parent != m_app.tree().root())
        item = item->parent;
    const Str address = pageAddress(SiteTreeModel::pageOf(item), 0);
    return address.len() > 0 ? std::string(static_cast<const char*>(address)) : std::string();
}

// --- What the other windows ask of this one ------------------------------------

void MainWindow::showSelectedPage()
{
    activateWindow();
    raise();
    m_treeView->setFocus();
}

// The tree, link list and source fonts of the settings: at start and when
// the Options sheet changes them.
void MainWindow::applyFonts(const GlobalSettings& settings)
{
    m_treeView->setFont(ChosenFont::of(settings.treeFont));
    m_panes->linkList()->setFont(ChosenFont::of(settings.listFont));
    m_pages->view()->table()->setFont(ChosenFont::of(settings.listFont));
    // Without a choice the source keeps the desktop's fixed-width font.
    m_panes->sourceView()->setFont(
        ChosenFont::of(settings.htmlFont, QFontDatabase::systemFont(QFontDatabase::FixedFont)));
}

void MainWindow::refreshMarks()
{
    m_treeView->viewport()->update();
    m_panes->refreshFailedLinks();
    m_pages->linksChecked();
}

const LinkListModel& MainWindow::shownLinks() const
{
    return m_panes->linkModel()->links();
}

void MainWindow::printFindResults(const FindResultModel& results, WindowDialogs& messages, QWidget* owner)
{
    PrintJob::runForFindResults(m_app.store(), messages, results, owner);
}

void MainWindow::downloadLink(const URL& url, const std::string& target, QWidget* owner,
    std::function<void(const QString& message)> saved)
{
    DownloadWindow* download = DownloadWindow::open(url, target, &m_app.session().agents().settings(), owner);
    connect(download, &DownloadWindow::saved, owner, std::move(saved));
}

SheetPage* MainWindow::makeRatingsPage(QWidget* sheet)
{
    return RatingsPage::withDesktopPrompts(m_app, sheet);
}
