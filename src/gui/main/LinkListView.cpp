/*
 * Stacks two views over one LinkListItemModel: a tree view for details and a list view for the
 * icon and list modes, which borrows the tree view's selection model so the current row survives a
 * switch. The view mode is held by the link model, and setViewMode switches the stack and
 * configures the list view. The name and type columns can be marked as fitted; they are then sized
 * to their contents at the first reset that brings rows, and stay as they are afterwards. A drag
 * on the header, seen through an event filter, also clears that mark. Right clicks and double
 * clicks turn the row's menu entries into commandRequested.
 */
#include "gui/main/LinkListView.h"

#include "core/tree/PaneCommands.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/widgets/ContextMenuBuilder.h"

#include <QEvent>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QStackedLayout>
#include <QTreeView>

#include <algorithm>

LinkListView::LinkListView(LinkListItemModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedLayout(this))
    , m_details(new QTreeView)
    , m_icons(new QListView)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Both views get the same setup and signals and take a place in the stack; the casts give the
    // initializer list a single element type.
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
    // One selection model for both views gives them one current row; currentRow and setCurrentRow
    // go through the tree view's.
    m_icons->setSelectionModel(m_details->selectionModel());
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    // Sorting is the model's: header clicks go to clickColumn, which reorders the rows itself, and
    // sortChanged brings back the indicator.
    m_details->setSortingEnabled(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setStretchLastSection(true);
    m_details->header()->setSortIndicatorShown(false);
    connect(m_details->header(), &QHeaderView::sectionClicked, m_model, &LinkListItemModel::clickColumn);
    connect(m_model, &LinkListItemModel::sortChanged, this, &LinkListView::showSortIndicator);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LinkListView::fitColumns);
    connect(m_details->header(), &QHeaderView::sectionResized, this,
        [this](int column, int, int) { userResized(column); });
    // Presses on the header's viewport are tracked so that userResized can tell drags from the
    // layout's own resizes.
    m_details->header()->viewport()->installEventFilter(this);
    // Each name gets the room it needs; the layout is done in batches so a
    // page of thousands of links does not hold up the window.
    m_icons->setUniformItemSizes(false);
    m_icons->setLayoutMode(QListView::Batched);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setSpacing(2);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LinkListView::fitIconGrid);
    // Starts with default widths and both columns marked for fitting, until a page with rows
    // arrives.
    setColumnWidths(0, 0, 0);
    setViewMode(kCmdDetails);
}

