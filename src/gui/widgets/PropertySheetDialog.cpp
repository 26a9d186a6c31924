/*
 * Builds a tabbed dialog from a PropertySheet: buildPage turns each page description into a form
 * of plain labels, with an optional two-column list below it, and addPage adds it as a tab,
 * recording its help context at the same index. OK and Apply both go through apply(), which runs
 * the caller's check, emits applied and disables Apply. On first show the dialog widens until its
 * wrapping values fit on one line, within the screen.
 */
#include "gui/widgets/PropertySheetDialog.h"

#include "gui/widgets/DisplayText.h"
#include "gui/widgets/LinkKindImages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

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

// A field's name stays on one line; its value wraps when the sheet is narrow.
QLabel* nameLabel(const QString& text)
{
    QLabel* label = plainLabel(text);
    label->setWordWrap(false);
    return label;
}

// How much wider a wrapping label would need to be for each of its lines to
// be whole.
int unwrappedExtra(const QLabel* label)
{
    if (!label->wordWrap())
        return 0;
    // Measured in a rect far larger than any line and with no wrap flag, the width is that of the
    // text's longest line; e.g. 700 pixels in a 400-pixel label gives 300.
    const int whole
        = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label->text()).width();
    return std::max(0, whole - label->contentsRect().width());
}

QTreeWidget* rowList(const PropertyPage& page)
{
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    // A page with a list needs at least two column names; at() throws otherwise.
    list->setHeaderLabels({ displayText(page.listColumns.at(0)), displayText(page.listColumns.at(1)) });
    for (const PropertyRow& row : page.rows) {
        auto* item = new QTreeWidgetItem(list, { displayText(row.label), displayText(row.value) });
        // A row's image is a link kind number, so its icon comes from the link kind pictures.
        if (row.image != PropertyRow::kNoImage)
            item->setIcon(0, LinkKindImages::icon(row.image));
    }
    // The labels as wide as the longest, the values take the rest.
    list->header()->setStretchLastSection(true);
    list->resizeColumnToContents(0);
    return list;
}

} // namespace

PropertySheet PropertySheetDialog::withHelp(const std::string& caption)
{
    PropertySheet sheet(caption);
    sheet.setHelpButton(true);
    return sheet;
}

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
    // A start page outside the tabs that were added is ignored, and the first tab stays current.
    if (sheet.startPage() >= 0 && sheet.startPage() < m_tabs->count())
        m_tabs->setCurrentIndex(sheet.startPage());
    setChanged(false);
    // OK closes the dialog only when apply succeeds; a refused check leaves it open.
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
    // Past kMaxPages the page is deleted here, since the caller handed over ownership.
    if (m_tabs->count() >= PropertySheet::kMaxPages) {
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
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const PropertyField& field : page.fields) {
        // A field without a label spans the whole row; its text keeps its line breaks.
        if (field.label.empty())
            fields->addRow(plainLabel(displayLines(field.text)));
        else
            fields->addRow(nameLabel(displayText(field.label)), plainLabel(displayLines(field.text)));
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
    if (m_applyCheck && !m_applyCheck())
        return false;
    emit applied();
    setChanged(false);
    return true;
}

// Qt sizes a sheet of wrapping labels to their narrowest; it opens wide
// enough for its values instead, never narrower than it was made.
void PropertySheetDialog::showEvent(QShowEvent* event)
{
    // m_fitted limits the widening to the first show, so a size the user set is kept when the
    // sheet is shown again.
    if (!m_fitted) {
        m_fitted = true;
        const int wanted = fittedWidth();
        if (wanted > width())
            resize(wanted, std::max(height(), heightForWidth(wanted)));
    }
    QDialog::showEvent(event);
}

// The labels are measured as the layout places them at the present width.
int PropertySheetDialog::fittedWidth()
{
    // Widening to kMinWidth and activating the layout first gives each label the contentsRect it
    // wraps in before it is measured.
    if (width() < kMinWidth)
        resize(kMinWidth, height());
    layout()->activate();
    int extra = 0;
    for (const QLabel* label : findChildren<QLabel*>())
        extra = std::max(extra, unwrappedExtra(label));
    int wanted = std::max(kMinWidth, width() + extra);
    if (const QScreen* shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width() * 9 / 10);
    return wanted;
}
