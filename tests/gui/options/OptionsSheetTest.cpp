/*
 * Tests the modal Options sheet that the main window's Options command opens. withSheet queues a
 * zero-delay timer before it dispatches the command, so the closure runs inside the sheet's modal
 * loop, works the sheet and cancels it if it is still open, letting dispatch return. Controls are
 * found by their exact label text or by their position among a page's spin boxes, so label wording
 * and widget order are fixed by these tests. Pressing Apply or Ok is checked for what reaches the
 * app settings, the explorer, the views' fonts and the store, and for refusals that show one
 * message and store nothing.
 */
#include "support/WindowFixture.h"

#include "core/pages/IssueSettings.h"
#include "gui/options/IssueThresholdsBox.h"
#include "gui/options/OptionsSheet.h"
#include "site/SiteExplorer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Returns the first child of type T whose text equals the label exactly, mnemonic ampersand
// included, or nullptr; callers use the result unchecked, so the label must match.
template <typename T> T* control(QWidget* page, const QString& text)
{
    for (T* candidate : page->findChildren<T*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class OptionsSheetTest : public WindowFixture {
protected:
    // Runs the Options command; `drive` works the modal sheet, which is
    // closed with Cancel afterwards if it is still open.
    void withSheet(const std::function<void(OptionsSheet&)>& drive)
    {
        bool opened = false;
        // The timer can only fire once an event loop runs, here the modal loop that dispatch
        // starts, so it must be queued before dispatch; if the modal widget is not an
        // OptionsSheet, drive never runs and opened stays false.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<OptionsSheet*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            opened = true;
            drive(*sheet);
            // Closing ends the modal loop so dispatch can return; a sheet already closed by Ok
            // inside drive is hidden and is left alone.
            if (sheet->isVisible())
                sheet->reject();
        });
        m_window->dispatch(kCmdOptions);
        EXPECT_TRUE(opened);
    }

    // The font of one of the main window's views: "siteTree", "linkList" or
    // "pageSource".
    QFont viewFont(const char* name) const
    {
        const QWidget* view = m_window->findChild<QWidget*>(name);
        return view ? view->font() : QFont();
    }

    static QWidget* page(OptionsSheet& sheet, int index)
    {
        sheet.tabs()->setCurrentIndex(index);
        return sheet.tabs()->widget(index);
    }
    static void press(OptionsSheet& sheet, QDialogButtonBox::StandardButton which)
    {
        sheet.buttons()->button(which)->click();
    }
};

TEST_F(OptionsSheetTest, AValueChangedOnEveryPageIsAppliedStoredAndHandedOver)
{
    // Non-default values are set first so that Reset All on page 4 and Default on page 5 can be
    // seen to clear them to empty.
    m_app->settings().treeFont = { "Serif", 14, 700, 0 };
    m_app->settings().defaultWebBrowser = "/bin/sh";
    QString sizeShownBeforeApply;
    int cacheSizeBeforeApply = 0;
    withSheet([&](OptionsSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Options");
        ASSERT_EQ(sheet.tabs()->count(), 7);
        EXPECT_EQ(sheet.tabs()->tabText(6), "Ratings");
        EXPECT_FALSE(sheet.buttons()->button(QDialogButtonBox::Apply)->isEnabled());
        control<QCheckBox>(page(sheet, 0), "&Play sound when exploration is complete")->setChecked(false);
        EXPECT_TRUE(sheet.buttons()->button(QDialogButtonBox::Apply)->isEnabled());

        QWidget* network = page(sheet, 1);
        // The network page's spin boxes are found by position: 0 is foreground agents, 1
        // background, 2 levels and 3 pages.
        network->findChildren<QSpinBox*>().at(0)->setValue(3);
        control<QCheckBox>(network, "Li&mit number of pages to:")->setChecked(true);
        network->findChildren<QSpinBox*>().at(3)->setValue(25);
        control<QCheckBox>(network, "Compare page addresses without letter &case")->setChecked(true);

        QWidget* cache = page(sheet, 2);
        auto* size = cache->findChild<QSpinBox*>();
        EXPECT_EQ(size->value(), 256);
        size->setValue(20);
        sizeShownBeforeApply = size->text();
        // Read before Apply: the box shows 20 MB while the setting still holds the stored 256.
        cacheSizeBeforeApply = m_app->settings().cacheSize;

        QCheckBox* robots = control<QCheckBox>(page(sheet, 3), "Obey SRE standards for browsing websites");
        EXPECT_TRUE(robots->isEnabled());
        robots->setChecked(true);
        control<QCheckBox>(page(sheet, 3), "&Keep connections open")->setChecked(false);

        control<QPushButton>(page(sheet, 4), "&Reset All")->click();

        QWidget* browser = page(sheet, 5);
        QPushButton* useDefault = control<QPushButton>(browser, "&Default");
        EXPECT_FALSE(useDefault->isEnabled()); // until a row is selected
        browser->findChild<QTreeWidget*>()->topLevelItem(0)->setSelected(true);
        useDefault->click();

        press(sheet, QDialogButtonBox::Apply);
        // Apply leaves the sheet open; the Cancel that withSheet then sends does not undo what
        // Apply stored, as the checks below show.
        EXPECT_TRUE(sheet.isVisible());
    });
    EXPECT_EQ(sizeShownBeforeApply, "20 MB");
    EXPECT_EQ(cacheSizeBeforeApply, 256); // the box alone changes nothing
    // The message is streamed only on failure, that is only when the list is not empty, so
    // messages[0] exists whenever it is read.
    ASSERT_TRUE(m_dialogs.messages.empty()) << m_dialogs.messages[0].text;
    const GlobalSettings& s = m_app->settings();
    EXPECT_EQ(s.doneBeep, 0);
    EXPECT_EQ(s.numFGAgents, 3);
    EXPECT_EQ(s.limitPages, 1);
    EXPECT_EQ(s.numPages, 25);
    EXPECT_EQ(s.cacheSize, 20);
    EXPECT_EQ(s.obeyRobots, 1);
    EXPECT_EQ(s.reuseConnections, 0);
    EXPECT_EQ(s.treeFont.face, Str(""));
    EXPECT_EQ(s.defaultWebBrowser, Str(""));
    // The explorer gets the values too: maxPages 25 comes from the page-limit check box together
    // with spin box 3.
    EXPECT_EQ(m_app->explorer().obeyRobots, 1);
    EXPECT_EQ(m_app->explorer().maxPages, 25);
    EXPECT_EQ(m_app->explorer().ignorePathCase(), 1);
    // Reset All cleared the fonts, and with no source font chosen the view falls back to the
    // fixed-width font rather than the default one.
    EXPECT_EQ(viewFont("pageSource"), QFontDatabase::systemFont(QFontDatabase::FixedFont))
        << "without a chosen font the source keeps the fixed-width one";
    // Reloading from the store shows the values were written out, not only held in memory.
    GlobalSettings stored;
    ASSERT_TRUE(Settings::loadGlobal(m_app->store(), stored));
    EXPECT_EQ(stored.numFGAgents, 3);
    EXPECT_EQ(stored.obeyRobots, 1);
    EXPECT_EQ(stored.ignorePathCase, 1);
}

