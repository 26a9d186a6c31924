#pragma once

#include "foundation/Str.h"

#include <QDialog>

#include <vector>

class QComboBox;

// "Open Location": an editable drop-down list of the recent addresses, the
// most recent one selected.
class OpenLocationDialog : public QDialog {
    Q_OBJECT
public:
    OpenLocationDialog(const std::vector<Str>& history, QWidget* parent = nullptr);

    QString address() const;
    QComboBox* addressBox() const { return m_address; }

private:
    QComboBox* m_address;
};
