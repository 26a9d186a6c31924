/*
 * Implements WindowDialogs with Qt. Each ask or choose method builds a modal dialog owned by
 * m_owner, runs exec(), and hands results back through out-parameters or a returned string. A
 * false result or an empty string means the user cancelled. Until setStore runs, startFolder() is
 * empty and the file dialogs open in Qt's default folder. Until setOwner runs, dialogs have no
 * parent. Messages, the browser and the bell are passed on to PlainMessage, BrowserStart and
 * QApplication.
 */
#include "gui/main/QtWindowDialogs.h"

#include "core/export/ExportFormat.h"
#include "gui/main/AboutDialog.h"
#include "gui/main/CreateSiteMapDialog.h"
#include "gui/main/OpenLocationDialog.h"
#include "gui/main/PasswordDialog.h"
#include "gui/widgets/BrowserStart.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/PlainMessage.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

void QtWindowDialogs::setStore(Registry& store)
{
    // FileDialogFolder is given the user's documents folder and home folder along with the
    // settings store.
    m_folders = std::make_unique<FileDialogFolder>(store,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
        QDir::homePath().toStdString());
}

std::string QtWindowDialogs::startFolder() const
{
    // Empty until setStore has created m_folders.
    return m_folders ? m_folders->start() : std::string();
}

bool QtWindowDialogs::askAddress(const std::vector<Str>& history, std::string& text)
{
    OpenLocationDialog dialog(history, m_owner);
    // On cancel, text is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.address().toStdString();
    return true;
}

std::string QtWindowDialogs::chooseMapToOpen()
{
    const std::string chosen = QFileDialog::getOpenFileName(m_owner, QObject::tr("Open Map"),
        QString::fromStdString(startFolder()), QObject::tr("WWW SiteMap (*.web)"))
                                   .toStdString();
    return chosen;
}

std::string QtWindowDialogs::chooseMapToCompare()
{
    return QFileDialog::getOpenFileName(m_owner, QObject::tr("Compare With Site Map"),
        QString::fromStdString(startFolder()), QObject::tr("WWW SiteMap (*.web)"))
        .toStdString();
}

bool QtWindowDialogs::askSiteMap(SiteMapRequest& request)
{
    CreateSiteMapDialog dialog(request, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // request is in and out: the dialog starts from the caller's values and replaces them only on
    // OK.
    request = dialog.request();
    return true;
}

std::string QtWindowDialogs::chooseExportFile(bool& eachPageOnce)
{
    QFileDialog dialog(m_owner, QObject::tr("Save As"), QString::fromStdString(startFolder()),
        QObject::tr(ExportFormats::fileDialogFilters()));
    // This filter is later compared by exact text with the selected filter, so it must match its
    // entry in the filter list.
    const QString everyRepeat = QString::fromLatin1(ExportFormats::kTreeEveryRepeatFilter);
    // eachPageOnce is in and out: false preselects the every-repeat filter, and true leaves the
    // dialog's first filter selected.
    if (!eachPageOnce)
        dialog.selectNameFilter(everyRepeat);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("htm");
    // A name typed without extension takes the one of the chosen file type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // For a filter such as "Page (*.htm *.html)", mid(star + 2) gives "htm *.html)", and the
        // section up to the first space or ')' is "htm".
        const qsizetype star = filter.indexOf("*.");
        dialog.setDefaultSuffix(filter.mid(star + 2).section(QRegularExpression("[ )]"), 0, 0));
    });
    // On cancel or with no file chosen, the result is empty and eachPageOnce keeps its value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    // Any filter other than the every-repeat one means each page is written once.
    eachPageOnce = dialog.selectedNameFilter() != everyRepeat;
    return dialog.selectedFiles().first().toStdString();
}

std::string QtWindowDialogs::chooseLinkTarget(
    const std::string& title, const std::string& fileName, const std::string& filter)
{
    // The proposed file name is joined to the start folder, so the dialog opens there with the
    // name already filled in.
    const QString start
        = QDir(QString::fromStdString(startFolder())).filePath(QString::fromStdString(fileName));
    QFileDialog dialog(m_owner, QString::fromStdString(title), start, QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return dialog.selectedFiles().first().toStdString();
}

bool QtWindowDialogs::askCredentials(const std::string& realm, std::string& user, std::string& password)
{
    // displayText turns the realm into a QString, and PasswordDialog shows it as plain text.
    PasswordDialog dialog(displayText(realm), m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = dialog.user().toStdString();
    password = dialog.password().toStdString();
    return true;
}

void QtWindowDialogs::showMessage(Icon icon, const std::string& title, const std::string& text)
{
    PlainMessage::show(m_owner, PlainMessage::iconOf(icon), title, text);
}

bool QtWindowDialogs::confirm(const std::string& title, const std::string& text, const std::string& yes)
{
    QMessageBox box(m_owner);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    // Only this custom button yields true. Cancel, Escape or closing the box leaves
    // clickedButton() as something else, so the result is false.
    QPushButton* accept = box.addButton(QString::fromStdString(yes), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(accept);
    box.exec();
    return box.clickedButton() == accept;
}

WindowDialogs::SaveChoice QtWindowDialogs::askSaveBeforeClosing()
{
    QMessageBox box(m_owner);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Trellisway"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Save the explored site as a site map?"));
    box.setInformativeText(QStringLiteral("What was explored since the last save is lost otherwise."));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec() returns the standard button that was pressed. Escape maps to Cancel, and any other
    // result also falls to kCancel.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::kSave;
    case QMessageBox::Discard:
        return SaveChoice::kDiscard;
    default:
        return SaveChoice::kCancel;
    }
}

void QtWindowDialogs::showAbout()
{
    AboutDialog dialog(m_owner);
    dialog.exec();
}

bool QtWindowDialogs::openInBrowser(const BrowserCommand& command)
{
    // BrowserStart's success flag is returned unchanged.
    return BrowserStart::open(command);
}

void QtWindowDialogs::beep()
{
    QApplication::beep();
}
