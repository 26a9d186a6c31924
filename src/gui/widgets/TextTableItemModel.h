#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// The base of the flat link tables (a page's links, a Find window's
// results): rows of plain-text columns under fixed left-aligned headings, a
// sort that the views show as the header's indicator. Every refill and
// every sort is one model reset, so a list of thousands of rows costs one
// pass of the view.
class TextTableItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextTableItemModel(const QStringList& headings, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The sort column (-1: none) or direction changed (after the reset).
    void sortChanged(int column, bool descending);

protected:
    // The rows the table has now.
    virtual int rowTotal() const = 0;
    // The sort the header shows: its column (-1: none) and direction.
    virtual int sortColumn() const = 0;
    virtual bool sortDescending() const = 0;
    // Runs `change` inside one model reset, then announces the sort.
    void resetRows(const std::function<void()>& change);

private:
    QStringList m_headings;
};
