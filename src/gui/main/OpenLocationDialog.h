#pragma once

#include "foundation/Str.h"

#include <QDialog>

#include <vector>

class QComboBox;

// "Open Site": an editable drop-down list of the recent addresses, the
// most recent one filled in and selected, so that typing replaces it. OK with
// an address that cannot start a site says why and keeps the dialog open.
class OpenLocationDialog : public QDialog {
    Q_OBJECT
public:
    OpenLocationDialog(const std::vector<Str>& history, QWidget* parent = nullptr);

    QString address() const;
    QComboBox* addressBox() const { return m_address; }

    void accept() override;

private:
    void showProblem(const QString& problem);

    QComboBox* m_address;
};
