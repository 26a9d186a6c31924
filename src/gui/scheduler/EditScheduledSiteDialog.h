#pragma once

#include "core/scheduler/ScheduledSites.h"

#include <QDialog>

#include <ctime>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class WindowDialogs;

// "Edit Scheduled Site": the site's address and a time of day on a 12-hour
// clock. Opened for an entry it shows that entry; opened without one it is
// "Add Scheduled Site" with empty fields. OK takes the address only when it
// names an HTML page on the web, and makes the time the next occurrence of
// that time of day after `now`.
class EditScheduledSiteDialog : public QDialog {
    Q_OBJECT
public:
    EditScheduledSiteDialog(WindowDialogs& dialogs, const std::optional<ScheduledSites::Entry>& entry,
        std::time_t now, QWidget* parent = nullptr);

    // What OK confirmed.
    const ScheduledSites::Entry& entry() const { return m_entry; }

    QLineEdit* siteName() const { return m_name; }
    QLineEdit* hour() const { return m_hour; }
    QLineEdit* minute() const { return m_minute; }
    QComboBox* half() const { return m_half; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEntry(const ScheduledSites::Entry& entry);
    void refreshOk();

    WindowDialogs& m_dialogs;
    std::time_t m_now;
    ScheduledSites::Entry m_entry;
    QLineEdit* m_name;
    QLineEdit* m_hour;
    QLineEdit* m_minute;
    QComboBox* m_half;
    QDialogButtonBox* m_buttons;
};
