#pragma once

#include "core/scheduler/ScheduledSites.h"

#include <QDialog>

#include <functional>

class Application;
class QDialogButtonBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WindowDialogs;

// "Scheduler": the sites waiting to open by themselves, newest at the top,
// with their times. Add, Edit and Remove change the list; OK makes the list
// the application's schedule (top first) and stores it; Cancel leaves the
// schedule as it was.
class SchedulerDialog : public QDialog {
    Q_OBJECT
public:
    using HelpOpener = std::function<void(int helpContext)>;
    static constexpr int kHelpContext = 4010;

    SchedulerDialog(
        Application& app, WindowDialogs& dialogs, const HelpOpener& help, QWidget* parent = nullptr);

    // The main window's Scheduler command: the dialog, modally.
    static void run(Application& app, WindowDialogs& dialogs, QWidget* parent, const HelpOpener& help);

    QTreeWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* editButton() const { return m_edit; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void accept() override;

private:
    void fill();
    void addRow();
    void editRow();
    void removeRow();
    void openEdit(QTreeWidgetItem* row);
    void refreshEnabling();
    QTreeWidgetItem* selectedRow() const;
    static void showEntry(QTreeWidgetItem& row, const ScheduledSites::Entry& entry);

    Application& m_app;
    WindowDialogs& m_dialogs;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_edit;
    QDialogButtonBox* m_buttons;
};
