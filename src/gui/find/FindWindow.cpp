/*
 * Runs a Find window: it builds menus from the FindCommands table, shows criteria pages and
 * buttons, and routes every command through dispatch, which checks FindCommands::enabled against
 * m_state. Find Now creates a SiteSearch on a worker with this window as observer. Its callbacks
 * are queued onto the window's thread, where results gather in m_pending. A zero-interval timer
 * then moves at most kRowsPerTurn of them per turn into the shared FindResultItemModel, which a
 * details tree and an icon list both display. Stopping, New Search and closing each tear the
 * search down before resetting the list and state.
 */
#include "gui/find/FindWindow.h"

#include "core/app/Application.h"
#include "core/find/FindDialogs.h"
#include "core/find/FindTextHistory.h"
#include "core/find/FindWindowTexts.h"
#include "core/main/BrowserLaunch.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/LinkTargetName.h"
#include "core/tree/SiteTreeModel.h"
#include "find/SiteSearch.h"
#include "gui/find/FindCriteriaPages.h"
#include "gui/find/FindResultItemModel.h"
#include "gui/find/QtFindDialogs.h"
#include "gui/widgets/ContextMenuBuilder.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/WindowPlacing.h"
#include "gui/widgets/WindowServices.h"
#include "site/WebLink.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

// The registry of live windows. The constructor adds to it and the destructor removes from it, so
// it never holds a deleted window.
std::vector<FindWindow*>& windows()
{
    static std::vector<FindWindow*> list;
    return list;
}

// How much taller the window grows when the result list first appears.
constexpr int kResultListHeight = 200;

// Texts from the core are UTF-8 byte strings.
QString qtext(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// Shows the wait cursor for as long as the object lives, restoring the previous cursor when the
// scope ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// One dialog provider is shared by every window that open() creates.
QtFindDialogs& standardDialogs()
{
    static QtFindDialogs dialogs;
    return dialogs;
}

} // namespace

FindWindow::FindWindow(Application& app, WindowDialogs& messages, FindDialogs& dialogs, WindowServices* main)
    : QMainWindow(nullptr)
    , m_app(app)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_main(main)
    , m_form(FindForm::fileTypesOf(app.explorer().fileTypes))
{
    // Registration comes first, so openWindows() lists the window while it is being built.
    windows().push_back(this);
    setWindowTitle(QString::fromLatin1(FindWindowTexts::kIdleTitle));
    setWindowIcon(QApplication::windowIcon());
    createMenus();
    createContent();
    // With an interval of 0, each timeout runs as soon as the event loop has handled pending
    // events. Each timeout inserts one bounded batch.
    m_insertTimer.setInterval(0);
    connect(&m_insertTimer, &QTimer::timeout, this, &FindWindow::insertPendingRows);
    resize(680, sizeHint().height());
    // Remembered so that New Search can shrink the window back after the result list has made it
    // taller.
    m_initialHeight = height();
    // The integer arithmetic gives 3400 / 7, which is 485 pixels.
    setMinimumWidth(680 * 5 / 7);
    refreshCommands();
    m_pages->typeBox()->setFocus();
}

FindWindow::~FindWindow()
{
    m_search.reset(); // stops and joins the worker
    std::erase(windows(), this);
}