void LinkListView::setViewMode(int command)
{
    // When the link model refuses the command, neither the stack nor the list view changes.
    if (!m_model->links().setViewMode(command))
        return;
    if (command == kCmdDetails) {
        m_stack->setCurrentWidget(m_details);
        return;
    }
    // Large icons stand above their names in a grid; small icons and the
    // list put each icon beside its name, the list in columns.
    const bool large = command == kCmdLargeIcons;
    m_icons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    m_icons->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    // The list mode flows top to bottom and wraps into columns; the small and large icons flow
    // left to right and wrap into rows.
    m_icons->setFlow(command == kCmdListView ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(true);
    m_icons->setWordWrap(large);
    m_icons->setMovement(QListView::Static);
    fitIconGrid();
    m_stack->setCurrentWidget(m_icons);
}

// The large icons' grid cells are as wide as the widest name needs, within
// bounds, and tall enough for the icon and three lines of its name.
void LinkListView::fitIconGrid()
{
    // Outside large icons the grid is cleared, so each item takes its own size.
    if (m_model->links().viewMode() != kCmdLargeIcons) {
        m_icons->setGridSize(QSize());
        return;
    }
    const QFontMetrics metrics = m_icons->fontMetrics();
    int widest = 0;
    // Every row's name is measured at each reset, so the cost grows with the number of links.
    for (int row = 0; row < m_model->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(m_model->index(row, 0).data().toString()));
    // With a widest name of 150 px the cell is 166 wide; 300 gives 316, clamped to 240; 40 gives
    // 56, raised to 96. With a 16 px line spacing the height is 32 + 48 + 16 = 96.
    const int width = std::clamp(widest + kGridMargin, kMinGridWidth, kMaxGridWidth);
    m_icons->setGridSize(QSize(width, 32 + 3 * metrics.lineSpacing() + kGridMargin));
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
    m_details->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int LinkListView::columnWidth(int column) const
{
    // A column still waiting to be fitted reads 0, so a stored 0 asks for fitting again at the
    // next start. The address column is never marked, so it reports its real width.
    return columnFitted(column) ? 0 : m_details->columnWidth(column);
}

bool LinkListView::columnFitted(int column) const
{
    // Only the name and type columns (0 and 1) can be marked; any other index reads false.
    return column >= 0 && column < 2 && m_fitted[column];
}

void LinkListView::setColumnWidths(int nameWidth, int typeWidth, int urlWidth)
{
    const int widths[] = { nameWidth, typeWidth };
    // m_fitting keeps userResized from taking these programmatic widths for the user's.
    m_fitting = true;
    for (int column = 0; column < 2; ++column) {
        // setColumnWidths(0, 90, 0) gives the name column the default 200 and keeps it marked for
        // fitting, while the type column gets 90 and is kept as it is.
        m_details->setColumnWidth(column, widths[column] > 0 ? widths[column] : kDefaultWidths[column]);
        m_fitted[column] = widths[column] <= 0;
    }
    // The address column stretches over what is left: its stored width is
    // not needed.
    static_cast<void>(urlWidth);
    m_fitting = false;
    // Fits at once if rows are already shown; otherwise the next modelReset does it.
    fitColumns();
}

void LinkListView::fitColumns()
{
    // With no rows the size hints say nothing, so the marks wait for a page with links.
    if (m_model->rowCount() == 0 || (!m_fitted[0] && !m_fitted[1]))
        return;
    // QTreeView's override of the hint is protected; the base class's is not.
    const QAbstractItemView* view = m_details;
    const int room = m_details->viewport()->width();
    m_fitting = true;
    for (int column = 0; column < 2; ++column) {
        if (!m_fitted[column])
            continue;
        // With a 1000 px viewport the name column is capped at min(400, 450) = 400 and the type
        // column at min(400, 200) = 200. A viewport of 400 px or less caps both at 400. A type
        // hint of 50 then gives 62.
        int most = kMaxFittedWidth;
        if (room > kMaxFittedWidth)
            most = std::min(most, room * kFittedSharePercent[column] / 100);
        m_details->setColumnWidth(column, std::min(view->sizeHintForColumn(column) + kFitMargin, most));
        // The mark is cleared after one fit, so later pages keep the width.
        m_fitted[column] = false;
    }
    m_fitting = false;
}

// Qt reports every width change, its own layout's included; the user's are
// those made while a mouse button is held on the header.
void LinkListView::userResized(int column)
{
    // Only presses on the header count, and programmatic widths are excluded by m_fitting; the
    // address column is never marked, hence the bound.
    if (m_headerPressed && !m_fitting && column < 2)
        m_fitted[column] = false;
}

bool LinkListView::eventFilter(QObject* watched, QEvent* event)
{
    // Only tracks the button state; the event is passed on unchanged, so the header still receives
    // it.
    if (event->type() == QEvent::MouseButtonPress)
        m_headerPressed = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_headerPressed = false;
    return QWidget::eventFilter(watched, event);
}

std::unique_ptr<QMenu> LinkListView::contextMenuFor(int row)
{
    // The row's entries come from the link model; with none there is no menu to show.
    const MenuEntries entries = m_model->links().contextMenu(row);
    if (entries.empty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    ContextMenuBuilder::fill(
        *menu, entries, [this, row](int command) { emit commandRequested(command, row); });
    // The first entry is shown as the default, which is the one runDefaultCommand runs on a double
    // click.
    menu->setDefaultAction(menu->actions().constFirst());
    return menu;
}

void LinkListView::showContextMenu(const QPoint& at)
{
    // The sender is whichever of the two views was clicked, and the point is in that view's
    // viewport coordinates.
    auto* view = qobject_cast<QAbstractItemView*>(sender());
    const QModelIndex index = view ? view->indexAt(at) : QModelIndex();
    if (!index.isValid())
        return;
    // Selecting the row first makes the owner's commands act on the row under the mouse.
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
    // A double click runs the first entry only while it is enabled; otherwise it does nothing.
    if (!entries.empty() && entries.front().enabled)
        emit commandRequested(entries.front().command, index.row());
}

void LinkListView::showSortIndicator(int column, bool descending)
{
    QHeaderView* header = m_details->header();
    // A column of -1 means the rows are unsorted, and the indicator is hidden.
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
