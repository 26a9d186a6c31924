/*
 * Fills the four fields from a SiteMapRequest and caps each at that request's limit; request()
 * reads the edited values back after the dialog closes. Browse writes a chosen save path into the
 * name field. Create only checks that the name is not empty before accepting, so an accepted
 * dialog always has a file name.
 */
#include "shell/qt/CreateSiteMapDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

CreateSiteMapDialog::CreateSiteMapDialog(const SiteMapRequest& initial, QWidget* parent)
    : QDialog(parent)
    , m_fileName(new QLineEdit(QString::fromStdString(initial.fileName), this))
    , m_includeSource(new QCheckBox(tr("&Include HTML source in map file"), this))
    , m_author(new QLineEdit(QString::fromStdString(initial.author), this))
    , m_description(new QLineEdit(QString::fromStdString(initial.description), this))
{
    setWindowTitle(tr("Create Site Map"));
    // QLineEdit cuts any longer text to these limits, whether it was typed, came in with the
    // initial request or came from Browse.
    m_fileName->setMaxLength(SiteMapRequest::kMaxFileName);
    m_author->setMaxLength(SiteMapRequest::kMaxAuthor);
    m_description->setMaxLength(SiteMapRequest::kMaxDescription);
    m_includeSource->setChecked(initial.includeSource);

    auto* browse = new QPushButton(tr("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, &CreateSiteMapDialog::browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName);
    fileRow->addWidget(browse);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("&Create"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Accept goes to create() rather than accept(), so the empty-name check runs first; Cancel and
    // Escape reject directly.
    connect(buttons, &QDialogButtonBox::accepted, this, &CreateSiteMapDialog::create);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Map &file name:"), fileRow);
    layout->addRow(m_includeSource);
    layout->addRow(tr("&Author name:"), m_author);
    layout->addRow(tr("Site &description:"), m_description);
    layout->addRow(buttons);
}

SiteMapRequest CreateSiteMapDialog::request() const
{
    SiteMapRequest request;
    request.fileName = m_fileName->text().toStdString();
    request.includeSource = m_includeSource->isChecked();
    request.author = m_author->text().toStdString();
    request.description = m_description->text().toStdString();
    return request;
}

void CreateSiteMapDialog::browse()
{
    QFileDialog dialog(this, tr("Save Site Map"), m_fileName->text(), tr("WWW SiteMap (*.web)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // When the user types no suffix, the save dialog adds .web; the dialog opens at the name
    // already in the field.
    dialog.setDefaultSuffix("web");
    // Cancelling the file dialog leaves the field as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_fileName->setText(dialog.selectedFiles().first());
}

void CreateSiteMapDialog::create()
{
    if (m_fileName->text().isEmpty()) {
        QMessageBox::critical(this, tr("Error in filename"), tr("You must enter a filename"));
        return;
    }
    accept();
}
