/*
 * Lets the user edit a SaveCriteriaRequest in place: a file name (typed or picked with Browse), an
 * author and a description. The fields start from the request and are copied back, cut to length,
 * only on Create. Browse sets chosenByBrowse as soon as it picks a file, so the flag stays set
 * even if the dialog is then cancelled.
 */
#include "gui/find/SaveCriteriaDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The author limit is enforced while typing. QPlainTextEdit has no maximum length, so the
// description is only cut on accept.
constexpr int kAuthorLength = 40;
constexpr int kDescriptionLength = 100;

} // namespace

// The request is held by reference and must outlive the dialog, since browse and accept write into
// it.
SaveCriteriaDialog::SaveCriteriaDialog(
    SaveCriteriaRequest& request, const std::string& folder, QWidget* parent)
    : QDialog(parent)
    , m_request(request)
    , m_folder(folder)
{
    setWindowTitle(QStringLiteral("Save Find Criteria"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QHBoxLayout;
    m_fileName = new QLineEdit(QString::fromStdString(request.fileName));
    m_fileName->setMaxLength(260);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    connect(browse, &QPushButton::clicked, this, &SaveCriteriaDialog::browse);
    name->addWidget(m_fileName, 1);
    name->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Find Criteria Filename:"), name);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("Find Criteria Information (Optional)"));
    auto* info = new QFormLayout(group);
    m_author = new QLineEdit(QString::fromStdString(request.author));
    m_author->setMaxLength(kAuthorLength);
    m_description = new QPlainTextEdit(QString::fromStdString(request.description));
    m_description->setMaximumHeight(70);
    info->addRow(QStringLiteral("&Author Name:"), m_author);
    info->addRow(QStringLiteral("Criteria &Description:"), m_description);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton* create = buttons->addButton(QStringLiteral("&Create"), QDialogButtonBox::AcceptRole);
    create->setDefault(true);
    // Create has the accept role, so it emits accepted and reaches the overridden accept below.
    connect(buttons, &QDialogButtonBox::accepted, this, &SaveCriteriaDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SaveCriteriaDialog::reject);
    layout->addWidget(buttons);
}

void SaveCriteriaDialog::browse()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Find Criteria"),
        QString::fromStdString(m_folder), QStringLiteral("Trellisway Find Criteria (*.ifc)"));
    // A cancelled picker returns an empty path, which leaves the typed name and the flag
    // unchanged.
    if (path.isEmpty())
        return;
    m_fileName->setText(path);
    m_request.chosenByBrowse = true;
}

void SaveCriteriaDialog::accept()
{
    const std::string typed = m_fileName->text().toStdString();
    // The name is stored exactly as typed, with no trimming and no added extension.
    m_request.fileName = typed;
    // Cutting to kAuthorLength again also covers text placed in the field without the edit limit.
    m_request.author = m_author->text().left(kAuthorLength).toStdString();
    m_request.description = m_description->toPlainText().left(kDescriptionLength).toStdString();
    QDialog::accept();
}
