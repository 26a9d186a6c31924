/*
 * Holds the headings and answers Qt's table queries from them and from the subclass's rowTotal;
 * resetRows wraps a subclass's change in one model reset and then emits sortChanged with the
 * subclass's sort.
 */
#include "gui/widgets/TextTableItemModel.h"

TextTableItemModel::TextTableItemModel(const QStringList& headings, QObject* parent)
    : QAbstractTableModel(parent)
    , m_headings(headings)
{
}

int TextTableItemModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the table flat.
    return parent.isValid() ? 0 : rowTotal();
}

int TextTableItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant TextTableItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void TextTableItemModel::resetRows(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
    emit sortChanged(sortColumn(), sortDescending());
}
