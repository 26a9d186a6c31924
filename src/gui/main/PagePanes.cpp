/*
 * Switches a stacked layout between a link list view, fed by LinkListItemModel, and a source view,
 * and routes the window's commands to them. showSites and showPage load the model and keep the
 * source view's page in step with what is visible. m_sites keeps the last site list so refresh can
 * replay it. View switches go through showList and showSource, which emit viewModeChanged. Link
 * commands arrive from the list view's commandRequested signal or through runCommand, and both
 * meet in runLinkCommand.
 */
#include "gui/main/PagePanes.h"

#include "core/tree/PaneCommands.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/main/LinkListView.h"
#include "gui/main/SourceView.h"
#include "gui/widgets/DisplayText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStackedLayout>

PagePanes::PagePanes(SiteExplorer& explorer, QWidget* parent)
    : QWidget(parent)
    , m_explorer(explorer)
    , m_model(new LinkListItemModel(this))
    , m_list(new LinkListView(m_model))
    , m_source(new SourceView)
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The list is added first, so it is the current widget from the start, and sourceShown() stays
    // false until showSource runs.
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_source);
    m_model->setExplorer(&m_explorer);
    connect(m_list, &LinkListView::commandRequested, this, &PagePanes::runLinkCommand);
}

void PagePanes::showSites(const std::vector<WebPage*>& sites)
{
    m_sites = sites;
    // The site list has no source to show, so the source view drops any page it held.
    m_source->showPage(nullptr);
    m_model->showSites(sites);
    if (sourceShown()) {
        m_list->setViewMode(kCmdDetails);
        showList();
    }
}

void PagePanes::showPage(WebPage* page)
{
    m_sites.clear();
    m_model->showPage(page);
    // The hidden source view keeps no page, which may be deleted before it
    // is shown again.
    m_source->showPage(sourceShown() ? page : nullptr);
}

void PagePanes::refresh()
{
    if (m_model->links().content() == LinkListModel::Content::kSites)
        showSites(std::vector<WebPage*>(m_sites));
    else
        showPage(m_model->links().page());
}

bool PagePanes::setViewMode(int command)
{
    if (LinkListModel::isListMode(command)) {
        m_list->setViewMode(command);
        showList();
        return true;
    }
    // Only a page has source. For the root or nothing this returns false and leaves the current
    // view as it is.
    if (command != kCmdHtmlSource || !m_model->links().page())
        return false;
    m_source->showPage(m_model->links().page());
    showSource();
    return true;
}

void PagePanes::showList()
{
    m_stack->setCurrentWidget(m_list);
    emit viewModeChanged(m_list->viewMode());
}

void PagePanes::showSource()
{
    m_stack->setCurrentWidget(m_source);
    emit viewModeChanged(kCmdHtmlSource);
}

int PagePanes::viewMode() const
{
    return sourceShown() ? static_cast<int>(kCmdHtmlSource) : m_list->viewMode();
}

bool PagePanes::sourceShown() const
{
    return m_stack->currentWidget() == m_source;
}

bool PagePanes::showTags() const
{
    return m_source->showTags();
}

bool PagePanes::isCommandEnabled(int command) const
{
    switch (command) {
    case kCmdCopy:
    case kCmdSelectAll:
        // Copy and Select All act on the source text, so they are enabled only while the source
        // view is current.
        return sourceShown();
    case kCmdHtmlSource:
        return m_model->links().page() != nullptr;
    default:
        return true;
    }
}

bool PagePanes::runCommand(int command)
{
    switch (command) {
    case kCmdCopy:
        // Copy is reported as handled even with the list shown; it just does nothing then.
        if (sourceShown())
            m_source->copy();
        return true;
    case kCmdSelectAll:
        m_source->selectAllText();
        return true;
    case kCmdShowHtmlTags:
        m_source->setShowTags(!m_source->showTags());
        return true;
    case kCmdArrangeByLink:
    case kCmdArrangeByType:
    case kCmdArrangeByUrl:
        // The arrange command itself is passed on, and the model picks the ordering from it.
        m_model->arrange(command);
        return true;
    case kCmdOpenLinkInBrowser:
    case kCmdInvestigateLink:
    case kCmdSaveLinkAs:
    case kCmdCopyLinkAddress:
        // Link commands from the menu act on the list's current row, taking the same path as the
        // list view's own requests.
        runLinkCommand(command, m_list->currentRow());
        return true;
    default:
        // Any other command belongs to the pane only if it is a list mode or HTML Source. A
        // refusal by setViewMode, such as source without a page, is still reported as handled.
        if (!LinkListModel::isListMode(command) && command != kCmdHtmlSource)
            return false;
        setViewMode(command);
        return true;
    }
}

// Copying is done here; the other link commands need the window. A command
// without a selected row does nothing.
void PagePanes::runLinkCommand(int command, int row)
{
    const LinkListModel::LinkAction action = m_model->links().linkAction(command, row, m_explorer);
    // linkAction reports "nothing to do" with a command of 0.
    if (action.command == 0)
        return;
    // The same converted address goes to the clipboard or out with the signal.
    const QString address = displayText(action.address);
    if (command == kCmdCopyLinkAddress)
        QGuiApplication::clipboard()->setText(address);
    else
        emit linkCommand(command, address, action.page);
}

void PagePanes::refreshFailedLinks()
{
    m_model->refreshFailedTargets();
}

int PagePanes::columnWidth(int column) const
{
    return m_list->columnWidth(column);
}

void PagePanes::setColumnWidths(int nameWidth, int typeWidth, int urlWidth)
{
    m_list->setColumnWidths(nameWidth, typeWidth, urlWidth);
}

LinkListModel::SaveDialog PagePanes::saveDialogForSelectedLink() const
{
    return m_model->links().saveDialog(m_list->currentRow());
}
