#pragma once

#include "core/ratings/RatingsPrompts.h"

#include <QDialog>

class QLineEdit;

// "Enter Ratings Password": the supervisor password for a protected change
// or, with the block explained above it, to open a blocked page.
class RatingsPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit RatingsPasswordDialog(RatingsPrompts::Purpose purpose, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_password; }
    // The entered text; the field is emptied.
    std::string takePassword();

private:
    QLineEdit* m_password;
};
