/*
 * Implements RatingsPrompts with modal Qt dialogs parented to m_owner: RatingsPasswordDialog for
 * the password, NewPasswordDialog for a new one, a fixed QMessageBox for a blocked page and
 * PlainMessage for other messages.
 */
#include "gui/ratings/QtRatingsPrompts.h"

#include "gui/ratings/NewPasswordDialog.h"
#include "gui/ratings/RatingsPasswordDialog.h"
#include "gui/widgets/PlainMessage.h"

#include <QMessageBox>

bool QtRatingsPrompts::askPassword(Purpose purpose, std::string& password)
{
    RatingsPasswordDialog dialog(purpose, m_owner);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The password is taken from the dialog in both cases, then emptied when cancelled, so a
    // caller never gets text from a cancelled entry.
    password = dialog.takePassword();
    if (!accepted)
        password.clear();
    return accepted;
}

bool QtRatingsPrompts::askNewPassword(const std::function<Refusal(std::string&, std::string&)>& accept)
{
    NewPasswordDialog dialog(accept, m_owner);
    // The accept check runs inside the dialog's OK, so this returns true only once an entry passed
    // the check.
    return dialog.exec() == QDialog::Accepted;
}

void QtRatingsPrompts::showBlocked()
{
    QMessageBox box(m_owner);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("This page is blocked..."));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("This page is blocked by the current ratings system's settings."));
    box.setInformativeText(QStringLiteral(
        "You have Trellisway configured to not let you override the ratings block, so it cannot be displayed "
        "or downloaded.\n\nTo change this, open View > Options > Ratings."));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void QtRatingsPrompts::showMessage(Icon icon, const std::string& title, const std::string& text)
{
    PlainMessage::show(m_owner, PlainMessage::iconOf(icon), title, text);
}
