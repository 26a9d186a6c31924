/*
 * Turns a PropertySheet into a tabbed dialog: each page becomes a tab of plain-text label rows,
 * plus a two-column list when the page names columns. A sheet that only shows information gets a
 * Close button. Any other sheet gets OK, Cancel and Apply; setChanged enables Apply, and both
 * Apply and OK run apply(). apply() consults m_applyCheck, emits applied and disables Apply again.
 * Help emits the current tab's help context, taken from m_helpContexts in tab order.
 */
#include "shell/qt/PropertySheetDialog.h"

#include "shell/qt/DisplayText.h"
#include "shell/qt/LinkListItemModel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Texts of a page may come from the network: never read as rich text.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QTreeWidget* rowList(const PropertyPage& page)
{
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    // Only the first two column titles are used as headers.
    list->setHeaderLabels({ displayText(page.listColumns.at(0)), displayText(page.listColumns.at(1)) });
    for (const PropertyRow& row : page.rows) {
        auto* item = new QTreeWidgetItem(list, { displayText(row.label), displayText(row.value) });
        if (row.image != PropertyRow::kNoImage)
            item->setIcon(0, LinkListItemModel::kindIcon(row.image));
    }
    // The labels as wide as the longest, the values take the rest.
    list->header()->setStretchLastSection(true);
    list->resizeColumnToContents(0);
    return list;
}

} // namespace

PropertySheetDialog::PropertySheetDialog(const PropertySheet& sheet, QWidget* parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget)
    , m_buttons(new QDialogButtonBox(sheet.showsOnly()
              ? QDialogButtonBox::Close
              : QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply))
{
    setWindowTitle(displayText(sheet.caption()));
    if (sheet.hasHelpButton())
        m_buttons->addButton(QDialogButtonBox::Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    for (int i = 0; i < sheet.pageCount(); ++i)
        addPage(buildPage(sheet.page(i)), displayText(sheet.page(i).title), sheet.page(i).helpContext);
    // An out-of-range start page leaves the first tab current.
    if (sheet.startPage() >= 0 && sheet.startPage() < m_tabs->count())
        m_tabs->setCurrentIndex(sheet.startPage());
    // Apply starts disabled until a change is reported.
    setChanged(false);
    // OK closes the dialog only if apply() succeeds; a failed check keeps it open.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (QPushButton* applyButton = m_buttons->button(QDialogButtonBox::Apply))
        connect(applyButton, &QPushButton::clicked, this, &PropertySheetDialog::apply);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this,
        [this] { emit helpRequested(m_helpContexts.at(m_tabs->currentIndex())); });
}

int PropertySheetDialog::addPage(QWidget* page, const QString& title, int helpContext)
{
    if (m_tabs->count() >= PropertySheet::kMaxPages) {
        // The page is deleted here because the tab widget never took ownership of it.
        delete page;
        return -1;
    }
    m_helpContexts.push_back(helpContext);
    return m_tabs->addTab(page, title);
}

QWidget* PropertySheetDialog::buildPage(const PropertyPage& page) const
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    auto* fields = new QFormLayout;
    for (const PropertyField& field : page.fields) {
        // A field without a label spans the whole row.
        if (field.label.empty())
            fields->addRow(plainLabel(displayLines(field.text)));
        else
            fields->addRow(plainLabel(displayText(field.label)), plainLabel(displayLines(field.text)));
    }
    layout->addLayout(fields);
    if (!page.listColumns.empty())
        layout->addWidget(rowList(page));
    else
        layout->addStretch();
    return widget;
}

void PropertySheetDialog::setChanged(bool changed)
{
    if (QPushButton* applyButton = m_buttons->button(QDialogButtonBox::Apply))
        applyButton->setEnabled(changed);
}

bool PropertySheetDialog::apply()
{
    // With no check set, every apply passes.
    if (m_applyCheck && !m_applyCheck())
        return false;
    emit applied();
    setChanged(false);
    return true;
}
