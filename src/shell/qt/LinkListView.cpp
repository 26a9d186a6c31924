/*
 * Puts one LinkListItemModel behind a tree view for the details report and a list view for list
 * and icon modes, stacked so that only one shows. The model's links() stores the mode and decides
 * each row's menu entries. A right click selects the row and shows those entries, and a double
 * click emits the first entry. Header clicks go to the model, whose sortChanged comes back to draw
 * the sort arrow.
 */
#include "shell/qt/LinkListView.h"

#include "shell/PaneCommands.h"
#include "shell/qt/LinkListItemModel.h"

#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QStackedLayout>
#include <QTreeView>

LinkListView::LinkListView(LinkListItemModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedLayout(this))
    , m_details(new QTreeView)
    , m_icons(new QListView)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    for (QAbstractItemView* view :
        { static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons) }) {
        view->setModel(model);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, &LinkListView::showContextMenu);
        connect(view, &QAbstractItemView::doubleClicked, this, &LinkListView::runDefaultCommand);
        m_stack->addWidget(view);
    }
    // The list view takes over the tree's selection model, so both views share one selection and
    // current row, and the current row survives a mode switch.
    m_icons->setSelectionModel(m_details->selectionModel());
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setSortingEnabled(false);
    m_details->header()->setSectionsClickable(true);
    // The widths are the user's and are saved as they are: no column stretches.
    m_details->header()->setStretchLastSection(false);
    m_details->header()->setSortIndicatorShown(false);
    // Sorting belongs to the model: header clicks reach clickColumn, and the arrow shows only once
    // sortChanged reports a column.
    connect(m_details->header(), &QHeaderView::sectionClicked, m_model, &LinkListItemModel::clickColumn);
    connect(m_model, &LinkListItemModel::sortChanged, this, &LinkListView::showSortIndicator);
    m_icons->setUniformItemSizes(true);
    m_icons->setResizeMode(QListView::Adjust);
    // Zero widths take kDefaultWidths. The stack already shows the details view, its first widget,
    // so that view shows even if links() refuses this command.
    setColumnWidths(0, 0, 0);
    setViewMode(kCmdDetails);
}

void LinkListView::setViewMode(int command)
{
    if (!m_model->links().setViewMode(command))
        return;
    if (command == kCmdDetails) {
        m_stack->setCurrentWidget(m_details);
        return;
    }
    const bool large = command == kCmdLargeIcons;
    // List mode flows top to bottom in wrapped columns. Both icon modes flow left to right in
    // wrapped rows: the large mode uses 32-pixel icons on a 96 by 64 grid with word wrap, and the
    // small mode uses 16-pixel icons with no grid.
    m_icons->setViewMode(command == kCmdListView ? QListView::ListMode : QListView::IconMode);
    m_icons->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    m_icons->setFlow(command == kCmdListView ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(true);
    m_icons->setGridSize(large ? QSize(96, 64) : QSize());
    m_icons->setWordWrap(large);
    m_icons->setMovement(QListView::Static);
    m_stack->setCurrentWidget(m_icons);
}

int LinkListView::viewMode() const
{
    return m_model->links().viewMode();
}

int LinkListView::currentRow() const
{
    const QModelIndex current = m_details->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void LinkListView::setCurrentRow(int row)
{
    // ClearAndSelect with Rows makes the whole row the only selection, in both views.
    m_details->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int LinkListView::columnWidth(int column) const
{
    return m_details->columnWidth(column);
}

void LinkListView::setColumnWidths(int nameWidth, int typeWidth, int urlWidth)
{
    const int widths[] = { nameWidth, typeWidth, urlWidth };
    for (int column = 0; column < 3; ++column)
        m_details->setColumnWidth(column, widths[column] > 0 ? widths[column] : kDefaultWidths[column]);
}

std::unique_ptr<QMenu> LinkListView::contextMenuFor(int row)
{
    const MenuEntries entries = m_model->links().contextMenu(row);
    if (entries.empty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    for (const MenuEntry& entry : entries) {
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // Each action carries its command id as data; triggering it emits commandRequested with
        // the row captured when the menu was built.
        QAction* action = menu->addAction(QString::fromStdString(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
        connect(action, &QAction::triggered, this,
            [this, command = entry.command, row] { emit commandRequested(command, row); });
    }
    // The first entry becomes the default, the same one a double click runs.
    menu->setDefaultAction(menu->actions().constFirst());
    return menu;
}

void LinkListView::showContextMenu(const QPoint& at)
{
    // sender() tells which of the two views was clicked; a click that hits no row shows nothing.
    auto* view = qobject_cast<QAbstractItemView*>(sender());
    const QModelIndex index = view ? view->indexAt(at) : QModelIndex();
    if (!index.isValid())
        return;
    // The row is made current first, so the menu's row and the selection agree.
    setCurrentRow(index.row());
    std::unique_ptr<QMenu> menu = contextMenuFor(index.row());
    if (menu)
        menu->exec(view->viewport()->mapToGlobal(at));
}

void LinkListView::runDefaultCommand(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const MenuEntries entries = m_model->links().contextMenu(index.row());
    // A disabled first entry makes a double click do nothing.
    if (!entries.empty() && entries.front().enabled)
        emit commandRequested(entries.front().command, index.row());
}

void LinkListView::showSortIndicator(int column, bool descending)
{
    QHeaderView* header = m_details->header();
    // A negative column hides the arrow.
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
