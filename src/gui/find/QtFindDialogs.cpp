/*
 * Shows the Find window's file pickers, the save-criteria dialog and a confirmation box, all as Qt
 * modal dialogs owned by whichever window is active. Pickers open in the folder they are given. A
 * cancelled picker returns an empty path, and a cancelled dialog or box returns false.
 */
#include "gui/find/QtFindDialogs.h"

#include "gui/find/SaveCriteriaDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QWidget* owner()
{
    // activeWindow may be null when no window has focus; the dialog is then shown without a
    // parent.
    return QApplication::activeWindow();
}

} // namespace

std::string QtFindDialogs::chooseCriteriaToOpen(const std::string& folder)
{
    // getOpenFileName returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(owner(), QStringLiteral("Open Find Criteria"),
        QString::fromStdString(folder), QStringLiteral("Trellisway Find Criteria (*.ifc)"))
        .toStdString();
}

bool QtFindDialogs::askSaveCriteria(SaveCriteriaRequest& request, const std::string& folder)
{
    // Cleared first, so it is true afterwards only if Browse picked a file in this dialog.
    request.chosenByBrowse = false;
    SaveCriteriaDialog dialog(request, folder, owner());
    return dialog.exec() == QDialog::Accepted;
}

std::string QtFindDialogs::chooseReportFile(const std::string& folder)
{
    // A dialog object is used instead of the static helper so that a default suffix can be set.
    QFileDialog dialog(owner(), QStringLiteral("Save as HTML"), QString::fromStdString(folder),
        QStringLiteral("HTML File (*.htm *.html)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // ".html" only for a name without an extension of its own.
    dialog.setDefaultSuffix(QStringLiteral("html"));
    // A cancelled dialog, or one with no selection, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

bool QtFindDialogs::confirm(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), QString::fromStdString(text),
        QMessageBox::Ok | QMessageBox::Cancel, owner());
    // The text is shown as plain text, so any markup in it is displayed as written.
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}
