#pragma once

#include "printing/PrintRows.h"

class LinkListModel;

// The link list as the link summary printout reads it.
class LinkListPrintRows : public PrintRows {
public:
    explicit LinkListPrintRows(const LinkListModel& list)
        : m_list(list)
    {
    }

    int rowCount() const override;
    std::string text(int row, Column column) const override;

private:
    const LinkListModel& m_list;
};
