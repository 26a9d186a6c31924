#pragma once

#include "core/find/FindResultModel.h"
#include "gui/widgets/TextTableItemModel.h"

#include <QIcon>

#include <memory>
#include <vector>

// The Qt item model over a Find window's result rows. A batch of results is
// one row insertion; every text is plain text (the tooltips are escaped).
class FindResultItemModel : public TextTableItemModel {
    Q_OBJECT
public:
    explicit FindResultItemModel(QObject* parent = nullptr);

    FindResultModel& rows() { return m_rows; }
    const FindResultModel& rows() const { return m_rows; }

    void append(std::vector<std::unique_ptr<WebLink>>& batch);
    void clear();
    void clickColumn(int column);
    bool arrange(int command);

    QVariant data(const QModelIndex& index, int role) const override;

protected:
    int rowTotal() const override;
    int sortColumn() const override;
    bool sortDescending() const override;

private:
    QIcon kindIcon(int kind) const;

    FindResultModel m_rows;
    mutable std::vector<QIcon> m_icons; // by link kind, made on first use
};
