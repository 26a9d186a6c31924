/*
 * Builds the ratings password prompt. For the override purpose, two paragraphs explaining the
 * block come first. Every purpose then shows the same request and a masked field capped at
 * RatingsSettings::kMaxPassword. The caller reads the entry with takePassword after exec.
 */
#include "gui/ratings/RatingsPasswordDialog.h"

#include "ratings/RatingsSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel* wrapped(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

RatingsPasswordDialog::RatingsPasswordDialog(RatingsPrompts::Purpose purpose, QWidget* parent)
    : QDialog(parent)
    , m_password(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Enter Ratings Password"));
    auto* layout = new QVBoxLayout(this);
    // Only kOverride explains the block; other purposes show just the request line.
    if (purpose == RatingsPrompts::Purpose::kOverride) {
        layout->addWidget(wrapped("This page is blocked by the current ratings system's settings.", this));
        layout->addWidget(
            wrapped("You can override the ratings block by entering the ratings administrative "
                    "password now.  This does not disable the rating system, but it will display "
                    "this page.",
                this));
    }
    layout->addWidget(wrapped("Please enter the ratings administrator password:", this));
    m_password->setMaxLength(RatingsSettings::kMaxPassword);
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Password:"), m_password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

std::string RatingsPasswordDialog::takePassword()
{
    QByteArray bytes = m_password->text().toUtf8();
    std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The UTF-8 buffer is zeroed and the field emptied before returning, so a second call returns
    // an empty string.
    bytes.fill('\0');
    m_password->clear();
    return text;
}
