/*
 * Edits one scheduled site: a name field, hour and minute fields filtered key by key, and an AM/PM
 * choice. The constructor shows an existing entry through showEntry, or leaves the fields empty
 * with no half chosen. refreshOk keeps OK disabled while the name is empty. accept checks the
 * address, turns the fields into a due time measured from the m_now fixed at construction, and
 * stores it in m_entry, which the caller reads once exec returns Accepted.
 */
#include "gui/scheduler/EditScheduledSiteDialog.h"

#include "core/main/WindowDialogs.h"
#include "core/scheduler/TimeFieldKeys.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNameLimit = 255;

QLineEdit* twoDigitField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(2);
    // The width of "000" plus 12 pixels leaves room for two digits and the field's frame.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    return field;
}

} // namespace

EditScheduledSiteDialog::EditScheduledSiteDialog(WindowDialogs& dialogs,
    const std::optional<ScheduledSites::Entry>& entry, std::time_t now, QWidget* parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_now(now)
    , m_name(new QLineEdit(this))
    , m_hour(twoDigitField(this))
    , m_minute(twoDigitField(this))
    , m_half(new QComboBox(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(entry ? "Edit Scheduled Site" : "Add Scheduled Site");
    m_name->setMaxLength(kNameLimit);
    m_half->addItems({ "AM", "PM" });
    // Index -1 leaves neither half chosen for a new entry. accept tests for index 1 only, so an
    // untouched choice counts as AM.
    m_half->setCurrentIndex(-1);
    // Key presses in both time fields go through eventFilter first.
    m_hour->installEventFilter(this);
    m_minute->installEventFilter(this);

    auto* time = new QHBoxLayout;
    time->addWidget(m_hour);
    time->addWidget(new QLabel(":", this));
    time->addWidget(m_minute);
    time->addWidget(m_half);
    time->addStretch();
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel("&Site Name:", this);
    nameLabel->setBuddy(m_name);
    auto* timeLabel = new QLabel("Scheduled &time:", this);
    timeLabel->setBuddy(m_hour);
    form->addRow(nameLabel, m_name);
    form->addRow(timeLabel, time);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    setMinimumWidth(420);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this] { refreshOk(); });
    if (entry)
        showEntry(*entry);
    refreshOk();
}

void EditScheduledSiteDialog::showEntry(const ScheduledSites::Entry& entry)
{
    std::tm local {};
    localtime_r(&entry.due, &local);
    // Converts the 24-hour clock to 12 hours: tm_hour 0 gives 12, 13 gives 1, and 12 stays 12,
    // with the half set from tm_hour < 12.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    m_name->setText(QString::fromStdString(entry.address));
    m_hour->setText(QString::number(hour));
    // Minutes are padded to two digits (5 shows as "05"); the hour is not padded.
    m_minute->setText(QString::number(local.tm_min).rightJustified(2, QLatin1Char('0')));
    m_half->setCurrentIndex(local.tm_hour < 12 ? 0 : 1);
}

void EditScheduledSiteDialog::refreshOk()
{
    // Only the name decides OK; the time fields are not looked at here.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_name->text().isEmpty());
}

// The time fields take their digits as TimeFieldKeys says, backspace and tab,
// and keep every other key that types a character (Enter too, so that it does
// not press OK); keys that type nothing (arrows, Home) move the cursor.
bool EditScheduledSiteDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_hour && watched != m_minute))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Swallowing Enter keeps the dialog's default OK from firing while a time is typed.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
        || key->text().isEmpty())
        return QDialog::eventFilter(watched, event);
    auto* field = static_cast<QLineEdit*>(watched);
    const std::string held = field->text().toStdString();
    const QString text = key->text();
    // Anything other than a single ASCII character reaches TimeFieldKeys as 'x'.
    const char digit
        = text.size() == 1 && text[0].unicode() < 128 ? static_cast<char>(text[0].unicode()) : 'x';
    const bool takes
        = field == m_hour ? TimeFieldKeys::hourTakes(held, digit) : TimeFieldKeys::minuteTakes(held, digit);
    // Returning true consumes the key, so a character TimeFieldKeys rejects never reaches the
    // field.
    return !takes;
}

void EditScheduledSiteDialog::accept()
{
    // The address is trimmed before it is both checked and stored.
    const std::string address = m_name->text().trimmed().toStdString();
    const std::string problem = ScheduledSites::checkAddress(address);
    if (!problem.empty()) {
        // The dialog stays open with the name focused, showing checkAddress's text under the
        // dialog's own title.
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, windowTitle().toStdString(), problem);
        m_name->setFocus();
        return;
    }
    const int hour = TimeFieldKeys::value(m_hour->text().toStdString());
    const int minute = TimeFieldKeys::value(m_minute->text().toStdString());
    m_entry.address = address;
    // The due time is reckoned from m_now, the time passed in when the dialog opened, not from the
    // clock at OK.
    m_entry.due = ScheduledSites::dueTime(hour, minute, m_half->currentIndex() == 1, m_now);
    QDialog::accept();
}
