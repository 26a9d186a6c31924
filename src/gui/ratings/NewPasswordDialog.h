#pragma once

#include "core/ratings/RatingsPrompts.h"

#include <QDialog>

class QLineEdit;

// The new-password dialog: "New Password:" and "Confirmed password:". OK
// hands both entries to the check it was given; a refusal is shown and the
// dialog stays open (with its fields emptied when the check says so).
class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    using Check = std::function<RatingsPrompts::Refusal(std::string& entered, std::string& confirmed)>;

    NewPasswordDialog(Check check, QWidget* parent = nullptr);

    QLineEdit* entered() const { return m_entered; }
    QLineEdit* confirmed() const { return m_confirmed; }

    void accept() override;

private:
    Check m_check;
    QLineEdit* m_entered;
    QLineEdit* m_confirmed;
};