TEST_F(OptionsSheetTest, ARefusedValueKeepsTheSheetOpenOnItsPage)
{
    bool stillOpen = false;
    int pageShown = -1;
    withSheet([&](OptionsSheet& sheet) {
        QWidget* advanced = page(sheet, 3);
        control<QCheckBox>(advanced, "Use &HTTP proxy server to access the Internet")->setChecked(true);
        QList<QLineEdit*> fields = advanced->findChildren<QLineEdit*>();
        fields.at(0)->setText("proxy.example");
        fields.at(1)->setText("0");
        // Leaving the proxy page before Ok shows that a refusal brings back the page that holds
        // the bad value, here port 0, outside 1 to 65535.
        page(sheet, 0);
        press(sheet, QDialogButtonBox::Ok);
        stillOpen = sheet.isVisible();
        pageShown = sheet.tabs()->currentIndex();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(pageShown, 3);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text, "The proxy port must be a whole number from 1 to 65535.");
    // Nothing from the refused Ok is kept, not even the proxy check box.
    EXPECT_EQ(m_app->settings().useProxy, 0);
}

// The Issues thresholds on the General page are kept for the Issues panel
// and the command line; one out of range is refused naming its field.
TEST_F(OptionsSheetTest, IssueThresholdsAreStoredOrRefusedNamingTheField)
{
    // Each call opens a fresh sheet, clears one threshold box by index, types the keys and presses
    // Ok, so a value from an earlier call reaches the next sheet only through the store.
    auto typeInto = [this](int box, const char* typed) {
        withSheet([&](OptionsSheet& sheet) {
            auto* group = page(sheet, 0)->findChild<IssueThresholdsBox*>();
            ASSERT_NE(group, nullptr);
            QSpinBox* field = group->findChildren<QSpinBox*>().at(box);
            field->clear();
            QTest::keyClicks(field, typed);
            press(sheet, QDialogButtonBox::Ok);
        });
    };
    typeInto(0, "400"); // slower than, ms
    typeInto(1, "2048"); // larger than, KB
    EXPECT_TRUE(m_dialogs.messages.empty());
    IssueThresholds stored = IssueSettings::load(m_app->store());
    EXPECT_EQ(stored.slowMs, 400);
    // Typed in KB and stored in bytes: 2048 × 1024 = 2,097,152.
    EXPECT_EQ(stored.largeBytes, 2048 * 1024);
    EXPECT_EQ(stored.deepLinks, 5);

    typeInto(2, "5000"); // deeper than, links
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_NE(m_dialogs.messages[0].text.find("from 0 to 1000"), std::string::npos)
        << m_dialogs.messages[0].text;
    // The refused 5000 is outside 0 to 1000, and the stored 5 stays in place.
    EXPECT_EQ(IssueSettings::load(m_app->store()).deepLinks, 5);
}

// The size box keeps a typed number as typed; Apply names the range.
TEST_F(OptionsSheetTest, ACacheSizeBeyondTheRangeIsRefusedNamingIt)
{
    QString shown;
    withSheet([&](OptionsSheet& sheet) {
        auto* size = page(sheet, 2)->findChild<QSpinBox*>();
        size->clear();
        QTest::keyClicks(size, "3000");
        // cleanText still reads 3000, above the 2,047 maximum: the box does not clamp typed text,
        // and the refusal comes on Apply.
        shown = size->cleanText();
        press(sheet, QDialogButtonBox::Apply);
    });
    EXPECT_EQ(shown, "3000");
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text, "The cache size must be from 5 to 2,047 MB.");
    EXPECT_EQ(m_app->settings().cacheSize, 256);
}

