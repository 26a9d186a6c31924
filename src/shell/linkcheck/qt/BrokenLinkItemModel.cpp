/*
 * A Qt table model over BrokenLinkRows, which own the data. The model remembers the last sort so
 * that new targets come back in the order the header shows.
 */
#include "shell/linkcheck/qt/BrokenLinkItemModel.h"

#include "shell/qt/DisplayText.h"

void BrokenLinkItemModel::setTargets(const std::vector<BrokenTarget>& targets)
{
    beginResetModel();
    m_rows.set(targets);
    m_rows.sort(static_cast<BrokenLinkRows::Column>(m_sortColumn), m_sortOrder == Qt::AscendingOrder);
    endResetModel();
}

int BrokenLinkItemModel::rowCount(const QModelIndex& parent) const
{
    // This is a flat table: valid parents have no rows or columns.
    return parent.isValid() ? 0 : m_rows.count();
}

int BrokenLinkItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : BrokenLinkRows::kColumnCount;
}

QVariant BrokenLinkItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.count())
        return QVariant();
    // Tool tips show the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    return displayText(m_rows.text(index.row(), static_cast<BrokenLinkRows::Column>(index.column())));
}

QVariant BrokenLinkItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return QString::fromUtf8(BrokenLinkRows::heading(static_cast<BrokenLinkRows::Column>(section)));
}

void BrokenLinkItemModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range, such as -1, leaves the order as it was.
    if (column < 0 || column >= BrokenLinkRows::kColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // The rows move but stay the same set, so this is a layout change rather than a reset.
    emit layoutAboutToBeChanged();
    m_rows.sort(static_cast<BrokenLinkRows::Column>(column), order == Qt::AscendingOrder);
    emit layoutChanged();
}
