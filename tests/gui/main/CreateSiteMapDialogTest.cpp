// Create Site Map: mnemonics that work, a dialog that stays usable after its
// messages, and a question before a file is replaced.
#include "gui/main/CreateSiteMapDialog.h"

#include "support/TempDir.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a new dialog, shown at construction, whose initial request points at its own
// temporary folder.
class CreateSiteMapDialogTest : public ::testing::Test {
protected:
    CreateSiteMapDialogTest()
    {
        SiteMapRequest initial;
        initial.folder = m_folder.path();
        m_dialog = std::make_unique<CreateSiteMapDialog>(initial);
        m_dialog->show();
    }

    void clickCreate()
    {
        // Clicks each push button captioned "&Create", with the mnemonic included in the match.
        for (QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
            if (button->text() == "&Create")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // The message the dialog shows now, answered with `button`; its text.
    std::string answer(QMessageBox::StandardButton button)
    {
        // Closes the message box with `button` through done(), then processes events with qWait(0)
        // so the dialog reacts to the answer. It returns "(no message)" when no box is open.
        auto* box = m_dialog->findChild<QMessageBox*>();
        if (!box)
            return "(no message)";
        const std::string text = box->text().toStdString();
        box->done(button);
        QTest::qWait(0);
        return text;
    }

    TempDir m_folder { "tw-map-dialog" };
    std::unique_ptr<CreateSiteMapDialog> m_dialog;
};

TEST_F(CreateSiteMapDialogTest, EveryMnemonicLeadsToItsField)
{
    for (QLabel* label : m_dialog->findChildren<QLabel*>()) {
        if (label->text().contains('&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString() << " would show its '&'";
        }
    }
}

TEST_F(CreateSiteMapDialogTest, AnEmptyNameIsRefusedAndTheDialogKeepsWorking)
{
    clickCreate();
    // An empty name is refused with a message; after Ok the dialog is still open and not accepted.
    EXPECT_EQ(answer(QMessageBox::Ok), "You must enter a filename");
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);

    QTest::keyClicks(m_dialog->fileNameField(), "club");
    clickCreate();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // A bare name gets ".web" and lands in the initial folder: "club" becomes club.web there.
    EXPECT_EQ(m_dialog->request().mapPath(), m_folder.file("club.web"));
}

// The dialog shows the folder a bare name goes to.
TEST_F(CreateSiteMapDialogTest, ShowsTheFolderABareNameGoesTo)
{
    auto* folder = m_dialog->findChild<QLabel*>("folder");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text().toStdString(), "In the folder " + m_folder.path());
    // Plain text, so a folder path is never read as markup.
    EXPECT_EQ(folder->textFormat(), Qt::PlainText);
}

TEST_F(CreateSiteMapDialogTest, ReplacingAFileIsAskedFirst)
{
    ASSERT_TRUE(m_folder.write("club.web", "an older map"));
    m_dialog->fileNameField()->setText("club");
    clickCreate();
    // No keeps the dialog open with nothing accepted. A second Create asks again, and Yes accepts.
    EXPECT_EQ(answer(QMessageBox::No),
        "A file named \"club.web\" already exists in \"" + m_folder.path()
            + "\". Do you want to replace it?");
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);

    clickCreate();
    answer(QMessageBox::Yes);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

} // namespace
