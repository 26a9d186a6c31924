#pragma once

#include "shell/linkcheck/BrokenLinkRows.h"

#include <QAbstractTableModel>

// The Broken Links list's model over BrokenLinkRows: four columns, every
// text plain (it comes from the pages), sorted by the rows' own rule.
class BrokenLinkItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTargets(const std::vector<BrokenTarget>& targets);
    const BrokenLinkRows& rows() const { return m_rows; }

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
