#pragma once

#include "core/linkcheck/BrokenLinkRows.h"

#include <QAbstractItemModel>

// The Broken Links list's model over BrokenLinkRows: a row per broken
// target, each expandable to a row per link to it; four columns, every text
// plain (it comes from the pages), the targets sorted by the rows' own rule.
class BrokenLinkItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    void setTargets(const std::vector<BrokenTarget>& targets);
    const BrokenLinkRows& rows() const { return m_rows; }
    // The target of an index and the link within it (kTargetRow for the
    // target's own row); the target is -1 for an invalid index.
    static int targetOf(const QModelIndex& index);
    static int linkOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    BrokenLinkRows m_rows;
    int m_sortColumn = BrokenLinkRows::kTarget;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
