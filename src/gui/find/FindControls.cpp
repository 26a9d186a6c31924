/*
 * Builds the combo boxes and fills the content-row list used by both the criteria pages and the
 * wizard, turning the form's byte strings into display text.
 */
#include "gui/find/FindControls.h"

#include "gui/widgets/DisplayText.h"
#include "gui/widgets/LinkKindImages.h"

#include <QComboBox>
#include <QTreeWidget>

namespace FindControls {

QComboBox* choiceBox(const std::vector<std::string>& entries, bool editable)
{
    auto* box = new QComboBox;
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : entries)
        box->addItem(displayText(entry));
    return box;
}

void showContent(
    QTreeWidget& list, const std::vector<FindForm::ContentRow>& rows, const char* (*stateText)(int))
{
    // When the row count is unchanged the existing items are rewritten, so the list's selection
    // and scroll position stay put.
    const bool same = list.topLevelItemCount() == static_cast<int>(rows.size());
    if (!same)
        list.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const FindForm::ContentRow& row = rows[i];
        QTreeWidgetItem* item = same ? list.topLevelItem(static_cast<int>(i)) : new QTreeWidgetItem(&list);
        item->setText(0, displayText(row.name));
        // An image index of 12 or more falls back to picture 1.
        item->setIcon(0, LinkKindImages::icon(row.image < 12 ? row.image : 1));
        item->setText(1, QString::fromLatin1(stateText(row.state)));
    }
}

} // namespace FindControls
