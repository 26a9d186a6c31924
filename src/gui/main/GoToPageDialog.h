#pragma once

#include "core/tree/GoToPageSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The modeless Go To Page dialog: the text a page title must contain, match
// whole word, match case and the direction (down at first). Every press of
// Next Page asks for one search; the text stays between uses.
class GoToPageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 100;

    explicit GoToPageDialog(QWidget* parent = nullptr);

    GoToPageQuery query() const;
    QLineEdit* textField() const { return m_text; }
    QRadioButton* upButton() const { return m_up; }
    // Says why the last search found nothing (empty: it found a page).
    void showResult(const QString& miss);
    QString resultText() const;

signals:
    void searchRequested(const GoToPageQuery& query);

private:
    QLineEdit* m_text;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QLabel* m_result;
};
