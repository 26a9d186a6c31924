/*
 * Asks for a site address in an editable combo box filled from the given history, and checks it
 * before letting the dialog close. accept() passes the trimmed text to AddressCheck. An empty
 * problem closes the dialog as accepted. Otherwise showProblem opens a window-modal warning, and
 * when that warning closes it puts focus back on the address and selects it again. Callers read
 * address() only after exec() returns Accepted.
 */
#include "gui/main/OpenLocationDialog.h"

#include "core/main/AddressCheck.h"
#include "core/main/OpenLocationHistory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

OpenLocationDialog::OpenLocationDialog(const std::vector<Str>& history, QWidget* parent)
    : QDialog(parent)
    , m_address(new QComboBox(this))
{
    setWindowTitle(tr("Open Site"));
    m_address->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list, so the items stay
    // exactly the history that was passed in.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMinimumContentsLength(40);
    m_address->lineEdit()->setMaxLength(OpenLocationHistory::kMaxAddress);
    for (const Str& entry : history)
        m_address->addItem(QString::fromUtf8(static_cast<const char*>(entry)));
    // With an empty history there is no item, and the box starts blank.
    if (m_address->count() > 0)
        m_address->setCurrentIndex(0);
    m_address->lineEdit()->selectAll();

    auto* label = new QLabel(tr("Open &Address:"), this);
    label->setBuddy(m_address);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(label, m_address);
    layout->addRow(buttons);
}

void OpenLocationDialog::accept()
{
    // The check gets the same trimmed string that callers later read from address(). An empty
    // problem string means the address is acceptable.
    const std::string problem = AddressCheck::problem(address().toStdString());
    if (problem.empty())
        QDialog::accept();
    else
        showProblem(QString::fromStdString(problem));
}

// Window-modal and not waited for: the dialog stays open behind it, and the
// address is selected again for correcting once it is closed.
void OpenLocationDialog::showProblem(const QString& problem)
{
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), problem, QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText); // the reason quotes what was typed
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this] {
        m_address->setFocus();
        m_address->lineEdit()->selectAll();
    });
    box->open();
}

QString OpenLocationDialog::address() const
{
    // currentText() is the edited text, not only a chosen item. Trimming drops surrounding
    // whitespace, so " a.b " gives "a.b".
    return m_address->currentText().trimmed();
}
