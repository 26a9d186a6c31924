#pragma once

#include <QWidget>

#include <functional>
#include <string>

class PageTableModel;
class QLabel;
class QLineEdit;
class QTableView;

// The Pages view of the right-hand pane: a filter box over a table of every
// explored page. The filter is PageFilter's language; one that cannot be
// read shows why under the box and lists no page. Columns sort (numbers by
// value), resize, move, and are shown or hidden from the header's menu.
// What a row's context menu or a double-click asks for goes to the window
// as signals: the view itself only renders and forwards.
class PagesView : public QWidget {
    Q_OBJECT
public:
    explicit PagesView(QWidget* parent = nullptr);

    PageTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* filterBox() const { return m_filter; }
    QLabel* message() const { return m_message; }

    // Sets the filter box's text and applies it.
    void setFilterText(const QString& text);
    // The shown columns in their order, as PageColumns keeps them.
    std::string columnsText() const;
    void setColumnsText(const std::string& text);
    // Whether a row's context menu offers Re-fetch for that address.
    void setRefetchTest(std::function<bool(const std::string& address)> test)
    {
        m_canRefetch = std::move(test);
    }
    // The address of the selected row, empty when none.
    std::string selectedAddress() const;
    // Selects the row of the address, when it is shown, and scrolls to it
    // when asked.
    void selectAddress(const std::string& address, bool scroll = true);

signals:
    // A row was double-clicked (or Enter pressed on it).
    void pageActivated(const QString& address);
    // A context-menu command of the window's table on a row's page.
    void pageCommand(int command, const QString& address);
    // The user showed, hid or moved a column.
    void columnsChanged();

private:
    void setFirstWidths();
    void applyFilter();
    void refreshCounts();
    void showRowMenu(const QPoint& at);
    void showHeaderMenu(const QPoint& at);

    PageTableModel* m_model;
    QLineEdit* m_filter;
    QLabel* m_message;
    QLabel* m_counts;
    QTableView* m_table;
    std::function<bool(const std::string&)> m_canRefetch;
    bool m_applyingColumns = false;
};
