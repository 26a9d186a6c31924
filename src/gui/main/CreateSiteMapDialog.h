#pragma once

#include "core/app/SiteMapRequest.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QCheckBox;
class QLineEdit;

// "Create Site Map": the map file's name (with Browse), whether page sources
// go into the map, the author and a description. Create refuses an empty
// file name and asks before replacing a file that Browse did not choose; the
// dialog stays open and usable after either message. A relative name is in
// the request's folder.
class CreateSiteMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateSiteMapDialog(const SiteMapRequest& initial, QWidget* parent = nullptr);

    SiteMapRequest request() const;

    QLineEdit* fileNameField() const { return m_fileName; }

private:
    void browse();
    void create();
    // A window-modal message that is not waited for; `answered` runs with
    // the button the user chose.
    void ask(QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, std::function<void(int)> answered);

    QLineEdit* m_fileName;
    QCheckBox* m_includeSource;
    QLineEdit* m_author;
    QLineEdit* m_description;
    std::string m_folder;
    QString m_browsed; // the path Browse chose, which it confirmed replacing
};
