#pragma once

#include <QDialog>

// The About box: the program's name and version, what it does, its licence
// and the versions of the libraries it runs on; OK closes it. It opens wide
// enough for all of that and its title.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static const char* const kVersionText;
    static const char* const kPurposeText;
    static const char* const kLicenceText;

    explicit AboutDialog(QWidget* parent = nullptr);

    // "Qt 6.4.2, OpenSSL 3.0.13 30 Jan 2024": the versions in use.
    static QString librariesText();
};
