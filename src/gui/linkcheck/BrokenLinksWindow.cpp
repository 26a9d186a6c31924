/*
 * Shows the crawl's broken links in a tree over BrokenLinkItemModel, below a summary label. Each
 * command is registered by id in m_actions and runs through dispatch. Check Links runs a
 * LinkChecker on a std::thread while a 100 ms timer watches m_done. finishCheck joins that thread,
 * hands the results to the pages on this thread, refreshes the list and emits linksChecked. A
 * non-null m_checker marks a running check; m_stop is shared with the worker as the condition that
 * keeps it running. open keeps a single window in g_window and reuses it.
 */
#include "gui/linkcheck/BrokenLinksWindow.h"

#include "core/app/Application.h"
#include "core/linkcheck/BrokenLinkFormat.h"
#include "core/linkcheck/BrokenLinkLines.h"
#include "core/linkcheck/BrokenLinkReport.h"
#include "core/linkcheck/LinkCheckRun.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/SiteTreeModel.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"
#include "gui/linkcheck/BrokenLinkItemModel.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/WindowPlacing.h"
#include "site/LinkChecker.h"
#include "url/URL.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A QPointer becomes null once the window deletes itself on close, so the next open builds a new
// one.
QPointer<BrokenLinksWindow> g_window;

} // namespace

BrokenLinksWindow::BrokenLinksWindow(Application& app, WindowDialogs& dialogs, QWidget* main)
    : QMainWindow(main, Qt::Window)
    , m_app(app)
    , m_dialogs(dialogs)
    , m_main(main)
    , m_model(new BrokenLinkItemModel(this))
    , m_view(new QTreeView(this))
    , m_summary(new QLabel(this))
{
    setWindowTitle("Broken Links");
    // Deleting on close runs the destructor, which stops and joins any check that is still
    // running.
    setAttribute(Qt::WA_DeleteOnClose);
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(true);
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(true);
    // With sorting enabled, this calls the model's sort, so the order it stores matches the
    // header's indicator.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Right-clicking lists the actions added to the view below: Jump and Copy link path.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->header()->setStretchLastSection(true);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setObjectName("summary");
    m_summary->setContentsMargins(6, 4, 6, 4);
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_summary);
    layout->addWidget(m_view);
    setCentralWidget(centre);

    QToolBar* tools = addToolBar("Broken Links");
    tools->setMovable(false);
    addCommand(kCheck, "&Check Links", "F5");
    addCommand(kStop, "S&top", "Esc");
    addCommand(kJump, "&Jump to original", "Return");
    addCommand(kCopyPath, "&Copy link path", "Ctrl+C");
    addCommand(kSaveAs, "Save &As...", "Ctrl+S");
    auto* closing = new QAction(tr("&Close"), this);
    // The desktop's key for closing a window, and Ctrl+W where it has none.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    if (!keys.contains(QKeySequence(QStringLiteral("Ctrl+W"))))
        keys.prepend(QKeySequence(QStringLiteral("Ctrl+W")));
    closing->setShortcuts(keys);
    connect(closing, &QAction::triggered, this, &QWidget::close);
    addAction(closing);
    // The toolbar holds Check, Stop and Save As; Jump and Copy live on the view's context menu.
    for (int command : { kCheck, kStop, kSaveAs })
        tools->addAction(action(command));
    for (int command : { kJump, kCopyPath })
        m_view->addAction(action(command));
    // Jump reads the selection, which the clicks of the double-click have already set.
    connect(m_view, &QTreeView::doubleClicked, this, [this] { dispatch(kJump); });
    connect(
        m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
    connect(&m_poll, &QTimer::timeout, this, [this] { pollCheck(); });
    // A target's links have longer addresses (with their fragments) and
    // their pages: the columns widen to show them once they are shown.
    connect(m_view, &QTreeView::expanded, this, [this] {
        m_view->resizeColumnToContents(BrokenLinkRows::kTarget);
        m_view->resizeColumnToContents(BrokenLinkRows::kLinkedFrom);
    });
    resize(900, 420);
    // Fills the list at once from the pages crawled so far.
    refresh();
}

