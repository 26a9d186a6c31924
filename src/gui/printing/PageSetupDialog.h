#pragma once

#include "printing/PageMargins.h"

#include <QDialog>

class QDoubleSpinBox;
class WindowDialogs;

// Page Setup: the four margins of every printout, in inches. OK refuses
// margins that leave no room for a line on the paper and says why.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `paperWidth` and `paperHeight` in thousandths of an inch.
    PageSetupDialog(const PageMargins& margins, int paperWidth, int paperHeight, WindowDialogs& messages,
        QWidget* parent = nullptr);

    PageMargins margins() const;
    void setMargins(const PageMargins& margins);

    // Shows the dialog on the saved margins and saves them on OK.
    static void run(Registry& store, WindowDialogs& messages, QWidget* parent);

    void accept() override;

    QDoubleSpinBox* marginBox(int side) const { return m_boxes[side]; } // left, top, right, bottom

private:
    QDoubleSpinBox* m_boxes[4] = {};
    int m_paperWidth;
    int m_paperHeight;
    WindowDialogs& m_messages;
};
