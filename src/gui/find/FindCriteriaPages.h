#pragma once

#include "core/find/FindForm.h"

#include <QTabWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The Find window's five criteria pages ("Type and Text", "Page Content",
// "Page Connections", "Page Rating", "Reference"). Every user change goes
// into the FindForm it shows, whose rules then decide what the controls
// show and which take input; the controls are reached through members only.
class FindCriteriaPages : public QTabWidget {
    Q_OBJECT
public:
    FindCriteriaPages(FindForm& form, QWidget* parent = nullptr);

    // Shows the whole form (after defaults, a loaded file or the wizard).
    void showForm();
    // The text box's list: the search text history.
    void setHistory(const std::vector<std::string>& texts);

    QComboBox* typeBox() const { return m_type; }
    // A type list box in the form's display order: each row carries its
    // type index as data; the older types follow a heading that cannot be
    // chosen. The type of a row, -1 for the heading.
    static QComboBox* typeListBox(const FindForm& form);
    static int typeOfRow(const QComboBox* box, int row);
    static void showType(QComboBox* box, int type);
    QComboBox* textBox() const { return m_text; }
    QComboBox* limitBox() const { return m_limit; }
    QCheckBox* urlBox() const { return m_url; }
    QCheckBox* titleBox() const { return m_title; }
    QCheckBox* bodyBox() const { return m_body; }
    QComboBox* valueBox(FindForm::Comparison& which) const;
    QComboBox* operatorBox(FindForm::Comparison& which) const;
    QTreeWidget* contentList() const { return m_content; }
    QCheckBox* ratedBox() const { return m_rated; }
    QCheckBox* violateBox() const { return m_violate; }
    QRadioButton* ratedYes() const { return m_ratedYes; }
    QLineEdit* referenceBox() const { return m_reference; }

    // Sets the state of every selected content row (a context menu command).
    void setSelectedContentState(int state);
    // A double click on a content row.
    void advanceContentRow(int row);

private:
    struct NumberPair {
        FindForm::Comparison* value;
        QComboBox* valueBox;
        QComboBox* operatorBox;
    };

    QWidget* createTypePage();
    QWidget* createContentPage();
    QWidget* createConnectionsPage();
    QWidget* createRatingPage();
    QWidget* createReferencePage();
    QCheckBox* checkBox(const char* text, bool FindForm::*field);
    void addNumberRow(class QGridLayout* grid, int row, const char* label, FindForm::Comparison& value);
    void connectNumberPair(const NumberPair& pair);
    void contentMenu(const QPoint& at);
    void showContent();
    void showNumbers();
    void applyEnabling();
    void focusFirstControl(int page);

    FindForm& m_form;
    QComboBox* m_type = nullptr;
    QComboBox* m_text = nullptr;
    QCheckBox* m_url = nullptr;
    QCheckBox* m_title = nullptr;
    QCheckBox* m_body = nullptr;
    QComboBox* m_limit = nullptr;
    QCheckBox* m_duplicates = nullptr;
    QCheckBox* m_whole = nullptr;
    QCheckBox* m_case = nullptr;
    QRadioButton* m_any = nullptr;
    QRadioButton* m_all = nullptr;
    std::vector<NumberPair> m_numbers;
    QTreeWidget* m_content = nullptr;
    QCheckBox* m_rated = nullptr;
    QRadioButton* m_ratedYes = nullptr;
    QRadioButton* m_ratedNo = nullptr;
    QCheckBox* m_violate = nullptr;
    QRadioButton* m_violateYes = nullptr;
    QRadioButton* m_violateNo = nullptr;
    QLineEdit* m_reference = nullptr;
};
