#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small window shown while a printout is printed: which page is being
// printed, and Cancel, which ends the job at once (before its next slice of
// work).
class PrintingWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintingWindow(const QString& documentName, QWidget* parent = nullptr);

    // "Page i of n" while pages are drawn; before that, how many of the
    // printout's lines are laid out.
    void showPage(int page, int pages);
    void showLayout(int done, int total);
    bool cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    QLabel* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};
