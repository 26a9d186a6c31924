/*
 * Shows a SiteMapRequest for editing and builds a new one from the fields with request(); browse
 * and create both resolve the name against m_folder through request().mapPath(). create checks the
 * name with window-modal boxes opened by ask. The answers arrive later in callbacks, so create
 * returns before the user answers, and only a callback or a clean check calls accept. m_browsed
 * holds Browse's choice, so replacing that file is not asked a second time.
 */
#include "gui/main/CreateSiteMapDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

CreateSiteMapDialog::CreateSiteMapDialog(const SiteMapRequest& initial, QWidget* parent)
    : QDialog(parent)
    , m_fileName(new QLineEdit(QString::fromStdString(initial.fileName), this))
    , m_includeSource(new QCheckBox(tr("&Include HTML source in map file"), this))
    , m_author(new QLineEdit(QString::fromStdString(initial.author), this))
    , m_description(new QLineEdit(QString::fromStdString(initial.description), this))
    , m_folder(initial.folder)
{
    setWindowTitle(tr("Create Site Map"));
    // The fields refuse input beyond the request's limits.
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
    connect(buttons, &QDialogButtonBox::accepted, this, &CreateSiteMapDialog::create);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A label beside a layout has no buddy of its own, and without one its
    // mnemonic would show as a literal "&".
    auto* fileLabel = new QLabel(tr("Map &file name:"), this);
    fileLabel->setBuddy(m_fileName);
    auto* layout = new QFormLayout(this);
    layout->addRow(fileLabel, fileRow);
    // Where a name typed without a folder goes.
    auto* folder = new QLabel(tr("In the folder %1").arg(QString::fromStdString(m_folder)), this);
    folder->setObjectName("folder");
    folder->setTextFormat(Qt::PlainText);
    folder->setWordWrap(true);
    layout->addRow(QString(), folder);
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
    request.folder = m_folder;
    return request;
}

void CreateSiteMapDialog::browse()
{
    // An empty name starts the file dialog in the folder; otherwise it starts at the path the
    // current name resolves to, relative or not.
    const QString start = m_fileName->text().isEmpty() ? QString::fromStdString(m_folder)
                                                       : QString::fromStdString(request().mapPath());
    QFileDialog dialog(this, tr("Save Site Map"), start, tr("WWW SiteMap (*.web)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name chosen without an extension gets ".web".
    dialog.setDefaultSuffix("web");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_browsed = dialog.selectedFiles().first();
        // Editing the field later leaves m_browsed as it is, and create compares against it.
        m_fileName->setText(m_browsed);
    }
}

void CreateSiteMapDialog::create()
{
    if (m_fileName->text().isEmpty()) {
        ask(QMessageBox::Critical, tr("Error in filename"), tr("You must enter a filename"), QMessageBox::Ok,
            [this](int) { m_fileName->setFocus(); });
        return;
    }
    const QFileInfo target(QString::fromStdString(request().mapPath()));
    // Absolute paths are compared, so a relative name that resolves to the browsed file counts as
    // that file.
    if (!target.exists() || target.absoluteFilePath() == QFileInfo(m_browsed).absoluteFilePath()) {
        accept();
        return;
    }
    ask(QMessageBox::Question, windowTitle(),
        tr("A file named \"%1\" already exists in \"%2\". Do you want to replace it?")
            .arg(target.fileName(), target.absolutePath()),
        QMessageBox::Yes | QMessageBox::No, [this](int button) {
            // Yes accepts the dialog; No puts focus back on the name and leaves the dialog open.
            if (button == QMessageBox::Yes)
                accept();
            else
                m_fileName->setFocus();
        });
}

void CreateSiteMapDialog::ask(QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, std::function<void(int)> answered)
{
    auto* box = new QMessageBox(icon, title, text, buttons, this);
    box->setTextFormat(Qt::PlainText); // file names are the user's
    // Each box deletes itself, so repeated asks leave no boxes behind.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // finished passes the pressed standard button's value, which the callbacks compare with
    // QMessageBox::Yes.
    connect(box, &QMessageBox::finished, this, std::move(answered));
    // open shows the box window-modal and returns at once.
    box->open();
}
