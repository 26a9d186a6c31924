/*
 * Presents BrokenLinkRows to Qt views as a two-level tree: the top rows are broken targets, and
 * their children are the links to each target. Each index's internal id records its level, so
 * index, parent, rowCount and the static targetOf and linkOf find a position by arithmetic alone.
 * Both setTargets and sort rebuild the rows through a model reset. The last sort column and order
 * are kept, so new targets arrive in the order the header shows.
 */
#include "gui/linkcheck/BrokenLinkItemModel.h"

#include "gui/widgets/DisplayText.h"

// A target's row carries the id 0; a link's row carries its target's row
// plus one, so the parent of a link is found without any lookup.

void BrokenLinkItemModel::setTargets(const std::vector<BrokenTarget>& targets)
{
    // A reset rather than row inserts, because the whole set is replaced and reordered; views drop
    // every index they held.
    beginResetModel();
    m_rows.set(targets);
    // Reapplies the sort the view last asked for, which is kTarget ascending until sort is first
    // called.
    m_rows.sort(static_cast<BrokenLinkRows::Column>(m_sortColumn), m_sortOrder == Qt::AscendingOrder);
    endResetModel();
}

int BrokenLinkItemModel::targetOf(const QModelIndex& index)
{
    if (!index.isValid())
        return -1;
    // For example, a link at row 2 under the target at row 4 has the id 5, so this gives 4; the
    // target's own row has the id 0 and also gives 4.
    return index.internalId() == 0 ? index.row() : static_cast<int>(index.internalId()) - 1;
}

int BrokenLinkItemModel::linkOf(const QModelIndex& index)
{
    // On a link row the index's row is the link's place within its target.
    return index.isValid() && index.internalId() != 0 ? index.row() : BrokenLinkRows::kTargetRow;
}

QModelIndex BrokenLinkItemModel::index(int row, int column, const QModelIndex& parent) const
{
    // A link row's rowCount is 0, so this also refuses children of links.
    if (row < 0 || column < 0 || column >= BrokenLinkRows::kColumnCount || row >= rowCount(parent))
        return QModelIndex();
    return createIndex(row, column, parent.isValid() ? static_cast<quintptr>(parent.row()) + 1 : 0);
}

QModelIndex BrokenLinkItemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    // A parent is always column 0 of a target row, the only cell that rowCount gives children.
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, static_cast<quintptr>(0));
}

int BrokenLinkItemModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_rows.count();
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return m_rows.linkCount(parent.row());
}

int BrokenLinkItemModel::columnCount(const QModelIndex&) const
{
    return BrokenLinkRows::kColumnCount;
}

QVariant BrokenLinkItemModel::data(const QModelIndex& index, int role) const
{
    const int target = targetOf(index);
    // An index whose target lies past the current rows yields an empty value.
    if (target < 0 || target >= m_rows.count())
        return QVariant();
    // The tooltip gets the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    return displayText(
        m_rows.text(target, linkOf(index), static_cast<BrokenLinkRows::Column>(index.column())));
}

QVariant BrokenLinkItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return QString::fromUtf8(BrokenLinkRows::heading(static_cast<BrokenLinkRows::Column>(section)));
}

void BrokenLinkItemModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the range, such as -1, leaves both the order and the stored sort unchanged.
    if (column < 0 || column >= BrokenLinkRows::kColumnCount)
        return;
    // Stored so that setTargets sorts new targets the same way.
    m_sortColumn = column;
    m_sortOrder = order;
    // The links keep their rows under their target, which is sorted as a
    // whole: the persistent indexes are reset with the model.
    beginResetModel();
    m_rows.sort(static_cast<BrokenLinkRows::Column>(column), order == Qt::AscendingOrder);
    endResetModel();
}