// The number boxes keep what is typed, focus leaving them included; a value
// out of range is refused on Apply with a message naming the range, and the
// arrows stay within the range.
TEST_F(OptionsSheetTest, TypedNumbersStayAsTypedAndAreCheckedOnApply)
{
    // One refused value per spin box on the network page; boxes 2 and 3 are enabled only through
    // their check boxes.
    struct Case {
        int box; // foreground, background, levels, pages
        const char* check; // the check box that enables it, if any
        const char* typed;
        const char* message;
    } cases[] = {
        { 0, nullptr, "20", "The number of foreground agents must be a whole number from 0 to 9." },
        { 2, "Limit &number of levels to:", "999",
            "The number of levels must be a whole number from 1 to 9." },
        { 3, "Li&mit number of pages to:", "0",
            "The number of pages must be a whole number from 1 to 9999." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_dialogs.messages.clear();
        QString shown;
        withSheet([&](OptionsSheet& sheet) {
            QWidget* network = page(sheet, 1);
            if (c.check)
                control<QCheckBox>(network, c.check)->setChecked(true);
            QSpinBox* box = network->findChildren<QSpinBox*>().at(c.box);
            box->setFocus();
            // Selecting all makes the typed keys replace the old value instead of adding to it.
            box->selectAll();
            QTest::keyClicks(box, c.typed);
            // Moving focus away ends the edit; focus goes to box 1 for the foreground box and to
            // box 0 for the others, so it always leaves the box under test.
            network->findChildren<QSpinBox*>().at(c.box == 0 ? 1 : 0)->setFocus(); // editing finished
            press(sheet, QDialogButtonBox::Apply);
            shown = box->cleanText();
        });
        EXPECT_EQ(shown, c.typed);
        ASSERT_EQ(m_dialogs.messages.size(), 1u);
        EXPECT_EQ(m_dialogs.messages[0].text, c.message);
    }
    // After three refused Applies the settings keep their earlier values, the levels check box
    // included.
    EXPECT_EQ(m_app->settings().numFGAgents, 1);
    EXPECT_EQ(m_app->settings().limitLevels, 0);

    withSheet([&](OptionsSheet& sheet) {
        QSpinBox* foreground = page(sheet, 1)->findChildren<QSpinBox*>().at(0);
        foreground->setValue(9);
        // One step up from 9 stays at 9, the top of the foreground range.
        foreground->stepBy(1);
        EXPECT_EQ(foreground->value(), 9) << "the arrows stop at the top";
    });
}

TEST_F(OptionsSheetTest, OpensOnThePageActiveWhenItClosed)
{
    withSheet([&](OptionsSheet& sheet) {
        page(sheet, 2);
        press(sheet, QDialogButtonBox::Ok);
    });
    int opensOn = -1;
    withSheet([&](OptionsSheet& sheet) { opensOn = sheet.tabs()->currentIndex(); });
    EXPECT_EQ(opensOn, 2);
}

// Fonts chosen in an earlier run are the views' fonts from the start.
TEST_F(OptionsSheetTest, ChosenFontsAreUsedWhenTheWindowOpens)
{
    // The old window is removed first so that the fonts set here are read by the new window as it
    // is built.
    m_window->close();
    m_window.reset();
    m_app->settings().treeFont = { "Serif", 17, 700, 0 };
    m_app->settings().listFont = { "Sans", 13, 400, 1 };
    m_window = std::make_unique<MainWindow>(*m_app, m_dialogs);
    const QFont tree = viewFont("siteTree");
    EXPECT_EQ(tree.family(), "Serif");
    EXPECT_EQ(tree.pixelSize(), 17);
    // The stored size 17 becomes a pixel size, weight 700 is read as bold, and a fourth field of 1
    // makes the list font italic.
    EXPECT_EQ(tree.weight(), QFont::Bold);
    const QFont list = viewFont("linkList");
    EXPECT_EQ(list.pixelSize(), 13);
    EXPECT_TRUE(list.italic());
    EXPECT_EQ(viewFont("pageSource"), QFontDatabase::systemFont(QFontDatabase::FixedFont));
}
