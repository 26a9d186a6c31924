#pragma once

#include <QDialog>

class QLineEdit;

// "Enter network password": the realm the server named, a user name and a
// password, each at most 50 characters.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxField = 50;

    explicit PasswordDialog(const QString& realm, QWidget* parent = nullptr);

    QString user() const;
    QString password() const;

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
};
