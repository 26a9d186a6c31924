/*
 * Collects a user name and password for a realm the server named. The caller runs exec() and reads
 * user() and password() after Accepted.
 */
#include "gui/main/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

PasswordDialog::PasswordDialog(const QString& realm, QWidget* parent)
    : QDialog(parent)
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
{
    setWindowTitle(tr("Enter network password"));
    auto* realmText = new QLabel(realm, this);
    realmText->setTextFormat(Qt::PlainText); // the server chose this text
    // The limit stops typing past kMaxField, and pasted text longer than that is cut.
    m_user->setMaxLength(kMaxField);
    m_password->setMaxLength(kMaxField);
    // Only the display is masked; password() still returns the characters as typed.
    m_password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Realm:"), realmText);
    layout->addRow(tr("&User name:"), m_user);
    layout->addRow(tr("&Password:"), m_password);
    layout->addRow(buttons);
}

QString PasswordDialog::user() const
{
    return m_user->text();
}

QString PasswordDialog::password() const
{
    return m_password->text();
}
