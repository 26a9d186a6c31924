/*
 * Drives the Scheduler and its Add and Edit Scheduled Site dialogs from zero-delay timers that
 * look up the active modal window, against a site schedule whose clock is held at kNow. The
 * helpers nest: the schedule dialog's drive function opens the edit dialog with its own armed
 * timer, and each dialog still open afterwards is rejected so the modal call returns. Confirmed
 * changes must reach both the schedule in memory and the settings file, and Cancel must leave both
 * alone. The last test runs the schedule's timer to check that due sites open one at a time while
 * a site due later stays listed.
 */
#include "support/WindowFixture.h"

#include "core/scheduler/ScheduleStore.h"
#include "core/scheduler/SiteSchedule.h"
#include "gui/scheduler/EditScheduledSiteDialog.h"
#include "gui/scheduler/SchedulerDialog.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using Entry = ScheduledSites::Entry;

class SchedulerDialogTest : public WindowFixture {
protected:
    // A fixed time keeps dueTime and timeText results the same on every run.
    static constexpr std::time_t kNow = 1790000000;

    void SetUp() override
    {
        WindowFixture::SetUp();
        // Set after the base SetUp, since schedule() needs m_app to exist.
        schedule().setClock([] { return kNow; });
    }

    SiteSchedule& schedule() { return SiteSchedule::of(*m_app); }

    // Runs `open`, which shows a modal dialog of type D; `drive` works that
    // dialog, which is closed with Cancel afterwards if it is still open.
    template <typename D>
    static void whileModal(const std::function<void()>& open, const std::function<void(D&)>& drive)
    {
        bool opened = false;
        // The timer is armed before open(), so it runs inside the modal loop that open() starts.
        // opened shows that a dialog of type D was really active when it fired.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            drive(*dialog);
            // Rejecting a dialog still open lets open() return instead of blocking the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        open();
        EXPECT_TRUE(opened);
    }
    void withScheduler(const std::function<void(SchedulerDialog&)>& drive)
    {
        whileModal<SchedulerDialog>([this] { m_window->dispatch(kCmdScheduler); }, drive);
    }
    static void withEdit(QPushButton* button, const std::function<void(EditScheduledSiteDialog&)>& drive)
    {
        whileModal<EditScheduledSiteDialog>([button] { button->click(); }, drive);
    }
    static void ok(EditScheduledSiteDialog& edit) { edit.buttons()->button(QDialogButtonBox::Ok)->click(); }
    // Each row reads as the text of column 0, a space, then the text of column 1.
    static QStringList rows(SchedulerDialog& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i)
            out << dialog.list()->topLevelItem(i)->text(0) + " " + dialog.list()->topLevelItem(i)->text(1);
        return out;
    }
    // The time as the dialog would print it for a due time worked out from kNow.
    static QString timeText(int hour, int minute, bool pm)
    {
        return QString::fromStdString(
            ScheduledSites::timeText(ScheduledSites::dueTime(hour, minute, pm, kNow)));
    }
};

