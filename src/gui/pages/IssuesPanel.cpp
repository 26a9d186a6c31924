/*
 * Shows issue counts in a dock panel and turns a chosen line into a Pages filter request. setLines
 * rebuilds every row from IssueLine values and stores each line's filter on column 0 under a
 * private role. The activation handler reads that role back and emits filterChosen with it.
 */
#include "gui/pages/IssuesPanel.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr int kFilterRole = Qt::UserRole;

} // namespace

IssuesPanel::IssuesPanel(QWidget* parent)
    : QDockWidget(tr("Issues"), parent)
    , m_list(new QTreeWidget(this))
{
    setObjectName("issuesPanel");
    m_list->setObjectName("issuesList");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({ tr("Pages"), tr("Issue") });
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setToolTip(tr("Double-click a line to list its pages"));
    setWidget(m_list);
    connect(m_list, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item) { emit filterChosen(item->data(0, kFilterRole).toString()); });
}

void IssuesPanel::setLines(const std::vector<IssueLine>& lines)
{
    // The current row is kept by position, not by content. If row 2 was current and the new list
    // has at least 3 lines, row 2 is current again, whatever it now holds. A result of -1 means no
    // row was current.
    const int current = m_list->indexOfTopLevelItem(m_list->currentItem());
    m_list->clear();
    for (const IssueLine& line : lines) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::number(line.count));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, QString::fromStdString(line.label));
        item->setData(0, kFilterRole, QString::fromStdString(line.filter));
        item->setToolTip(1, QString::fromStdString(line.filter));
        // Lines with a count of zero still appear, greyed out.
        item->setDisabled(line.count == 0);
    }
    m_list->resizeColumnToContents(0);
    if (current >= 0 && current < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(current));
}