BrokenLinksWindow::~BrokenLinksWindow()
{
    // Clearing the worker's condition makes run return; the join must finish before m_checker and
    // the flags the thread's lambda uses are destroyed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

BrokenLinksWindow* BrokenLinksWindow::open(Application& app, WindowDialogs& dialogs, QWidget* main)
{
    // While a check runs, the list is left as it is; finishCheck refreshes it when the check ends.
    if (!g_window) {
        g_window = new BrokenLinksWindow(app, dialogs, main);
        WindowPlacing::centreOn(g_window, main);
    } else if (!g_window->checking())
        g_window->refresh();
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

void BrokenLinksWindow::addCommand(int command, const char* text, const char* shortcut)
{
    auto* act = new QAction(QString::fromUtf8(text), this);
    act->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
    // These shortcuts act only while focus is in this window, so keys such as Return and Ctrl+C
    // stay free elsewhere.
    act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(act, &QAction::triggered, this, [this, command] { dispatch(command); });
    addAction(act);
    // action returns null for an id never added; updateActions relies on all five being added by
    // the constructor.
    m_actions[command] = act;
}

QAction* BrokenLinksWindow::action(int command) const
{
    auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

void BrokenLinksWindow::dispatch(int command)
{
    switch (command) {
    case kCheck:
        startCheck();
        break;
    case kStop:
        stopCheck();
        break;
    case kJump:
        jumpToOriginal();
        break;
    case kCopyPath:
        copyLinkPath();
        break;
    case kSaveAs:
        saveReport();
        break;
    default:
        break;
    }
}

void BrokenLinksWindow::refresh()
{
    const std::vector<BrokenTarget> targets = BrokenLinkReport::collect(m_app.explorer());
    m_model->setTargets(targets);
    m_view->resizeColumnToContents(BrokenLinkRows::kTarget);
    m_view->resizeColumnToContents(BrokenLinkRows::kStatus);
    m_view->resizeColumnToContents(BrokenLinkRows::kLinkedFrom);
    m_summary->setText(QString::fromStdString(m_model->rows().summary()));
    updateActions();
}

void BrokenLinksWindow::updateActions()
{
    const bool row = selectedIndex().isValid();
    // Check stays disabled while a check runs or while the application has work pending;
    // startCheck repeats this test, because dispatch can be reached without the button.
    action(kCheck)->setEnabled(!checking() && !m_app.workPending());
    action(kStop)->setEnabled(checking());
    action(kJump)->setEnabled(row);
    action(kCopyPath)->setEnabled(row);
}

// The links are queued from the pages here, checked on the worker, and
// given their answers back here once it is done: only this thread touches
// the pages.
void BrokenLinksWindow::startCheck()
{
    if (checking() || m_app.workPending())
        return;
    const LinkCheckRun::Options options = LinkCheckRun::fromSettings(m_app.settings());
    m_checker = std::make_unique<LinkChecker>(&m_app.session().agents().settings(), options.workers);
    LinkCheckRun::queue(m_app.explorer(), options, *m_checker);
    // Counted now, because m_checker is reset before finishCheck writes its message.
    m_checkedAddresses = static_cast<int>(m_checker->size());
    // Both flags are reset before the thread starts, so values left by the previous run are not
    // read.
    m_stop = false;
    m_done = false;
    m_thread = std::thread([this] {
        // The worker only runs the checker; the pages are read before it starts and written after
        // it is joined.
        m_checker->run([this] { return !m_stop.load(); });
        m_done = true;
    });
    statusBar()->showMessage(QString("Checking %1 links...").arg(m_checker->size()));
    m_poll.start(100);
    updateActions();
}

// Only sets the flag; the worker notices it, finishes, and the poll then applies whatever was
// checked as usual.
void BrokenLinksWindow::stopCheck()
{
    m_stop = true;
}

void BrokenLinksWindow::pollCheck()
{
    if (m_done.load())
        finishCheck();
}

void BrokenLinksWindow::finishCheck()
{
    m_poll.stop();
    // m_done is set only after run returns, so this join waits at most for the thread to exit.
    m_thread.join();
    const bool stopped = m_stop.load();
    // The options are read from the settings again, and the answers are written into the pages on
    // this thread.
    LinkCheckRun::apply(m_app.explorer(), LinkCheckRun::fromSettings(m_app.settings()), *m_checker);
    // With the checker gone, checking() is false, so the refresh below enables Check again.
    m_checker.reset();
    refresh();
    const QString checked
        = m_checkedAddresses == 1 ? QString("1 address") : QString("%1 addresses").arg(m_checkedAddresses);
    statusBar()->showMessage(
        QString("%1 %2: %3.")
            .arg(stopped ? "Check Links stopped after checking up to" : "Check Links checked", checked,
                QString::fromStdString(m_model->rows().summary())));
    emit linksChecked();
}

QModelIndex BrokenLinksWindow::selectedIndex() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // selectedRows gives column-0 indexes of whole selected rows; single selection allows at most
    // one.
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void BrokenLinksWindow::jumpToOriginal()
{
    const QModelIndex index = selectedIndex();
    if (!index.isValid())
        return;
    const std::string address = m_model->rows().jumpTarget(
        BrokenLinkItemModel::targetOf(index), BrokenLinkItemModel::linkOf(index));
    URL page;
    page.setURL(Str(address.c_str()), URL::kPathAsWritten);
    // A nonzero result means the page was not found: a beep, and this window stays in front.
    if (m_app.tree().selectPageByUrl(page) != 0) {
        m_dialogs.beep();
        return;
    }
    // m_main may be null, and then nothing is raised.
    if (m_main) {
        m_main->activateWindow();
        m_main->raise();
    }
}

void BrokenLinksWindow::copyLinkPath()
{
    const QModelIndex index = selectedIndex();
    if (index.isValid())
        QApplication::clipboard()->setText(displayText(m_model->rows().address(
            BrokenLinkItemModel::targetOf(index), BrokenLinkItemModel::linkOf(index))));
}

void BrokenLinksWindow::saveReport()
{
    const std::string path
        = m_dialogs.chooseLinkTarget("Save As", "broken-links.txt", BrokenLinkFormat::saveFilter());
    // An empty path means the user cancelled.
    if (path.empty())
        return;
    const BrokenLinkFormat::Kind format = BrokenLinkFormat::fromFileName(path);
    // A copy, so filling in line numbers leaves the rows shown unchanged.
    std::vector<BrokenTarget> targets = m_model->rows().targets();
    // Only formats that want line numbers pay for reading them from the stored page text.
    if (BrokenLinkFormat::wantsLines(format))
        BrokenLinkLines::fill(targets, BrokenLinkLines::stored(m_app.pageTextSetup().maps));
    const std::string text = BrokenLinkFormat::write(format, targets);
    // A nonzero result is a failed write, and the message names the path.
    if (writeWholeFile(Str(path.c_str()), text.data(), text.size()) != 0)
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Trellisway", "Could not write " + path + ".");
}
