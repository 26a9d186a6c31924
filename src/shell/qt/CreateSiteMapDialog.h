#pragma once

#include "shell/SiteMapRequest.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Create Site Map": the map file's name (with Browse), whether page sources
// go into the map, the author and a description. Create refuses an empty
// file name and keeps the dialog open.
class CreateSiteMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateSiteMapDialog(const SiteMapRequest& initial, QWidget* parent = nullptr);

    SiteMapRequest request() const;

private:
    void browse();
    void create();

    QLineEdit* m_fileName;
    QCheckBox* m_includeSource;
    QLineEdit* m_author;
    QLineEdit* m_description;
};
