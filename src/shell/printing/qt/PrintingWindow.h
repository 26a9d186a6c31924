#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small window shown while a printout is printed: which page is being
// printed, and Cancel, which ends the job before its next page.
class PrintingWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintingWindow(const QString& documentName, QWidget* parent = nullptr);

    void showPage(int page, int pages);
    bool cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    QLabel* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};
