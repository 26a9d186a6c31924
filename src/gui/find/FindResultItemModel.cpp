/*
 * Adapts a FindResultModel of web-link rows to Qt's item model. append announces each batch as one
 * row insertion, while clear, clickColumn and arrange change the rows inside resetRows so that the
 * views reload. data serves a kind icon in column 0 and plain display text for the other roles.
 */
#include "gui/find/FindResultItemModel.h"

#include "gui/widgets/DisplayText.h"
#include "gui/widgets/LinkKindImages.h"
#include "site/WebLink.h"

namespace {

// Icons are built for kinds 0 to kKinds - 1. Any other kind falls back to the icon at index 0.
constexpr int kKinds = 12;

} // namespace

FindResultItemModel::FindResultItemModel(QObject* parent)
    : TextTableItemModel({ "Link Name", "Type", "URL Name" }, parent)
{
}

void FindResultItemModel::append(std::vector<std::unique_ptr<WebLink>>& batch)
{
    // An empty batch returns here, because beginInsertRows with a last row below the first is not
    // a valid range.
    if (batch.empty())
        return;
    const int first = m_rows.count();
    // New rows go at the end. With 5 rows and a batch of 3, rows 5 to 7 are announced before
    // m_rows takes the batch, as Qt needs the begin call before the change.
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    m_rows.append(batch);
    endInsertRows();
}

void FindResultItemModel::clear()
{
    resetRows([&] { m_rows.clear(); });
}

void FindResultItemModel::clickColumn(int column)
{
    // A column outside the model is ignored, so it causes no reset.
    if (column < 0 || column >= columnCount())
        return;
    resetRows([&] { m_rows.clickColumn(column); });
}

bool FindResultItemModel::arrange(int command)
{
    bool done = false;
    // The lambda stores arrange's answer in done, which is returned once resetRows has run it.
    resetRows([&] { done = m_rows.arrange(command); });
    return done;
}

int FindResultItemModel::rowTotal() const
{
    return m_rows.count();
}

int FindResultItemModel::sortColumn() const
{
    return m_rows.sortColumn();
}

bool FindResultItemModel::sortDescending() const
{
    const int column = m_rows.sortColumn();
    // A sort column of -1 means unsorted, which reads as ascending.
    return column >= 0 && m_rows.indicator(column) == FindResultList::kDescending;
}

QVariant FindResultItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows.hasRow(index.row()))
        return {};
    if (role == Qt::DecorationRole)
        return index.column() == 0 ? QVariant(kindIcon(static_cast<int>(m_rows.kind(index.row()))))
                                   : QVariant();
    // Every text role shows the page's text as plain text, tooltips included.
    return displayRole(role, displayText(m_rows.text(index.row(), index.column())));
}

QIcon FindResultItemModel::kindIcon(int kind) const
{
    // The icons are built on the first call from a const method, which is why m_icons is mutable.
    if (m_icons.empty()) {
        for (int i = 0; i < kKinds; ++i)
            m_icons.push_back(LinkKindImages::icon(i));
    }
    return kind >= 0 && kind < kKinds ? m_icons[kind] : m_icons[0];
}