FindWindow* FindWindow::open(Application& app, WindowDialogs& messages, WindowServices* main,
    const FindCriteria* criteria, bool withContent)
{
    // The window is owned by Qt once shown. WA_DeleteOnClose deletes it on close, and the
    // destructor then unregisters it.
    auto* window = new FindWindow(app, messages, standardDialogs(), main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacing::centreOn(window, main ? main->windowWidget() : nullptr);
    window->show();
    // With criteria the search starts through dispatch, so it still runs only if FindCommands
    // enables Find Now in the fresh state.
    if (criteria) {
        window->fillFrom(*criteria, withContent);
        window->dispatch(kFindNow);
    }
    return window;
}

std::vector<FindWindow*> FindWindow::openWindows()
{
    return windows();
}

void FindWindow::closeAll()
{
    // Iterates over a copy, because each close() deletes a window whose destructor erases it from
    // the registry.
    for (FindWindow* window : openWindows())
        window->close();
}

void FindWindow::createMenus()
{
    // An entry with id 0 is a separator.
    for (const FindMenu& menu : FindCommands::menuBar()) {
        QMenu* shown = menuBar()->addMenu(QString::fromUtf8(menu.title));
        auto* viewGroup = new QActionGroup(shown);
        for (const FindMenuEntry& entry : menu.entries) {
            if (entry.id == 0) {
                shown->addSeparator();
                continue;
            }
            QAction* action = shown->addAction(QString::fromUtf8(entry.text));
            // Shown in the status bar while the item is highlighted.
            action->setStatusTip(QString::fromUtf8(FindCommands::helpText(entry.id)));
            // Alt+I, Alt+T and Alt+W are the buttons' mnemonics: the menu only
            // names them, as a second shortcut would make both ambiguous.
            if (entry.id == kFindClose)
                action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
            else if (entry.shortcut[0])
                action->setText(action->text() + '\t' + QString::fromLatin1(entry.shortcut));
            // The checkable entries of a menu share one action group, which is exclusive by
            // default, so checking one view mode unchecks the others.
            if (entry.checkable) {
                action->setCheckable(true);
                viewGroup->addAction(action);
            }
            const int id = entry.id;
            // The id is captured by value, because entry is a loop reference.
            connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
            m_actions[id] = action;
        }
    }
    // Details is the view the window starts in, so its item starts checked.
    m_actions[kFindDetails]->setChecked(true);
}

void FindWindow::createContent()
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    m_pages = new FindCriteriaPages(m_form);
    // The text history saved in the store fills the pages' text list.
    m_pages->setHistory(FindTextHistory(m_app.store(), FindTextHistory::kFindWindow).entries());
    top->addWidget(m_pages, 1);
    auto* buttons = new QVBoxLayout;
    m_findNow = new QPushButton(QStringLiteral("F&ind Now"));
    m_findNow->setDefault(true);
    m_stop = new QPushButton(QStringLiteral("S&top"));
    m_newSearch = new QPushButton(QStringLiteral("Ne&w Search"));
    connect(m_findNow, &QPushButton::clicked, this, [this] { dispatch(kFindNow); });
    connect(m_stop, &QPushButton::clicked, this, [this] { dispatch(kFindStop); });
    connect(m_newSearch, &QPushButton::clicked, this, [this] { dispatch(kFindNewSearch); });
    m_busy = new QProgressBar;
    // A range of 0 to 1 at value 0 is an idle bar. startSearch sets the range to 0 to 0, which Qt
    // draws as a busy animation.
    m_busy->setRange(0, 1);
    m_busy->setValue(0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(12);
    for (QWidget* widget : { static_cast<QWidget*>(m_findNow), static_cast<QWidget*>(m_stop),
             static_cast<QWidget*>(m_newSearch), static_cast<QWidget*>(m_busy) })
        buttons->addWidget(widget);
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    createResultList();
    layout->addWidget(m_resultStack, 1);
    setCentralWidget(central);
    // Plain text keeps page-derived status texts from being read as rich text.
    for (QLabel*& part : m_statusParts) {
        part = new QLabel;
        part->setTextFormat(Qt::PlainText);
    }
    // A long status text is cut off rather than widening the window.
    m_statusParts[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_statusParts[0], 1);
    m_statusParts[1]->setMinimumWidth(250);
    statusBar()->addPermanentWidget(m_statusParts[1]);
    // The status bar stays hidden until the first search.
    statusBar()->hide();
}

void FindWindow::createResultList()
{
    m_results = new FindResultItemModel(this);
    m_details = new QTreeView;
    m_details->setModel(m_results);
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setItemsExpandable(false);
    m_details->setAllColumnsShowFocus(true);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(true);
    // A column of -1 shows no indicator until the rows are sorted.
    m_details->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_details->header()->resizeSection(0, 220);
    m_details->header()->resizeSection(1, 65);
    m_details->header()->resizeSection(2, 520);
    // A header click re-sorts through the model. The model's sortChanged then moves the indicator
    // through showSortIndicator.
    connect(m_details->header(), &QHeaderView::sectionClicked, this,
        [this](int column) { m_results->clickColumn(column); });
    m_icons = new QListView;
    // Both views show the same model, so switching view mode needs no reload.
    m_icons->setModel(m_results);
    m_icons->setUniformItemSizes(true);
    m_icons->setResizeMode(QListView::Adjust);
    connectView(m_details);
    connectView(m_icons);
    connect(m_results, &FindResultItemModel::sortChanged, this, &FindWindow::showSortIndicator);
    // Copy Link Path is enabled while the list has the focus, the text
    // commands while a text box has it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus changes in other windows are ignored. Commands are refreshed only when either flag
        // actually changes.
        if (!now || now->window() != this)
            return;
        const bool list = now == m_details || now == m_icons;
        const bool text = focusedTextBox() != nullptr;
        if (list != m_state.listFocused || text != m_state.textFocused) {
            m_state.listFocused = list;
            m_state.textFocused = text;
            refreshCommands();
        }
    });
    // The stack holds the details view and the icon list. It stays hidden until the first search
    // shows it.
    m_resultStack = new QStackedWidget;
    m_resultStack->addWidget(m_details);
    m_resultStack->addWidget(m_icons);
    m_resultStack->hide();
}

