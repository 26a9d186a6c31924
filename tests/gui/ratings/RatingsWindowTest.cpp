// Content ratings in the window: a crawl of labelled pages marks the
// violating ones in the tree and the link list and opening one asks for the
// supervisor password; the Ratings page's boxes pass the password gate; the
// configuration sheet's slider shows the label of its level.
#include "core/ratings/ScriptedPrompts.h"
#include "support/WindowFixture.h"

#include "support/LabelledSite.h"

#include "core/tree/LinkListModel.h"
#include "gui/ratings/RatingConfigSheet.h"
#include "gui/ratings/RatingsPage.h"
#include "gui/ratings/RatingsPasswordDialog.h"
#include "platform/Registry.h"
#include "ratings/RatingsSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <iterator>

namespace {

const char* const kPassword = "Hedgehog 7";

// Answers the next modal dialog once it is shown: the password prompt with
// `password` (empty: Cancel), and any message box after it with OK.
void answerPasswordPrompt(const QString& password)
{
    QTimer::singleShot(0, [password] {
        auto* prompt = qobject_cast<RatingsPasswordDialog*>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        if (password.isEmpty()) {
            prompt->reject();
            return;
        }
        prompt->field()->setText(password);
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        prompt->accept();
    });
}

class RatingsWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(LabelledSite::write(m_nginx));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        WindowFixture::SetUp();
        // Ratings on, marking and blocking with override, Conflict up to 1.
        closeWindow();
        {
            Registry store(m_home.file("trellisway.conf"));
            RatingsSettings ratings;
            ratings.iterations = 1000;
            ratings.load(store);
            ratings.switches = { true, true, false, true, true };
            ratings.limits.categoryNamed("Conflict")->level = 1;
            std::string password = kPassword;
            ASSERT_EQ(ratings.setPassword(store, password), 0);
            ASSERT_EQ(ratings.saveSwitches(store), 0);
            ASSERT_EQ(ratings.saveLimits(store), 0);
        }
        makeWindow();
    }

    TreeItem* itemNamed(const std::string& title)
    {
        for (TreeItem* item : subtreeInPreOrder(tree().root()))
            if (static_cast<const char*>(tree().itemText(item)) == title)
                return item;
        return nullptr;
    }

    NginxServer m_nginx;
};

