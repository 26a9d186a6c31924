// The link summary printout copied out of the link list model.
#include "core/tree/LinkListPrintRows.h"

#include "core/tree/LinkListModel.h"
#include "foundation/DisplayText.h"
#include "printing/Printouts.h"
#include "support/LinkPageFixture.h"

#include <gtest/gtest.h>

namespace {

class PagePrintoutTest : public CachedLinkPageTest { };

TEST_F(PagePrintoutTest, LinkSummaryRowsAndSubtitleAreTheListsWithControlsReplaced)
{
    WebPage page(parseUrl("http://fixture.test/list.html"));
    // The control byte in this text must come back replaced in the subtitle, the printable rest
    // kept and the page's address added in brackets.
    page.text = "Links\x1b[31m here";
    addLinks(page, { { 10, "http://fixture.test/one.html", "One\tlink" }, { 20, "pic.gif", "Picture" } });
    LinkListModel list;
    list.showPage(&page);
    Printout printout = Printouts::linkSummary(LinkListPrintRows(list), page);
    EXPECT_EQ(printout.documentName, "Trellisway Link Summary");
    EXPECT_EQ(printout.subtitle, "Links\xEF\xBF\xBD[31m here [http://fixture.test/list.html]");
    ASSERT_EQ(printout.items.size(), 2u);
    EXPECT_EQ(printout.shape, Printout::Shape::kRows);
    for (int row = 0; row < 2; ++row) {
        // Each row's text is the list's first column cleaned as display text with breaks made
        // spaces; type and address are the second and third columns unchanged.
        EXPECT_EQ(printout.items[row].text,
            DisplayText::clean(list.text(row, 0).c_str(), DisplayText::Breaks::Space));
        EXPECT_EQ(printout.items[row].type, list.text(row, 1));
        EXPECT_EQ(printout.items[row].address, list.text(row, 2));
    }
}

} // namespace