void FindWindow::connectView(QAbstractItemView* view)
{
    // Each view selects whole single rows and never edits, so selectedRow finds at most one row.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
        [this, view](const QPoint& at) { resultMenu(view, at); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { dispatch(kFindOpenResult); });
}

QAction* FindWindow::action(int id) const
{
    auto found = m_actions.find(id);
    // An unknown id gives null.
    return found == m_actions.end() ? nullptr : found->second;
}

QAbstractItemView* FindWindow::currentView() const
{
    // The view mode kept in the rows decides which view is visible.
    return m_results->rows().viewMode() == FindResultModel::kDetails
        ? static_cast<QAbstractItemView*>(m_details)
        : m_icons;
}

// The first selected row wins. Failing that, the current index counts only if it is also selected,
// so a focus rectangle without a selection gives -1.
int FindWindow::selectedRow() const
{
    const QModelIndex index = currentView()->selectionModel()->currentIndex();
    const QModelIndexList selected = currentView()->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        return selected.first().row();
    return index.isValid() && currentView()->selectionModel()->isSelected(index) ? index.row() : -1;
}

QString FindWindow::statusPart(int part) const
{
    // Only parts 0 and 1 exist. Other numbers give an empty string.
    return part >= 0 && part < 2 ? m_statusParts[part]->text() : QString();
}

void FindWindow::refreshCommands()
{
    // Every menu action and both buttons take their enabled state from the same table, given the
    // current m_state.
    for (const auto& [id, action] : m_actions)
        action->setEnabled(FindCommands::enabled(id, m_state));
    m_findNow->setEnabled(FindCommands::enabled(kFindNow, m_state));
    m_stop->setEnabled(FindCommands::enabled(kFindStop, m_state));
}

void FindWindow::setStatus(const std::string& part0, const std::string& part1)
{
    m_statusParts[0]->setText(qtext(part0));
    m_statusParts[1]->setText(qtext(part1));
}

void FindWindow::dispatch(int id)
{
    // Commands disabled in the current state are dropped, whether they come from a menu, a button,
    // a double-click or open().
    if (!FindCommands::enabled(id, m_state))
        return;
    // View-mode commands change the view and never reach the switch.
    if (FindCommands::isViewMode(id)) {
        setViewMode(id);
        return;
    }
    switch (id) {
    case kFindNow:
        startSearch();
        break;
    case kFindStop:
        stopSearch(true);
        break;
    case kFindNewSearch:
        newSearch();
        break;
    case kFindOpenCriteria:
        openCriteria();
        break;
    case kFindSaveCriteria:
        saveCriteria();
        break;
    case kFindSaveHtml:
        saveHtml();
        break;
    case kFindByLink:
    case kFindByType:
    case kFindByUrl:
        // The command id is passed through as the arrangement to apply.
        m_results->arrange(id);
        break;
    case kFindCopyLinkPath:
    case kFindCopyResultPath:
        copyResultPath();
        break;
    case kFindOpenResult:
        openResult();
        break;
    case kFindJump:
        jumpToResult();
        break;
    case kFindSaveLink:
        saveResultTarget();
        break;
    case kFindPrint:
        // Print, and the help commands below, need the main window and do nothing without it.
        if (m_main)
            m_main->printFindResults(m_results->rows(), m_messages, this);
        break;
    case kFindUndo:
    case kFindCut:
    case kFindSelectAll:
        editText(id);
        break;
    case kFindClose:
        close();
        break;
    case kFindHelpContents:
    case kFindAbout:
    case kFindPageSetup:
    case kFindFaq:
        if (m_main)
            m_main->runCommand(id);
        break;
    default:
        break;
    }
}

