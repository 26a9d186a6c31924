/*
 * Shows the given history in an editable combo box with its first entry selected, and returns the
 * box's text, typed or chosen, with surrounding spaces trimmed.
 */
#include "shell/qt/OpenLocationDialog.h"

#include "shell/OpenLocationHistory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

OpenLocationDialog::OpenLocationDialog(const std::vector<Str>& history, QWidget* parent)
    : QDialog(parent)
    , m_address(new QComboBox(this))
{
    setWindowTitle(tr("Open Location"));
    m_address->setEditable(true);
    // NoInsert keeps typed addresses out of the list; the history is updated by the caller, not
    // here.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMinimumContentsLength(40);
    // Typed addresses are cut at the history's length limit.
    m_address->lineEdit()->setMaxLength(OpenLocationHistory::kMaxAddress);
    for (const Str& entry : history)
        m_address->addItem(QString::fromUtf8(static_cast<const char*>(entry)));
    // With an empty history the box starts blank.
    if (m_address->count() > 0)
        m_address->setCurrentIndex(0);

    auto* label = new QLabel(tr("Open &Address:"), this);
    label->setBuddy(m_address);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(label, m_address);
    layout->addRow(buttons);
}

QString OpenLocationDialog::address() const
{
    return m_address->currentText().trimmed();
}
