#pragma once

#include "foundation/Str.h"

#include <memory>
#include <string>
#include <vector>

class WebLink;

// The results of a search as its list shows them: rows in display order,
// each a result record of its own, the three columns' texts, the sort state
// of the column headers, and the HTML report of the rows.
class FindResultList {
public:
    enum Column { kName = 0, kType = 1, kUrl = 2 };
    enum Indicator { kBlank = 0, kAscending = 1, kDescending = 2 };

    // Forgets every row and the sort column (a new search starts).
    void clear();
    // Appends rows in the order given, unsorted.
    void append(std::vector<std::unique_ptr<WebLink>>& results);

    int count() const { return static_cast<int>(m_rows.size()); }
    const WebLink& row(int i) const { return *m_rows[static_cast<size_t>(i)]; }
    // The text of a column of a row: the name, the type text, or the URL with
    // its fragment.
    static void columnText(const WebLink& row, int column, Str& out);

    // A click on a column header: inverts the direction, marks the column and
    // sorts by it.
    void clickColumn(int column);
    // The Arrange commands: marks the column and sorts in the marked direction.
    void arrangeBy(int column);
    int sortColumn() const { return m_sortColumn; } // -1 before the first sort
    bool descending() const { return m_descending; }
    Indicator indicator(int column) const;

    // A sentence the report shows below its heading, such as which pages
    // could not be searched; none when empty (and after clear()).
    void setNote(const std::string& note) { m_note = note; }
    // What was searched for, in words; when set the report's heading names
    // it and the number of results.
    void setCriteria(const std::string& criteria) { m_criteria = criteria; }

    // Texts in natural order: runs of digits compare by their value ("2"
    // before "10"), everything else by byte value.
    static bool naturalLess(const std::string& a, const std::string& b);

    // The report of the rows in display order, as written by saveHtml.
    void writeHtml(Str& out) const;
    // Writes the report to `path`, replacing it whole (writeWholeFile), so a
    // failed write leaves an earlier report as it was. 0, or 1 when the file
    // cannot be written.
    int saveHtml(const Str& path) const;

private:
    void markColumn(int column);
    void sortRows();

    std::vector<std::unique_ptr<WebLink>> m_rows;
    int m_sortColumn = -1;
    bool m_descending = false;
    std::string m_note;
    std::string m_criteria;
};