// --- Searching --------------------------------------------------------------

void FindWindow::startSearch()
{
    // A second Find Now while searching is ignored.
    if (m_state.searching)
        return;
    m_state.searching = true;
    // The text the history keeps replaces the form's text, and the pages' list is refreshed to
    // match.
    FindTextHistory history(m_app.store(), FindTextHistory::kFindWindow);
    m_form.text = history.remember(m_form.text);
    m_pages->setHistory(history.entries());
    m_pages->showForm();
    // Only the first search grows the window and shows the list and status bar. Later searches
    // reuse them.
    if (!m_state.hasResultList) {
        m_state.hasResultList = true;
        m_resultStack->show();
        statusBar()->show();
        resize(width(), height() + kResultListHeight);
        WindowPlacing::keepOnScreen(this); // the list does not run off the bottom
    }
    // Leftover rows of the previous search are dropped before the list is cleared, so none land in
    // the new results.
    m_pending.clear();
    m_insertTimer.stop();
    m_results->clear();
    refreshCommands();
    setStatus(FindWindowTexts::kSearching, "");
    setWindowTitle(QString::fromLatin1(FindWindowTexts::kSearchingTitle));
    // The criteria are read from the form before the search is built, so the search runs on what
    // the controls show.
    m_form.readInto(m_criteria);
    SearchObserver* observer = this;
    m_search = std::make_unique<SiteSearch>(
        &m_app.explorer(), m_criteria, observer, &m_app.session().agents().settings());
    m_search->setReportInterval(kReportIntervalMs);
    m_search->setBlockUnrated(m_app.ratings().switches.blockUnrated);
    // The bar becomes a busy animation until stopSearch restores the idle range.
    m_busy->setRange(0, 0);
    m_stop->setFocus();
    // A nonzero start result ends the search at once and discards its results.
    if (m_search->start() != 0)
        stopSearch(false);
}

void FindWindow::resultsReady(int)
{
    // This is called on the worker: the queued call runs takeResults on the window's thread. The
    // count is not used.
    QMetaObject::invokeMethod(
        this, [this] { takeResults(); }, Qt::QueuedConnection);
}

void FindWindow::searchEnded()
{
    // Also called on the worker. The end is handled on the window's thread, keeping the results.
    QMetaObject::invokeMethod(
        this, [this] { stopSearch(true); }, Qt::QueuedConnection);
}

void FindWindow::takeResults()
{
    // A queued call may arrive after the search was stopped or reset. It then finds no search and
    // does nothing.
    if (!m_search)
        return;
    std::vector<std::unique_ptr<WebLink>> batch;
    m_search->takeResults(batch);
    for (auto& result : batch)
        m_pending.push_back(std::move(result));
    // The timer is started only when not already running, so one pass drains the whole queue.
    if (!m_pending.empty() && !m_insertTimer.isActive())
        m_insertTimer.start();
}

// A bounded number of rows per turn of the event loop: input and painting
// get their turn between batches however many results arrive at once.
void FindWindow::insertPendingRows()
{
    // For example, 4500 pending rows go in as 2000, 2000 and 500 over three timeouts, and the
    // timer stops after the third.
    const size_t count = std::min(m_pending.size(), static_cast<size_t>(kRowsPerTurn));
    std::vector<std::unique_ptr<WebLink>> batch;
    batch.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        batch.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
    }
    m_results->append(batch);
    if (m_pending.empty())
        m_insertTimer.stop();
}

