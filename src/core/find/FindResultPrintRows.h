#pragma once

#include "printing/PrintRows.h"

class FindResultModel;

// A Find window's result list as the find results printout reads it.
class FindResultPrintRows : public PrintRows {
public:
    explicit FindResultPrintRows(const FindResultModel& results)
        : m_results(results)
    {
    }

    int rowCount() const override;
    std::string text(int row, Column column) const override;

private:
    const FindResultModel& m_results;
};
