/*
 * Builds the Pages view and Issues panel, wires their signals to the tree, clipboard, browser,
 * download and Links In dialog, and drives a PagesFeeder that refreshes them. The window reports
 * events (view shown, exploration ended, selection moved, links checked, sites changed), and each
 * maps to a feeder call: a cheap refresh, an exact reread, or new broken targets. The feeder's
 * timer runs only while the view or the panel is visible, which keepFeeding recomputes whenever
 * either changes.
 */
#include "gui/pages/PagesRoutes.h"

#include "core/app/Application.h"
#include "core/main/BrowserLaunch.h"
#include "core/main/CommandTable.h"
#include "core/main/WindowDialogs.h"
#include "core/pages/IssueSettings.h"
#include "core/pages/PageRows.h"
#include "core/pages/PageViewSettings.h"
#include "core/tree/LinkTargetName.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeCommands.h"
#include "gui/pages/IssuesPanel.h"
#include "gui/pages/LinksInDialog.h"
#include "gui/pages/PagesFeeder.h"
#include "gui/pages/PagesView.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/WindowServices.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace {

// Wraps an address string in a URL for explorer lookups and tree selection.
URL urlOf(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

} // namespace

// The view is made without a parent because the window places it; the panel is parented to the
// window, and this object's lifetime follows the window.
PagesRoutes::PagesRoutes(const WindowContext& context, QMainWindow& window)
    : QObject(&window)
    , m_context(context)
    , m_window(window)
    , m_view(new PagesView)
    , m_issues(new IssuesPanel(&window))
{
    Application& app = m_context.app;
    // Both callbacks are evaluated on every call: the thresholds are reloaded from the store and
    // the site is worked out from the tree's root and selection.
    m_feeder = new PagesFeeder(
        app.explorer(), *m_view, *m_issues, [&app] { return IssueSettings::load(app.store()); },
        [&app] { return PageRows::siteOf(app.tree().root(), app.tree().selected()); }, this);
    // The saved columns are applied before columnsChanged is connected, so loading them does not
    // save them back.
    m_view->setColumnsText(PageViewSettings::columns(app.store()));
    m_view->setRefetchTest([this](const std::string& address) { return canRefetch(address); });
    connect(m_view, &PagesView::columnsChanged, this,
        [this] { PageViewSettings::saveColumns(m_context.app.store(), m_view->columnsText()); });
    connect(m_view, &PagesView::pageActivated, this,
        [this](const QString& address) { selectInTree(address.toStdString()); });
    connect(m_view, &PagesView::pageCommand, this,
        [this](int command, const QString& address) { runPageCommand(command, address.toStdString()); });
    // The window is asked for the view first, then the line's filter is applied.
    connect(m_issues, &IssuesPanel::filterChosen, this, [this](const QString& filter) {
        emit viewRequested();
        m_view->setFilterText(filter);
    });
    // Counts are redone as the panel appears; keepFeeding then starts or stops the timer, since
    // panel visibility alone can keep it running.
    connect(m_issues, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            m_feeder->refreshIssues();
        keepFeeding();
    });
    m_issues->hide();
}

// The panel takes a few lines' height the first time it shows; after that
// it keeps what the user gave it.
void PagesRoutes::showIssues()
{
    const bool first = !m_issuesPlaced;
    m_issuesPlaced = true;
    m_issues->show();
    m_issues->raise();
    // First placement gives the dock a height of 11 lines of its font.
    if (first)
        m_window.resizeDocks({ m_issues }, { m_issues->fontMetrics().lineSpacing() * 11 }, Qt::Vertical);
}

void PagesRoutes::add(CommandRouter& router)
{
    // The row commands with no address given act on the selected row.
    for (int id : { kCmdShowLinksIn, kCmdRefetch })
        router.add(id, [this, id] {
            // With no selected row the command does nothing.
            if (!m_view->selectedAddress().empty())
                runPageCommand(id, m_view->selectedAddress());
        });
    router.add(kCmdIssues, [this] {
        // The rows are brought up to date before the panel shows, so its counts match the table.
        m_feeder->refresh(false);
        showIssues();
    });
}

void PagesRoutes::setViewShown(bool shown)
{
    m_viewShown = shown;
    keepFeeding();
}

// The rows follow the exploration while the view or the panel shows them.
void PagesRoutes::keepFeeding()
{
    m_feeder->setActive(m_viewShown || m_issues->isVisible());
}

