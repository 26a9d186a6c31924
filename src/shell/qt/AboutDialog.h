#pragma once

#include <QDialog>

// The About box: the program's name and version; OK closes it.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static const char* const kVersionText;

    explicit AboutDialog(QWidget* parent = nullptr);
};
