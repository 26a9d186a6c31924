/*
 * The new-password dialog. Both fields come from passwordField, masked and capped at the ratings
 * password length. On OK, accept copies the entries out with take and passes them to the check; an
 * empty refusal text accepts the dialog, and anything else shows a warning and keeps it open.
 */
#include "gui/ratings/NewPasswordDialog.h"

#include "ratings/RatingsSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QLineEdit* passwordField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(RatingsSettings::kMaxPassword);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// Copies the field's text as UTF-8, then overwrites the temporary byte copy with zeros before it
// is freed.
std::string take(QLineEdit* field)
{
    QByteArray bytes = field->text().toUtf8();
    std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    bytes.fill('\0');
    return text;
}

} // namespace

NewPasswordDialog::NewPasswordDialog(Check check, QWidget* parent)
    : QDialog(parent)
    , m_check(std::move(check))
    , m_entered(passwordField(this))
    , m_confirmed(passwordField(this))
{
    setWindowTitle(QStringLiteral("Enter Ratings Password"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&New Password:"), m_entered);
    form->addRow(QStringLiteral("&Confirmed password:"), m_confirmed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewPasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(360);
}

void NewPasswordDialog::accept()
{
    std::string entered = take(m_entered);
    std::string confirmed = take(m_confirmed);
    // The check receives non-const strings and may change them.
    const RatingsPrompts::Refusal refusal = m_check(entered, confirmed);
    // An empty refusal text means the check accepted; both fields are emptied before the dialog
    // closes.
    if (refusal.text.empty()) {
        m_entered->clear();
        m_confirmed->clear();
        QDialog::accept();
        return;
    }
    // The check decides whether refused entries are cleared or left for the user to correct.
    if (refusal.clear) {
        m_entered->clear();
        m_confirmed->clear();
    }
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QString::fromStdString(refusal.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(refusal.text));
    // QDialog::accept is not called on this path, so the dialog stays open after the warning.
    box.exec();
}