TEST_F(RatingsWindowTest, CrawlMarksViolatingPagesAndOpeningOneAsksForThePassword)
{
    openSite(m_nginx.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());
    const std::pair<const char*, int> expected[] = {
        { "Labelled index", SiteTreeModel::kImageDone },
        { "Calm page", SiteTreeModel::kImageDone },
        { "Rough page", SiteTreeModel::kImageViolating },
        { "Long page", SiteTreeModel::kImageViolating },
        { "Foreign page", SiteTreeModel::kImageDone },
        { "Plain page", SiteTreeModel::kImageDone },
    };
    for (const auto& [title, image] : expected) {
        TreeItem* item = itemNamed(title);
        ASSERT_NE(item, nullptr) << title << "\n" << treeText();
        EXPECT_EQ(tree().itemImage(item), image) << title;
    }

    // The index's link list marks the rows that lead to violating pages.
    tree().select(itemNamed("Labelled index"));
    const LinkListModel& links = m_window->shownLinks();
    std::vector<std::string> marked;
    for (int row = 0; row < links.rowCount(); ++row)
        if (links.row(row).violating)
            marked.push_back(links.text(row, LinkListModel::kNameColumn));
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<std::string> { "long", "rough" }));

    // Opening a violating page asks for the password: Cancel and a wrong one
    // keep it closed, the right one opens it. Other pages open at once.
    tree().select(itemNamed("Rough page"));
    for (const QString& entry : { QString(), QString("hedgehog 7") }) {
        answerPasswordPrompt(entry);
        m_window->dispatch(kCmdOpenInBrowser);
        EXPECT_TRUE(m_dialogs.launched.empty());
    }
    answerPasswordPrompt(kPassword);
    m_window->dispatch(kCmdOpenInBrowser);
    ASSERT_EQ(m_dialogs.launched.size(), 1u);
    EXPECT_EQ(m_dialogs.launched[0].address, m_nginx.url("/rough.html"));
    tree().select(itemNamed("Calm page"));
    m_window->dispatch(kCmdOpenInBrowser);
    EXPECT_EQ(m_dialogs.launched.size(), 2u);

    // The settings file holds no form of the password.
    std::ifstream in(m_home.file("trellisway.conf"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    Str encoded(kPassword);
    encoded.encode64();
    EXPECT_EQ(text.find(kPassword), std::string::npos);
    EXPECT_EQ(text.find(static_cast<const char*>(encoded)), std::string::npos);
}

class RatingsPageTest : public WindowFixture { };

TEST_F(RatingsPageTest, BoxesPassThePasswordGate)
{
    ScriptedPrompts prompts;
    RatingsPage page(*m_app, prompts);
    QCheckBox* enable = page.box(RatingsPageForm::kEnable);
    QCheckBox* block = page.box(RatingsPageForm::kBlock);
    QCheckBox* mark = page.box(RatingsPageForm::kMark);
    EXPECT_EQ(page.systemLine()->text(), "Brambledon Family Ratings");
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_FALSE(block->isEnabled()); // enforcement follows the enable box

    // No password yet: enabling asks for a new one; Cancel leaves the box.
    enable->click();
    EXPECT_FALSE(enable->isChecked());
    EXPECT_EQ(prompts.newPasswordDialogs, 1);
    prompts.newPasswords = { { "pw", "pw" } };
    int changes = 0;
    QObject::connect(&page, &RatingsPage::changed, [&changes] { ++changes; });
    enable->click();
    EXPECT_TRUE(enable->isChecked());
    EXPECT_TRUE(block->isEnabled());
    EXPECT_EQ(changes, 1);

    // Marking needs no password; blocking does, but it was given in this
    // visit of the page.
    mark->click();
    EXPECT_TRUE(mark->isChecked());
    block->click();
    EXPECT_TRUE(block->isChecked());
    EXPECT_TRUE(prompts.asked.empty());

    EXPECT_FALSE(m_app->ratings().switches.ratingsOn);
    EXPECT_TRUE(page.apply());
    EXPECT_TRUE(m_app->ratings().switches.ratingsOn);
    EXPECT_TRUE(m_app->ratings().switches.blockViolated);
    EXPECT_TRUE(RatingsSnapshot::current()->switches.markPages);
}

TEST_F(RatingsPageTest, ConfigurationSheetSliderAndDescription)
{
    ScriptedPrompts prompts;
    RatingGate gate(m_app->ratings(), m_app->store(), prompts);
    RatingConfigSheet sheet(*m_app, gate);
    QTreeWidget* tree = sheet.classification();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Brambledon Family Ratings");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    // The root shows the system's description and no slider.
    EXPECT_TRUE(sheet.slider()->isHidden());
    EXPECT_TRUE(sheet.description()->text().startsWith("A small rating system"));

    sheet.selectCategory(3); // "Grown-up topics", 0 to 2
    EXPECT_FALSE(sheet.slider()->isHidden());
    EXPECT_EQ(sheet.slider()->minimum(), 0);
    EXPECT_EQ(sheet.slider()->maximum(), 2);
    EXPECT_EQ(sheet.slider()->value(), 0);
    EXPECT_EQ(sheet.labelName()->text(), "None");
    sheet.slider()->setValue(2);
    EXPECT_EQ(sheet.labelName()->text(), "Central");
    EXPECT_EQ(sheet.description()->text(), "Such topics are what the page is about.");
    EXPECT_TRUE(sheet.buttons()->button(QDialogButtonBox::Apply)->isEnabled());
    EXPECT_EQ(m_app->ratings().limits.categoryNamed("Grown-up topics")->level, 0);
    sheet.buttons()->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(m_app->ratings().limits.categoryNamed("Grown-up topics")->level, 2);
    EXPECT_EQ(RatingsSnapshot::current()->limits.categoryNamed("Grown-up topics")->level, 2);
}

} // namespace
