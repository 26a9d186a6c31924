/*
 * Answers the printout's row queries from the result model, mapping each print column onto the
 * matching result column.
 */
#include "core/find/FindResultPrintRows.h"

#include "core/find/FindResultModel.h"

int FindResultPrintRows::rowCount() const
{
    return m_results.count();
}

std::string FindResultPrintRows::text(int row, Column column) const
{
    switch (column) {
    case kName:
        return m_results.text(row, FindResultList::kName);
    case kType:
        return m_results.text(row, FindResultList::kType);
    case kAddress:
        // kAddress falls through to the URL column below.
        break;
    }
    return m_results.text(row, FindResultList::kUrl);
}
