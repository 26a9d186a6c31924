#pragma once

#include "core/pages/PageTable.h"

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

// The Pages view's rows as a Qt table model over PageTable: one column per
// PageColumn in PageColumns::all()'s order (the view hides and moves them).
// Every role is plain text; numbers sort by value because PageTable sorts.
class PageTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PageTableModel(QObject* parent = nullptr);

    const PageTable& table() const { return m_table; }
    static PageColumn columnAt(int column);
    static int columnOf(PageColumn column);

    // Puts rows into the table and tells the views what changed; many at
    // once become one reset rather than a signal per row.
    void put(std::vector<PageRow> rows);
    // Sets the counts of linking pages of rows already there.
    void setLinksIn(const std::vector<std::pair<std::string, int>>& counts);
    // Replaces every row.
    void replaceAll(std::vector<PageRow> rows);
    void setFilter(const PageFilter& filter);
    // The address of a shown row, empty when out of range.
    std::string addressAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Above this many rows in one put the views are reset once.
    static constexpr size_t kRowsPerSignal = 64;

signals:
    // The rows were replaced or reordered as a whole (selection is lost).
    void rowsReordered();

private:
    void announce(PageTable::Change change);
    void resetWith(const std::function<void()>& change);

    PageTable m_table;
};
