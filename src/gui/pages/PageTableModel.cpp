/*
 * Presents a PageTable as a flat Qt table whose columns follow the fixed order of
 * PageColumns::all(). Each change goes through PageTable, which reports a Change; announce turns
 * that Change into Qt signals, while wider changes run inside resetWith. Every reset is followed
 * by rowsReordered. Sorting keeps selections on their pages by matching addresses before and
 * after.
 */
#include "gui/pages/PageTableModel.h"

#include "gui/widgets/DisplayText.h"

PageTableModel::PageTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

PageColumn PageTableModel::columnAt(int column)
{
    // at() throws std::out_of_range for a column outside the list.
    return PageColumns::all().at(static_cast<size_t>(column));
}

// Linear search over the column list; a column not in the list maps to 0.
int PageTableModel::columnOf(PageColumn column)
{
    const std::vector<PageColumn>& all = PageColumns::all();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == column)
            return static_cast<int>(i);
    return 0;
}

void PageTableModel::put(std::vector<PageRow> rows)
{
    // A batch larger than kRowsPerSignal becomes one model reset instead of one signal per row.
    // The lambda runs inside resetWith before put returns, so capturing rows by reference is
    // enough. Smaller batches announce each row's own Change.
    if (rows.size() > kRowsPerSignal) {
        resetWith([this, &rows] { m_table.putMany(std::move(rows)); });
        return;
    }
    for (PageRow& row : rows)
        announce(m_table.put(std::move(row)));
}

void PageTableModel::setLinksIn(const std::vector<std::pair<std::string, int>>& counts)
{
    // An empty list changes nothing and sends no signal.
    if (counts.empty())
        return;
    const PageTable::Change change = m_table.setLinksIn(counts);
    // An Updated result may touch many rows here, so the whole LinksIn column is announced rather
    // than a single row. The rowCount check keeps index(-1, column) from being built.
    if (change.kind == PageTable::Change::Kind::Updated && rowCount() > 0) {
        const int column = columnOf(PageColumn::LinksIn);
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
        return;
    }
    announce(change);
}

void PageTableModel::replaceAll(std::vector<PageRow> rows)
{
    // Clearing and refilling happen inside one reset, so views never see the emptied table.
    resetWith([this, &rows] {
        m_table.clear();
        m_table.putMany(std::move(rows));
    });
}

void PageTableModel::setFilter(const PageFilter& filter)
{
    resetWith([this, &filter] { m_table.setFilter(filter); });
}

std::string PageTableModel::addressAt(int row) const
{
    // A row outside the shown range yields an empty address.
    return row >= 0 && row < m_table.shownCount() ? m_table.shownRow(row).address : std::string();
}

// The table has already changed when it says how; a single row is announced
// as inserted or changed, anything wider as a reset.
void PageTableModel::announce(PageTable::Change change)
{
    switch (change.kind) {
    case PageTable::Change::Kind::None:
        return;
    case PageTable::Change::Kind::Inserted:
        beginInsertRows(QModelIndex(), change.row, change.row);
        endInsertRows();
        return;
    case PageTable::Change::Kind::Updated:
        emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
        return;
    case PageTable::Change::Kind::Reset:
        beginResetModel();
        endResetModel();
        emit rowsReordered();
        return;
    }
}

// The change runs between begin and end, so views drop their indexes before the table moves.
void PageTableModel::resetWith(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
    emit rowsReordered();
}

int PageTableModel::rowCount(const QModelIndex& parent) const
{
    // Any valid parent has no children, which keeps the model flat.
    return parent.isValid() ? 0 : m_table.shownCount();
}

int PageTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(PageColumns::all().size());
}

// Addresses and titles come from the network: every text role is plain, the
// tooltip included, and a long title is cut in the cell but whole in the tip.
QVariant PageTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.shownCount())
        return {};
    const PageColumn column = columnAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return rowText(displayText(PageTable::cellText(m_table.shownRow(index.row()), column)));
    case Qt::ToolTipRole:
        return displayText(PageTable::cellText(m_table.shownRow(index.row()), column));
    case Qt::TextAlignmentRole:
        return PageColumns::isNumber(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant PageTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(PageColumns::caption(columnAt(section)).data(),
            static_cast<qsizetype>(PageColumns::caption(columnAt(section)).size()));
    return {};
}

void PageTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged();
    // Selected and current rows follow their pages to their new places.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> addresses;
    for (const QModelIndex& at : before)
        addresses.push_back(addressAt(at.row()));
    m_table.sortBy(columnAt(column), order == Qt::AscendingOrder);
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        // If a page was at row 5 and sorts to row 0, its index moves to row 0 in the same column.
        // An address no longer shown gives -1 and an invalid index, which drops that persistent
        // index.
        const int row = m_table.shownIndexOf(addresses[static_cast<size_t>(i)]);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
