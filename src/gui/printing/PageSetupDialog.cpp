/*
 * A modal dialog edits four margins in inches and converts them to and from PageMargins in
 * thousandths of an inch. The paper size is measured once by run from a default QPrinter; accept
 * asks PageMargins for a problem against that size and stays open with a warning when there is
 * one. run saves the margins only after OK.
 */
#include "gui/printing/PageSetupDialog.h"

#include "core/main/WindowDialogs.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPageLayout>
#include <QPrinter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Order matches left, top, right, bottom in PageMargins and in m_boxes; '&' marks each label's
// shortcut key.
const char* const kSideLabels[4] = { "&Left:", "&Top:", "&Right:", "&Bottom:" };

QDoubleSpinBox* marginSpinBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(2);
    // Margins range from 0 to 10 inches in steps of 0.1.
    box->setRange(0.0, 10.0);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" in"));
    return box;
}

int thousandths(const QDoubleSpinBox* box)
{
    // Rounded to the nearest thousandth: 0.75 in becomes 750.
    return static_cast<int>(std::lround(box->value() * 1000.0));
}

} // namespace

PageSetupDialog::PageSetupDialog(
    const PageMargins& margins, int paperWidth, int paperHeight, WindowDialogs& messages, QWidget* parent)
    : QDialog(parent)
    , m_paperWidth(paperWidth)
    , m_paperHeight(paperHeight)
    , m_messages(messages)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* group = new QGroupBox(QStringLiteral("Margins"), this);
    auto* form = new QFormLayout(group);
    for (int side = 0; side < 4; ++side) {
        m_boxes[side] = marginSpinBox(group);
        form->addRow(QString::fromLatin1(kSideLabels[side]), m_boxes[side]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setMargins(margins);
}

PageMargins PageSetupDialog::margins() const
{
    return PageMargins { thousandths(m_boxes[0]), thousandths(m_boxes[1]), thousandths(m_boxes[2]),
        thousandths(m_boxes[3]) };
}

void PageSetupDialog::setMargins(const PageMargins& margins)
{
    const int values[4] = { margins.left, margins.top, margins.right, margins.bottom };
    for (int side = 0; side < 4; ++side)
        m_boxes[side]->setValue(values[side] / 1000.0);
}

void PageSetupDialog::accept()
{
    const std::string problem = margins().problem(m_paperWidth, m_paperHeight);
    // A non-empty problem keeps the dialog open with the values as entered.
    if (!problem.empty()) {
        m_messages.showMessage(WindowDialogs::Icon::kWarning, "Page Setup", problem);
        return;
    }
    QDialog::accept();
}

void PageSetupDialog::run(Registry& store, WindowDialogs& messages, QWidget* parent)
{
    // The paper the printer (or, without one, the PDF file) would use.
    const QRectF paper = QPrinter().pageLayout().fullRect(QPageLayout::Inch);
    // Inches times 1000, truncated: 8.5 in paper becomes 8500.
    PageSetupDialog dialog(PageMargins::load(store), static_cast<int>(paper.width() * 1000),
        static_cast<int>(paper.height() * 1000), messages, parent);
    if (dialog.exec() == QDialog::Accepted)
        dialog.margins().save(store);
}
