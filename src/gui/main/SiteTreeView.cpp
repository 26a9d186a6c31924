#include "gui/main/SiteTreeView.h"

#include "core/main/CommandTable.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "gui/main/SiteTreeItemModel.h"
#include "gui/widgets/ContextMenuBuilder.h"

#include <QHeaderView>
#include <QMenu>

SiteTreeView::SiteTreeView(SiteTreeItemModel& model, QWidget* parent)
    : QTreeView(parent)
    , m_model(model)
{
    setModel(&model);
    header()->hide();
    // Long titles scroll sideways instead of being cut short. The column is
    // widened to its contents at most a few times a second: measuring every
    // shown row on each change would cost more with every item that arrives.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    m_widthTimer.setSingleShot(true);
    m_widthTimer.setInterval(300);
    connect(&m_widthTimer, &QTimer::timeout, this, [this] { resizeColumnToContents(0); });
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintMs);
    connect(&m_repaintTimer, &QTimer::timeout, viewport(), [this] { viewport()->update(); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { scheduleWidth(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { scheduleWidth(); });
    connect(this, &QTreeView::expanded, this, [this] { scheduleWidth(); });
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setExpanded(model.indexOf(model.tree().root()), model.tree().root()->expanded);

    connect(&model, &SiteTreeItemModel::treeSelectionChanged, this, &SiteTreeView::showSelection);
    connect(&model, &SiteTreeItemModel::treeExpansionChanged, this, &SiteTreeView::showExpansion);
    connect(&model, &SiteTreeItemModel::treeSubtreeExpanded, this, &SiteTreeView::showSubtreeExpansion);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &SiteTreeView::restoreExpansion);
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { restoreExpansion(QModelIndex(), 0, 0); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { userSelected(current); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!m_following)
            m_model.tree().setExpanded(SiteTreeItemModel::itemAt(index), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!m_following)
            m_model.tree().setExpanded(SiteTreeItemModel::itemAt(index), false);
    });
    connect(this, &QWidget::customContextMenuRequested, this, &SiteTreeView::openContextMenu);
    scheduleWidth(); // the root is there before any change is reported
}

void SiteTreeView::showSelection(const TreeItem* item)
{
    m_following = true;
    QModelIndex index = m_model.indexOf(item);
    if (index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_following = false;
}

void SiteTreeView::showExpansion(const TreeItem* item, bool expanded)
{
    m_following = true;
    // With a layout pending, expanding only records the index, so Expand All
    // lays the tree out once instead of once per item.
    scheduleDelayedItemsLayout();
    setExpanded(m_model.indexOf(item), expanded);
    m_following = false;
}

// Pages change state several times each while a site is explored. Finding a
// changed item among the shown rows costs a walk over all of them in
// QTreeView, so a large tree would make every change slower; repainting the
// visible part instead (its rows read their data again) costs the same
// whatever the size of the tree. Changes are gathered for kRepaintMs, so a
// crawl repaints a few times a second rather than on every turn of the event
// loop. Rows all have the same height, so no layout is needed.
void SiteTreeView::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&)
{
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
    scheduleWidth();
}

// The whole tree is laid out in one pass that expands every item with
// children as it goes; a subtree is expanded item by item under one pending
// layout.
void SiteTreeView::showSubtreeExpansion(const TreeItem* top)
{
    m_following = true;
    if (top == m_model.tree().root()) {
        expandAll();
    } else {
        scheduleDelayedItemsLayout();
        expandRecursively(m_model.indexOf(top));
    }
    m_following = false;
}

void SiteTreeView::scheduleWidth()
{
    if (!m_widthTimer.isActive())
        m_widthTimer.start();
}

// Rows that come back (a reset, or rows reported removed and inserted again)
// keep the expansion the tree model holds for them. The view is laid out
// again only when one of them is expanded: most rows arrive collapsed, and a
// layout per arrival would walk every shown row each time.
void SiteTreeView::restoreExpansion(const QModelIndex& parent, int first, int last)
{
    m_following = true;
    bool laidOutLater = false;
    std::vector<QModelIndex> pending;
    for (int row = first; row <= last; ++row)
        pending.push_back(m_model.index(row, 0, parent));
    while (!pending.empty()) {
        QModelIndex at = pending.back();
        pending.pop_back();
        const TreeItem* item = SiteTreeItemModel::itemAt(at);
        if (!item || !item->expanded)
            continue;
        if (!laidOutLater) {
            scheduleDelayedItemsLayout(); // the expansions below only record their index
            laidOutLater = true;
        }
        setExpanded(at, true);
        for (int row = 0; row < static_cast<int>(item->children.size()); ++row)
            pending.push_back(m_model.index(row, 0, at));
    }
    m_following = false;
}

void SiteTreeView::userSelected(const QModelIndex& current)
{
    if (m_following)
        return;
    TreeItem* item = SiteTreeItemModel::itemAt(current);
    if (item && item != m_model.tree().selected())
        m_model.tree().select(item);
}

QMenu* SiteTreeView::contextMenuFor(const TreeItem* item)
{
    auto* menu = new QMenu(this);
    ContextMenuBuilder::fill(
        *menu, m_model.tree().contextMenu(item), [this](int id) { emit commandRequested(id); });
    for (QAction* action : menu->actions()) {
        if (const CommandSpec* spec = CommandTable::find(action->data().toInt()))
            action->setStatusTip(QString::fromUtf8(spec->helpText));
    }
    return menu;
}

void SiteTreeView::openContextMenu(const QPoint& position)
{
    QModelIndex index = indexAt(position);
    TreeItem* item = SiteTreeItemModel::itemAt(index);
    if (!item)
        return;
    m_model.tree().select(item);
    QMenu* menu = contextMenuFor(item);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(viewport()->mapToGlobal(position));
}
