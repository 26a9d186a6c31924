#pragma once

#include "core/find/FindWizardForm.h"
#include "find/FindCriteria.h"

#include <QWizard>

#include <functional>
#include <initializer_list>
#include <vector>

class Application;
class QComboBox;
class QGridLayout;
class QTreeWidget;
class QVBoxLayout;
class WindowDialogs;
class WindowServices;

// The Find Wizard: thirteen pages that ask for the criteria one question at
// a time, in the order and with the Next and Back routes of FindWizardForm.
// Finish fills a FindCriteria from the pages; the main window then opens a
// Find window that searches with them at once.
class FindWizard : public QWizard {
    Q_OBJECT
public:
    FindWizard(Application& app, QWidget* parent = nullptr);

    // The main window's Find Wizard command: the wizard, modally; on Finish a
    // new Find window searching with its criteria.
    static void run(Application& app, WindowDialogs& messages, WindowServices* main);

    FindWizardForm& form() { return m_form; }
    // The criteria of Finish (valid once the wizard was accepted).
    const FindCriteria& criteria() const { return m_criteria; }

    int nextId() const override;
    bool validateCurrentPage() override;

    // The controls a test drives, by page.
    QComboBox* typeBox() const { return m_type; }
    QComboBox* pageTextBox() const { return m_pageText; }
    QTreeWidget* contentList() const { return m_content; }

private:
    QWizardPage* addStep(int step, const char* title, const char* explanation, QVBoxLayout*& layout);
    void createWelcome();
    void createTypePage();
    void createTextPage(int step, bool pages);
    void createWherePage(int step, bool pages);
    void createLimitPage();
    void createSizePage();
    void createContentPage();
    void createConnectionsPage();
    struct NumberRow {
        const char* caption;
        FindForm::Comparison FindForm::*value;
    };
    void createNumbersPage(int step, const char* title, std::initializer_list<NumberRow> rows,
        const char* question, bool FindWizardForm::*yes);
    void createRatingsPage();
    void createReferencePage();
    void createFinishedPage();
    // A Yes/No question beside its text, bound to a field; `changed` runs
    // at once and on every answer.
    void addQuestion(QVBoxLayout* layout, const char* question, bool FindWizardForm::*field,
        std::function<void(bool)> changed);
    QComboBox* addNumberRow(QGridLayout* grid, int row, const char* caption, FindForm::Comparison& value,
        std::vector<QWidget*>& controls);
    void showContent();
    void refreshNumbers();

    Application& m_app;
    FindWizardForm m_form;
    FindCriteria m_criteria;
    QComboBox* m_type = nullptr;
    QComboBox* m_pageText = nullptr;
    QComboBox* m_linkText = nullptr;
    QTreeWidget* m_content = nullptr;
    std::vector<std::function<void()>> m_numberRefresh;
};
