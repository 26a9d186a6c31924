/*
 * Lets the link summary printout read the link list, row by row in the list's current order,
 * mapping the printout's name, type and address columns onto the list's columns.
 */
#include "core/tree/LinkListPrintRows.h"

#include "core/tree/LinkListModel.h"

int LinkListPrintRows::rowCount() const
{
    return m_list.rowCount();
}

std::string LinkListPrintRows::text(int row, Column column) const
{
    switch (column) {
    case kName:
        return m_list.text(row, LinkListModel::kNameColumn);
    case kType:
        return m_list.text(row, LinkListModel::kTypeColumn);
    case kAddress:
        break;
    }
    return m_list.text(row, LinkListModel::kUrlColumn);
}