void PagesRoutes::explorationEnded()
{
    m_feeder->refresh(false);
    showIssues();
}

void PagesRoutes::selectionChanged()
{
    // Moves within the same site cost no refresh.
    if (m_feeder->siteChanged())
        m_feeder->refresh(false);
}

void PagesRoutes::linksChecked()
{
    // The broken targets are recomputed from the explorer; the feeder rereads rows only when the
    // set differs.
    m_feeder->setBrokenTargets(PageRows::brokenTargets(m_context.app.explorer()));
}

void PagesRoutes::sitesChanged()
{
    m_feeder->refresh(true);
}

void PagesRoutes::runPageCommand(int command, const std::string& address)
{
    switch (command) {
    case kCmdOpenLinkInBrowser:
        openInBrowser(address);
        break;
    case kCmdCopyLinkAddress:
        QGuiApplication::clipboard()->setText(displayText(address));
        break;
    case kCmdShowLinksIn:
        showLinksIn(address);
        break;
    case kCmdRefetch:
        // Checked again because the router path does not pass through the menu's enabled state;
        // the page is selected in the tree before kCmdReloadSite runs.
        if (canRefetch(address)) {
            selectInTree(address);
            m_context.window.runCommand(kCmdReloadSite);
        }
        break;
    case kCmdSaveLinkAs:
        saveTarget(address);
        break;
    // Unknown command ids are ignored.
    default:
        break;
    }
}

void PagesRoutes::selectInTree(const std::string& address)
{
    m_context.app.tree().selectPageByUrl(urlOf(address));
}

// A page is fetched again with the site it starts: pages found below a start
// page come back as the site is explored again.
bool PagesRoutes::canRefetch(const std::string& address) const
{
    const WebPage* page = m_context.app.explorer().findPage(urlOf(address), 1, 0);
    // An unknown page, or one with no view items, cannot be fetched again.
    if (!page || page->viewItems.empty())
        return false;
    // The first view item that is a site item decides: allowed only while no exploration is
    // running.
    for (WebPage::ViewHandle handle : page->viewItems)
        if (SiteTreeModel::isSiteItem(SiteTreeModel::itemOf(handle)))
            return !m_context.app.tree().explorationRunning();
    return false;
}

void PagesRoutes::openInBrowser(const std::string& address)
{
    const WebPage* page = m_context.app.explorer().findPage(urlOf(address), 1, 1);
    BrowserCommand command;
    // When no launch is planned, nothing is shown to the user.
    if (!BrowserLaunch::plan(Str(address.c_str()), page, m_context.app.settings().defaultWebBrowser, command))
        return;
    // A failed launch is reported as a warning carrying BrowserLaunch's message.
    if (!m_context.dialogs.openInBrowser(command))
        m_context.dialogs.showMessage(
            WindowDialogs::Icon::kWarning, "Trellisway", BrowserLaunch::failureMessage(command));
}

// Save link as for a page: an HTML page, proposed under its file name.
void PagesRoutes::saveTarget(const std::string& address)
{
    const URL url = urlOf(address);
    // When the page's rating does not allow it, the save is dropped silently.
    if (!BrowserLaunch::ratingAllows(m_context.app.explorer().findPage(url, 1, 1)))
        return;
    const std::string name = LinkTargetName::fileName(static_cast<const char*>(url.getFilename()));
    const std::string target = m_context.dialogs.chooseLinkTarget(
        "Save link as...", name, LinkTargetName::filter("Html Page", ".htm"));
    // An empty target means the file dialog was cancelled.
    if (target.empty())
        return;
    // The result message stays in the status bar for kSavedMessageMs.
    m_context.window.downloadLink(url, target, &m_window, [this](const QString& message) {
        m_window.statusBar()->showMessage(message, WindowServices::kSavedMessageMs);
    });
}

// The list stays open beside the window; a page chosen in it is selected in
// the Pages view and in the tree.
void PagesRoutes::showLinksIn(const std::string& address)
{
    // The dialog is modeless, parented to the window, and deletes itself when closed.
    auto* dialog
        = new LinksInDialog(address, PageRows::linkingTo(m_context.app.explorer(), address), &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A chosen address is selected, with scrolling, in the view and then in the tree.
    connect(dialog, &LinksInDialog::addressChosen, this, [this](const QString& chosen) {
        m_view->selectAddress(chosen.toStdString());
        selectInTree(chosen.toStdString());
    });
    dialog->show();
}
