/*
 * Builds the About box as a column of wrapped, selectable plain-text labels: an enlarged bold
 * name, then the three fixed texts and the library versions, then OK.
 */
#include "gui/main/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <openssl/crypto.h>

#include <algorithm>

// TW_VERSION is joined to the literal at compile time.
const char* const AboutDialog::kVersionText = "Trellisway version " TW_VERSION;
const char* const AboutDialog::kPurposeText
    = "Explores a web site link by link and shows it as a tree of its pages, "
      "with searches over the pages found and a check of their links.";
const char* const AboutDialog::kLicenceText
    = "Licence: none has been chosen yet; see the copyright file installed with the program.";

namespace {

QLabel* line(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so the library strings are never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("About Trellisway"));
    auto* name = line(QStringLiteral("Trellisway"), this);
    QFont big = name->font();
    big.setBold(true);
    // Half as large again: a 10-point font becomes 15 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    name->setFont(big);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Escape closes the box as well.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    for (const QString& text : { QString::fromUtf8(kVersionText), QString::fromUtf8(kPurposeText),
             QString::fromUtf8(kLicenceText), librariesText() })
        layout->addWidget(line(text, this));
    layout->addWidget(buttons);
    // Wrapped lines would otherwise squeeze the box to a narrow column.
    setMinimumWidth(std::max(420, fontMetrics().horizontalAdvance(QString::fromUtf8(kLicenceText)) / 2 + 40));
}

QString AboutDialog::librariesText()
{
    return QStringLiteral("Qt %1, %2")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)));
}
