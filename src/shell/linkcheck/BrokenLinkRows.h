#pragma once

#include "shell/linkcheck/BrokenLinkReport.h"

#include <string>
#include <vector>

// The rows of the Broken Links window: one per broken link (a target no page
// links to has one row with empty link fields), with the four columns the
// list shows and sorts by.
class BrokenLinkRows {
public:
    enum Column { kTarget = 0, kStatus, kLinkedFrom, kLinkName, kColumnCount };

    struct Row {
        std::string target;
        std::string status;
        std::string linkedFrom;
        std::string linkName;
    };

    void set(const std::vector<BrokenTarget>& targets);
    // Sorts by the column's text, ties by target then linking page, so the
    // order does not depend on the order before.
    void sort(Column column, bool ascending);

    int count() const { return static_cast<int>(m_rows.size()); }
    const Row& row(int index) const { return m_rows[static_cast<size_t>(index)]; }
    const std::string& text(int index, Column column) const;
    // The report of the rows as they are grouped: for Save As.
    const std::vector<BrokenTarget>& targets() const { return m_targets; }

    static const char* heading(Column column);

private:
    std::vector<Row> m_rows;
    std::vector<BrokenTarget> m_targets;
};
