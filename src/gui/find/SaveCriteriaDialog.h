#pragma once

#include "core/find/FindDialogs.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "Save Find Criteria": the file name (typed, or chosen with Browse...),
// and the optional author and description stored in the file.
class SaveCriteriaDialog : public QDialog {
    Q_OBJECT
public:
    SaveCriteriaDialog(SaveCriteriaRequest& request, const std::string& folder, QWidget* parent = nullptr);

    void accept() override;

private:
    void browse();

    SaveCriteriaRequest& m_request;
    std::string m_folder;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_author = nullptr;
    QPlainTextEdit* m_description = nullptr;
};