TEST_F(SchedulerDialogTest, AddEditAndRemoveMakeTheStoredSchedule)
{
    // The due time for 10:07 PM, which the first added site gets and the edited site keeps.
    const std::time_t tenPast = ScheduledSites::dueTime(10, 7, true, kNow);
    withScheduler([&](SchedulerDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Scheduler");
        EXPECT_FALSE(dialog.removeButton()->isEnabled());
        EXPECT_FALSE(dialog.editButton()->isEnabled());
        withEdit(dialog.addButton(), [&](EditScheduledSiteDialog& edit) {
            EXPECT_EQ(edit.windowTitle(), "Add Scheduled Site");
            // No AM or PM is chosen at first, and OK stays disabled until a site name is entered.
            EXPECT_EQ(edit.half()->currentIndex(), -1);
            EXPECT_FALSE(edit.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
            edit.siteName()->setText("http://example.org/index.html");
            EXPECT_TRUE(edit.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
            // Some keystrokes are dropped: typing "130" leaves "10" in the hour and "7x5" leaves
            // "7" in the minute.
            QTest::keyClicks(edit.hour(), "130");
            QTest::keyClicks(edit.minute(), "7x5");
            QTest::keyClick(edit.minute(), Qt::Key_Return);
            EXPECT_TRUE(edit.isVisible()) << "Enter in a time field does not press OK";
            EXPECT_EQ(edit.hour()->text(), "10");
            EXPECT_EQ(edit.minute()->text(), "7");
            // Index 1 is PM, as the edit dialog shows for this entry later on.
            edit.half()->setCurrentIndex(1);
            ok(edit);
        });
        withEdit(dialog.addButton(), [&](EditScheduledSiteDialog& edit) {
            // An ftp address is refused with a message when OK is pressed, and the dialog stays
            // open for a correction.
            edit.siteName()->setText("ftp://example.org/b.html");
            ok(edit);
            ASSERT_EQ(m_dialogs.messages.size(), 1u);
            EXPECT_EQ(m_dialogs.messages[0].text,
                "Only web pages (http or https addresses) can be scheduled: ftp://example.org/b.html");
            EXPECT_TRUE(edit.isVisible()) << "a refused address keeps the dialog open";
            edit.siteName()->setText("http://example.org/b.html");
            // Hour 12 with an empty minute and index 0 is listed as "12:00 AM".
            QTest::keyClicks(edit.hour(), "12");
            edit.half()->setCurrentIndex(0);
            ok(edit);
        });
        // The site added second is listed first and is the selected row.
        EXPECT_EQ(rows(dialog),
            QStringList({ "http://example.org/b.html 12:00 AM",
                "http://example.org/index.html " + timeText(10, 7, true) }));
        EXPECT_TRUE(dialog.list()->topLevelItem(0)->isSelected()) << "the added row is selected";
        EXPECT_TRUE(dialog.removeButton()->isEnabled());
        EXPECT_TRUE(dialog.editButton()->isEnabled());
        dialog.list()->clearSelection();

        dialog.list()->topLevelItem(1)->setSelected(true);
        EXPECT_TRUE(dialog.editButton()->isEnabled());
        withEdit(dialog.editButton(), [&](EditScheduledSiteDialog& edit) {
            EXPECT_EQ(edit.windowTitle(), "Edit Scheduled Site");
            EXPECT_EQ(edit.siteName()->text(), "http://example.org/index.html");
            EXPECT_EQ(edit.hour()->text(), "10");
            // The minute typed as "7" comes back padded as "07".
            EXPECT_EQ(edit.minute()->text(), "07");
            EXPECT_EQ(edit.half()->currentText(), "PM");
            edit.siteName()->setText("http://example.org/c.html");
            ok(edit);
        });
        dialog.list()->clearSelection();
        dialog.list()->topLevelItem(0)->setSelected(true);
        // Removing row 0 (b.html) leaves one row, and the selection moves to the row now at index
        // 0.
        dialog.removeButton()->click();
        ASSERT_EQ(dialog.list()->topLevelItemCount(), 1);
        EXPECT_TRUE(dialog.list()->topLevelItem(0)->isSelected()) << "the row now at the removed index";
        dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    });
    // The edit changed only the address, so c.html keeps the 10:07 PM due time.
    const std::vector<Entry> expected { { "http://example.org/c.html", tenPast } };
    EXPECT_EQ(schedule().sites().entries(), expected);
    Registry stored(m_app->store().file());
    EXPECT_EQ(ScheduleStore::load(stored), expected) << "stored as soon as confirmed";
}

TEST_F(SchedulerDialogTest, OkShowsTheScheduleReversedAndCancelKeepsIt)
{
    // a.html is due after b.html, yet the dialog lists b.html first.
    const std::vector<Entry> entries { { "http://example.org/a.html", kNow + 60 },
        { "http://example.org/b.html", kNow } };
    schedule().sites().replace(entries);
    withScheduler([&](SchedulerDialog& dialog) {
        EXPECT_EQ(dialog.list()->topLevelItem(0)->text(0), "http://example.org/b.html");
        dialog.list()->topLevelItem(0)->setSelected(true);
        dialog.removeButton()->click();
        // The removal was made inside the dialog only, and Cancel drops it.
        dialog.reject();
    });
    EXPECT_EQ(schedule().sites().entries(), entries);
    withScheduler([&](SchedulerDialog& dialog) { dialog.buttons()->button(QDialogButtonBox::Ok)->click(); });
    // OK with no changes still writes the list back, which stores the two entries in reverse
    // order.
    EXPECT_EQ(schedule().sites().entries(), std::vector<Entry>(entries.rbegin(), entries.rend()));
}

// Two sites due at once: the window's check opens the first, then the second
// only once the first exploration is over; both fail (nothing listens on the
// port) and show that in the tree. A site due later stays on the schedule.
TEST_F(SchedulerDialogTest, SitesDueTogetherOpenOneAfterTheOtherOnTheTimer)
{
    // With the clock held at kNow, first and second are due and later, at kNow+1, is not. Port 1
    // on loopback refuses connections, so both explorations end in error.
    schedule().sites().replace({ { "http://127.0.0.1:1/first.html", kNow - 30 },
        { "http://127.0.0.1:1/second.html", kNow }, { "http://127.0.0.1:1/later.html", kNow + 1 } });
    // A reference to the root's children, which grow as the timer opens sites.
    std::vector<TreeItem*>& sites = tree().root()->children;
    bool firstDoneBeforeSecond = true;
    int ticksOpeningTwo = 0;
    size_t seen = 0;
    // Runs after the window's own check on each tick.
    QObject::connect(&schedule().timer(), &QTimer::timeout, m_window.get(), [&] {
        // A tick that added more than one site would mean two were opened together.
        if (sites.size() > seen + 1)
            ++ticksOpeningTwo;
        // When the second site appears, the first must already have failed.
        if (sites.size() == 2 && seen == 1)
            firstDoneBeforeSecond = sites[0]->page->state == WebPage::kError;
        seen = sites.size();
    });
    schedule().timer().start(1);
    // Waits up to 60 seconds for both sites and for the window to stop being busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sites.size() == 2 && !m_window->busy(); }, 60000));
    schedule().timer().stop();
    EXPECT_EQ(ticksOpeningTwo, 0);
    EXPECT_TRUE(firstDoneBeforeSecond);
    Str first;
    sites[0]->page->url.getURLString(first, 1);
    EXPECT_STREQ(static_cast<const char*>(first), "http://127.0.0.1:1/first.html");
    EXPECT_EQ(sites[1]->page->state, WebPage::kError);
    // Opened sites leave the schedule, and the file holds the same single entry as memory.
    EXPECT_EQ(
        schedule().sites().entries(), (std::vector<Entry> { { "http://127.0.0.1:1/later.html", kNow + 1 } }));
    Registry stored(m_app->store().file());
    EXPECT_EQ(ScheduleStore::load(stored), schedule().sites().entries());
}