void FindWindow::stopSearch(bool keepResults)
{
    // Calls from the worker's queued end, Stop, close and New Search may overlap. Only the first
    // while searching does anything.
    if (!m_state.searching)
        return;
    std::string unreadBodies;
    // The worker is stopped before its last results are taken. The unread-bodies summary is read
    // before the search object is destroyed.
    if (m_search) {
        m_search->stop();
        if (keepResults)
            takeResults();
        unreadBodies = m_search->bodies().summary();
        m_search.reset();
    }
    // Without keepResults the list, the queue and the timer are all cleared, so found comes out as
    // 0.
    if (!keepResults) {
        m_pending.clear();
        m_insertTimer.stop();
        m_results->clear();
    }
    // Rows still queued count as found. For example, 3000 inserted plus 1500 pending gives 4500.
    const int found = m_results->rowCount() + pendingCount();
    m_state.searching = false;
    m_state.resultCount = found;
    refreshCommands();
    m_findNow->setFocus();
    m_busy->setRange(0, 1);
    m_busy->setValue(0);
    // A page whose body could not be read was searched without it: the
    // user is told, or a missing body would pass for a page without the words.
    m_results->rows().setNote(FindWindowTexts::unreadNote(unreadBodies));
    m_results->rows().setCriteria(FindWindowTexts::criteriaLine(m_form.typeText(), m_form.text));
    setStatus(FindWindowTexts::completeStatus(unreadBodies), FindWindowTexts::itemsFound(found));
    // The full note also goes in the tooltip, since the status text itself may be cut off.
    m_statusParts[0]->setToolTip(qtext(FindWindowTexts::unreadNote(unreadBodies)));
    setWindowTitle(qtext(FindWindowTexts::completeTitle(m_form.typeText(), found)));
}

void FindWindow::newSearch()
{
    // The user must confirm before anything is cleared.
    if (!m_dialogs.confirm(FindWindowTexts::kIdleTitle, "This will clear your current search."))
        return;
    stopSearch(false);
    m_form.setDefaults();
    m_pages->showForm();
    m_results->clear();
    // Resetting the state sets hasResultList back to false, so the next search grows the window
    // again.
    m_state = FindWindowState();
    m_resultStack->hide();
    statusBar()->hide();
    // Returns the window to the height it had before the result list was shown.
    resize(width(), m_initialHeight);
    refreshCommands();
    setWindowTitle(QString::fromLatin1(FindWindowTexts::kIdleTitle));
}

void FindWindow::fillFrom(const FindCriteria& criteria, bool withContent)
{
    // The criteria are copied first, and the form is filled from the window's own copy.
    m_criteria.copyFrom(criteria);
    m_form.fillFrom(m_criteria, withContent);
    m_pages->showForm();
    // The first criteria page is shown.
    m_pages->setCurrentIndex(0);
}

void FindWindow::closeEvent(QCloseEvent* event)
{
    // Closing discards the running search and any queued rows, and then hands the focus back to
    // the main window if there is one.
    stopSearch(false);
    m_pending.clear();
    m_insertTimer.stop();
    if (m_main) {
        m_main->windowWidget()->activateWindow();
        m_main->windowWidget()->raise();
    }
    event->accept();
}

// --- Criteria files and the report -------------------------------------------

void FindWindow::openCriteria()
{
    // An empty choice means the dialog was cancelled.
    const std::string chosen = m_dialogs.chooseCriteriaToOpen(dialogFolder());
    if (chosen.empty())
        return;
    // The chosen name goes through m_names. The resolved path is the one that is loaded, reported
    // and remembered.
    const std::string path = m_names.resolve(chosen);
    FindCriteria fresh;
    fresh.setFileName(path.c_str());
    int result = 0;
    {
        // The wait cursor covers only the load.
        WaitCursor wait;
        result = fresh.load();
    }
    // On a nonzero load result the form is left untouched.
    if (result != 0) {
        m_messages.showMessage(WindowDialogs::Icon::kError, "Trellisway",
            "The find criteria could not be read from " + path
                + ": it is missing, unreadable or not a "
                  "criteria file.");
        return;
    }
    // The file is remembered only after a successful load.
    usedFile(path);
    fillFrom(fresh);
}

