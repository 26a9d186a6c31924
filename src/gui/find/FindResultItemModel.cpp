#include "gui/find/FindResultItemModel.h"

#include "gui/main/LinkListItemModel.h"
#include "gui/widgets/DisplayText.h"
#include "site/WebLink.h"

namespace {

const char* const kHeaders[] = { "Link Name", "Type", "URL Name" };
constexpr int kColumns = 3;
constexpr int kKinds = 12;

} // namespace

FindResultItemModel::FindResultItemModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void FindResultItemModel::append(std::vector<std::unique_ptr<WebLink>>& batch)
{
    if (batch.empty())
        return;
    const int first = m_rows.count();
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    m_rows.append(batch);
    endInsertRows();
}

void FindResultItemModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    announceSort();
}

void FindResultItemModel::clickColumn(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    beginResetModel();
    m_rows.clickColumn(column);
    endResetModel();
    announceSort();
}

bool FindResultItemModel::arrange(int command)
{
    beginResetModel();
    const bool done = m_rows.arrange(command);
    endResetModel();
    announceSort();
    return done;
}

void FindResultItemModel::announceSort()
{
    const int column = m_rows.sortColumn();
    emit sortChanged(column, column >= 0 && m_rows.indicator(column) == FindResultList::kDescending);
}

int FindResultItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

int FindResultItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant FindResultItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows.hasRow(index.row()))
        return {};
    if (role == Qt::DecorationRole)
        return index.column() == 0 ? QVariant(kindIcon(static_cast<int>(m_rows.kind(index.row()))))
                                   : QVariant();
    // Every text role shows the page's text as plain text, tooltips included.
    return displayRole(role, displayText(m_rows.text(index.row(), index.column())));
}

QVariant FindResultItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kHeaders[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QIcon FindResultItemModel::kindIcon(int kind) const
{
    if (m_icons.empty()) {
        for (int i = 0; i < kKinds; ++i)
            m_icons.push_back(LinkListItemModel::kindIcon(i));
    }
    return kind >= 0 && kind < kKinds ? m_icons[kind] : m_icons[0];
}
