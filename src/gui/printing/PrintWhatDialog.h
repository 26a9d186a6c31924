#pragma once

#include "printing/PrintRequest.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QCheckBox;

// The first step of Print: which printout ("Print what"), and for the tree
// whether the pages' addresses are printed too.
class PrintWhatDialog : public QDialog {
    Q_OBJECT
public:
    PrintWhatDialog(
        const std::vector<PrintKind>& offered, const PrintRequest& request, QWidget* parent = nullptr);

    PrintRequest request() const;
    void choose(PrintKind kind);
    QCheckBox* addressBox() const { return m_addresses; }

private:
    void kindChosen();

    std::vector<PrintKind> m_offered;
    QButtonGroup* m_kinds = nullptr;
    QCheckBox* m_addresses = nullptr;
};