void FindWindow::saveCriteria()
{
    // The form is read first, so the saved criteria match the controls.
    m_form.readInto(m_criteria);
    SaveCriteriaRequest request;
    // The dialog is asked again until it returns a non-empty name or is cancelled.
    for (;;) {
        if (!m_dialogs.askSaveCriteria(request, dialogFolder()))
            return;
        if (!request.fileName.empty())
            break;
        m_messages.showMessage(WindowDialogs::Icon::kError, "Error in filename", "You must enter a filename");
    }
    const std::string path = m_names.resolveForSave(request.fileName);
    std::error_code error;
    // The replace question is asked only for a typed name. With the error_code overload a failed
    // check reads as not existing, and the file is written without asking.
    if (!request.chosenByBrowse && std::filesystem::exists(path, error)
        && !m_dialogs.confirm("Save Find Criteria", path + " already exists.\nDo you want to replace it?"))
        return;
    // The author is cut to 40 characters and the description to 100 before saving.
    m_criteria.setAuthor(request.author.substr(0, 40).c_str());
    m_criteria.setDescription(request.description.substr(0, 100).c_str());
    m_criteria.setFileName(path.c_str());
    int result = 0;
    {
        WaitCursor wait;
        result = m_criteria.save();
    }
    if (result != 0) {
        m_messages.showMessage(WindowDialogs::Icon::kError, "Trellisway",
            "The find criteria could not be saved to " + path + ".");
        return;
    }
    usedFile(path);
}

// Find's file dialogs start where the last file dialog of the program left
// off, and the files chosen here count for the others too.
std::string FindWindow::dialogFolder()
{
    // The program-wide start folder, with a trailing slash, is fed to m_names, whose folder is
    // then returned.
    m_names.used(fileFolders().start() + "/");
    return m_names.folder();
}

void FindWindow::usedFile(const std::string& path)
{
    m_names.used(path);
    // The path is recorded both in this window's names and in the program-wide folder memory.
    fileFolders().remember(path);
}

FileDialogFolder FindWindow::fileFolders() const
{
    // A FileDialogFolder is built on each call from the store, with the Documents folder and the
    // home folder as further locations.
    return FileDialogFolder(m_app.store(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
        QDir::homePath().toStdString());
}

void FindWindow::saveHtml()
{
    const std::string path = m_dialogs.chooseReportFile(dialogFolder());
    if (path.empty())
        return;
    usedFile(path);
    // Queued rows are put in the list first, so the report holds every result handed over.
    while (!m_pending.empty())
        insertPendingRows();
    if (m_results->rows().saveHtml(Str(path.c_str())) != 0) {
        m_messages.showMessage(
            WindowDialogs::Icon::kError, "Trellisway", "The results could not be saved to " + path + ".");
        return;
    }
    BrowserCommand launch;
    if (m_app.settings().autoLaunch
        && BrowserLaunch::plan(
            Str(("file://" + path).c_str()), nullptr, m_app.settings().defaultWebBrowser, launch))
        m_messages.openInBrowser(launch);
}

// --- The result list ------------------------------------------------------------

void FindWindow::setViewMode(int id)
{
    // When the rows do not accept the mode, nothing changes.
    if (!m_results->rows().setViewMode(id))
        return;
    m_actions[id]->setChecked(true);
    switch (m_results->rows().viewMode()) {
    // Details shows the tree and returns. The other modes set up the icon list and then show it.
    case FindResultModel::kDetails:
        m_resultStack->setCurrentWidget(m_details);
        return;
    case FindResultModel::kLargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(32, 32));
        m_icons->setGridSize(QSize(120, 64));
        break;
    case FindResultModel::kSmallIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(180, 22));
        break;
    // List mode fills columns top to bottom and wraps. The empty size clears the grid set by the
    // icon modes.
    case FindResultModel::kList:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setWrapping(true);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize());
        break;
    }
    m_resultStack->setCurrentWidget(m_icons);
}

