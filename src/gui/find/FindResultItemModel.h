#pragma once

#include "core/find/FindResultModel.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <memory>
#include <vector>

// The Qt item model over a Find window's result rows. A batch of results is
// one row insertion, a sort is one reset; every text is plain text (the
// tooltips are escaped).
class FindResultItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FindResultItemModel(QObject* parent = nullptr);

    FindResultModel& rows() { return m_rows; }
    const FindResultModel& rows() const { return m_rows; }

    void append(std::vector<std::unique_ptr<WebLink>>& batch);
    void clear();
    void clickColumn(int column);
    bool arrange(int command);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The sort column (-1: none) or direction changed.
    void sortChanged(int column, bool descending);

private:
    void announceSort();
    QIcon kindIcon(int kind) const;

    FindResultModel m_rows;
    mutable std::vector<QIcon> m_icons; // by link kind, made on first use
};
