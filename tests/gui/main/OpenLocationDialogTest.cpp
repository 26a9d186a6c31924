// Open Location: the recent address is selected so that typing replaces it,
// and OK with an address that cannot start a site says why while the dialog
// stays open for correcting it.
#include "gui/main/OpenLocationDialog.h"

#include "core/main/AddressCheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(OpenLocationDialogTest, TheRecentAddressIsSelectedSoTypingReplacesIt)
{
    // Two recent addresses are given; the first one is expected in the edit field, fully selected.
    OpenLocationDialog dialog({ Str("http://old.test/"), Str("http://older.test/") });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* edit = dialog.addressBox()->lineEdit();
    EXPECT_EQ(edit->selectedText(), "http://old.test/");
    // Typing over the selection replaces it, so address() holds only the typed text and nothing of
    // the old address.
    QTest::keyClicks(edit, "new.test");
    EXPECT_EQ(dialog.address(), "new.test");
}

// Each parameter is an address the dialog is expected to refuse, and the expected message is
// whatever AddressCheck::problem returns for it.
class OpenLocationRefusalTest : public ::testing::TestWithParam<const char*> { };

TEST_P(OpenLocationRefusalTest, OkSaysWhyAndKeepsTheDialogOpen)
{
    OpenLocationDialog dialog({});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.addressBox()->setEditText(GetParam());
    // accept() is called directly, so the refusal must leave a QMessageBox child behind while the
    // dialog stays shown and is not Accepted.
    dialog.accept();

    auto* box = dialog.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), AddressCheck::problem(GetParam()));
    // Plain text, so the markup in the last address appears literally in the message.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    box->accept();
    // Lets events queued by closing the box run before the selection is checked.
    QTest::qWait(0);
    EXPECT_EQ(dialog.addressBox()->lineEdit()->selectedText(), GetParam()) << "selected for correcting";
    dialog.addressBox()->setEditText("http://good.test/");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenLocationRefusalTest,
    ::testing::Values("ftp://files.test/", "http://", "http://two words.test/", "http://x.test/logo.png",
        "<b>mailto:me@x.test</b>"));

} // namespace
