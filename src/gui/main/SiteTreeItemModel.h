#pragma once

#include "core/tree/TreeObserver.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

class SiteTreeModel;

// The site tree as a Qt item model: the root item is the one top-level row,
// page items below it. Structure changes come from SiteTreeModel as ranges
// and are forwarded as they are, so a batch of pages arriving in one step is
// one row insertion. Texts are plain strings; nothing a page holds is read as
// markup. Selection, expansion and status reports are passed on as signals
// for the view and the window.
class SiteTreeItemModel : public QAbstractItemModel, public TreeObserver {
    Q_OBJECT
public:
    explicit SiteTreeItemModel(SiteTreeModel& tree, QObject* parent = nullptr);
    ~SiteTreeItemModel() override;

    SiteTreeModel& tree() { return m_tree; }
    QModelIndex indexOf(const TreeItem* item) const;
    static TreeItem* itemAt(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    // Items without children say so (Qt::ItemNeverHasChildren), which spares
    // the view an expansion lookup per row; the flag follows the item as
    // children arrive.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    static QString failureNote(const TreeItem* item);

    // TreeObserver
    void beginInsertItems(const TreeItem* parent, int first, int last) override;
    void endInsertItems() override;
    void beginRemoveItems(const TreeItem* parent, int first, int last) override;
    void endRemoveItems() override;
    void beginResetTree() override;
    void endResetTree() override;
    void itemChanged(const TreeItem* item) override;
    void selectionChanged(const TreeItem* item) override;
    void expansionChanged(const TreeItem* item, bool expanded) override;
    void subtreeExpanded(const TreeItem* top) override;
    void panesNeedRefresh(const TreeItem* item) override;
    void statusNeedsRefresh() override;

signals:
    void treeSelectionChanged(const TreeItem* item);
    void treeExpansionChanged(const TreeItem* item, bool expanded);
    void treeSubtreeExpanded(const TreeItem* top);
    void panesRefreshNeeded(const TreeItem* item);
    void statusRefreshNeeded();

private:
    SiteTreeModel& m_tree;
    std::vector<QIcon> m_images;
};