void FindWindow::showSortIndicator(int column, bool descending)
{
    m_details->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FindWindow::resultMenu(QAbstractItemView* view, const QPoint& at)
{
    // A right-click on empty space shows no menu. Otherwise the row is selected first, so the
    // menu's commands act on it.
    const QModelIndex index = view->indexAt(at);
    if (!index.isValid())
        return;
    view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const MenuEntries entries = m_results->rows().contextMenu(index.row());
    QMenu menu(this);
    ContextMenuBuilder::fill(menu, entries, [this](int id) { dispatch(id); });
    // The first entry becomes the default only if it is enabled and not a separator.
    if (!entries.empty() && entries.front().enabled && !entries.front().isSeparator())
        menu.setDefaultAction(menu.actions().constFirst());
    menu.exec(view->viewport()->mapToGlobal(at));
}

void FindWindow::openResult()
{
    // The rows receive selectedRow as it is, -1 included. A browser is launched only for a
    // non-empty address with a successful plan. The warning appears only when opening fails.
    const FindResultModel::OpenTarget target = m_results->rows().openTarget(selectedRow(), m_app.explorer());
    BrowserCommand launch;
    if (!target.address.empty()
        && BrowserLaunch::plan(
            Str(target.address.c_str()), target.page, m_app.settings().defaultWebBrowser, launch)
        && !m_messages.openInBrowser(launch))
        m_messages.showMessage(
            WindowDialogs::Icon::kWarning, "Trellisway", BrowserLaunch::failureMessage(launch));
}

void FindWindow::jumpToResult()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The targets are tried in order, and the first one the tree selects wins. If none does, the
    // window beeps.
    for (const URL& url : m_results->rows().jumpTargets(row)) {
        if (m_app.tree().selectPageByUrl(url) != 0)
            continue;
        showMinimized();
        if (m_main)
            m_main->showSelectedPage();
        return;
    }
    m_messages.beep();
}

void FindWindow::copyResultPath()
{
    const int row = selectedRow();
    // Copies the URL column as plain display text. Nothing is copied without a selected row.
    if (row >= 0)
        QApplication::clipboard()->setText(displayText(m_results->rows().text(row, FindResultList::kUrl)));
}

// Save link as for a result: the save dialog, then the download in a window
// of its own, as from the main window's link list.
void FindWindow::saveResultTarget()
{
    const int row = selectedRow();
    // Nothing happens without a row, or when the rating check refuses the result's page.
    if (row < 0 || !BrowserLaunch::ratingAllows(m_results->rows().openTarget(row, m_app.explorer()).page))
        return;
    const bool image = m_results->rows().kind(row) == LinkKind::kImage;
    const std::string title = image ? "Save image as..." : "Save link as...";
    const URL& url = m_results->rows().row(row).url;
    // The suggested name and the file filter come from the URL's file name and extension and from
    // the row's Type text.
    const std::string name = LinkTargetName::fileName(static_cast<const char*>(url.getFilename()));
    Str extension;
    url.getFileExt(extension);
    const std::string filter = LinkTargetName::filter(
        LinkTargetName::typeLabel(m_results->rows().text(row, FindResultList::kType)),
        LinkTargetName::extension(static_cast<const char*>(extension)));
    const std::string target = m_messages.chooseLinkTarget(title, name, filter);
    if (target.empty())
        return;
    // The main window runs the download. Its messages appear briefly in this window's status bar.
    if (m_main)
        m_main->downloadLink(url, target, this, [this](const QString& message) {
            statusBar()->showMessage(message, WindowServices::kSavedMessageMs);
        });
}

// The text box with the focus: a line edit, or the one inside the focused
// text list or number box; null when the focus is elsewhere.
QLineEdit* FindWindow::focusedTextBox() const
{
    // Focus in another window counts as no text box.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        return nullptr;
    if (auto* box = qobject_cast<QLineEdit*>(focused))
        return box;
    // For a composite control, the first line edit inside it is used.
    return focused->findChild<QLineEdit*>();
}

void FindWindow::editText(int id)
{
    QLineEdit* box = focusedTextBox();
    if (!box)
        return;
    // Any id other than Undo and Cut selects all.
    if (id == kFindUndo)
        box->undo();
    else if (id == kFindCut)
        box->cut();
    else
        box->selectAll();
}
