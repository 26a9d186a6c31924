/*
 * Builds the About box: one plain-text label with the program's name and version, and an OK button
 * that closes it; Escape closes it too, through reject.
 */
#include "shell/qt/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

const char* const AboutDialog::kVersionText = "Trellisway version " TW_VERSION;

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("About Trellisway"));
    auto* text = new QLabel(QString::fromUtf8(kVersionText), this);
    // Plain text, so the version string is never read as markup.
    text->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}
