// The windows of printing on their own: Print what, Page Setup and the
// "Printing..." window.
#include "gui/printing/PageSetupDialog.h"
#include "gui/printing/PrintWhatDialog.h"
#include "gui/printing/PrintingWindow.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(PrintWhatDialogTest, TheAddressBoxIsEnabledForTheTreeOnly)
{
    // offered(false) is the main window's set of three kinds; the dialog opens on the tree with
    // addresses.
    PrintWhatDialog dialog(PrintRequest::offered(false), PrintRequest { PrintKind::kEntireTree, true });
    EXPECT_EQ(dialog.findChildren<QRadioButton*>().size(), 3);
    EXPECT_TRUE(dialog.addressBox()->isEnabled());
    for (PrintKind kind : { PrintKind::kPageContents, PrintKind::kPageSource }) {
        dialog.choose(kind);
        EXPECT_FALSE(dialog.addressBox()->isEnabled());
        EXPECT_EQ(dialog.request().kind, kind);
    }
    // Radio button 2 is the tree's. Going back to it after the other kinds enables the box again,
    // and withAddresses is still set.
    dialog.findChildren<QRadioButton*>().at(2)->click();
    EXPECT_TRUE(dialog.addressBox()->isEnabled());
    EXPECT_EQ(dialog.request().kind, PrintKind::kEntireTree);
    EXPECT_TRUE(dialog.request().withAddresses);
}

TEST(PrintWhatDialogTest, TheFindWindowOffersItsResultsOnly)
{
    const PrintRequest kept { PrintKind::kEntireTree, true };
    // The kept tree request is not among the Find window's offers, so offeredOrFirst falls back to
    // the first offered kind, Find Results.
    PrintWhatDialog dialog(PrintRequest::offered(true), kept.offeredOrFirst(true));
    ASSERT_EQ(dialog.findChildren<QRadioButton*>().size(), 1);
    EXPECT_EQ(dialog.findChildren<QRadioButton*>()[0]->text(), "Find Results");
    EXPECT_EQ(dialog.request().kind, PrintKind::kFindResults);
    EXPECT_FALSE(dialog.addressBox()->isEnabled());
}

TEST(PageSetupDialogTest, MarginsThatLeaveNoRoomAreRefusedWithAMessage)
{
    ScriptedDialogs messages;
    // Letter paper: 8.5 by 11 inches.
    PageSetupDialog dialog(PageMargins {}, 8500, 11000, messages);
    EXPECT_EQ(dialog.margins(), PageMargins {});
    dialog.marginBox(1)->setValue(5.0);
    // The boxes take inches: 5.0 and 4.6 add up to 9.6 of the page's 11 inches, which the dialog
    // refuses.
    dialog.marginBox(3)->setValue(4.6);
    dialog.accept();
    // A refused accept leaves the dialog open with result Rejected and reports through the
    // messages object.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
        "The margins leave no room on the page for a line of text. Make them smaller.");

    dialog.marginBox(3)->setValue(4.25);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 5.0 and 4.25 inches are stored as 5000 and 4250; the first and third margins keep their
    // default of 500.
    EXPECT_EQ(dialog.margins(), (PageMargins { 500, 5000, 500, 4250 }));
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST(PrintingWindowTest, CancelMarksTheJobCancelled)
{
    PrintingWindow window("Trellisway WebTree");
    window.show();
    // Page 2 of 7 is shown before Cancel, so cancelling happens in the middle of a job.
    window.showPage(2, 7);
    EXPECT_FALSE(window.cancelled());
    window.cancelButton()->click();
    EXPECT_TRUE(window.cancelled());
    // Cancel both marks the job cancelled and hides the window.
    EXPECT_FALSE(window.isVisible());
}

} // namespace
