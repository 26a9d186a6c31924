// The find results printout copied out of a Find window's result list.
#include "core/find/FindResultPrintRows.h"

#include "core/find/FindResultModel.h"
#include "printing/Printouts.h"
#include "site/WebLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every result is found on the same page, so only name, type and address vary between rows.
std::unique_ptr<WebLink> result(int type, const char* address, const char* name)
{
    URL url;
    url.setURL(Str(address));
    return std::make_unique<WebLink>(type, url, Str(name), Str("http://fixture.test/"));
}

// The printout keeps the list's row order and takes the type text from the list's type column. A
// control byte in a name is not printed raw.
TEST(FindResultPrintRowsTest, RowsInTheListsOrderWithNameTypeAndAddress)
{
    FindResultModel results;
    std::vector<std::unique_ptr<WebLink>> batch;
    batch.push_back(result(WebLink::kAnchor, "http://b.example/2.html#part", "Beta\x07"));
    batch.push_back(result(WebLink::kImage, "http://c.example/logo.gif", "Alpha"));
    results.append(batch);

    Printout printout = Printouts::findResults(FindResultPrintRows(results));
    EXPECT_EQ(printout.documentName, "Trellisway Link Summary");
    EXPECT_EQ(printout.subtitle, "Find Results");
    EXPECT_EQ(printout.shape, Printout::Shape::kRows);
    ASSERT_EQ(printout.items.size(), 2u);
    EXPECT_EQ(printout.items[0].text, "Beta\xEF\xBF\xBD");
    EXPECT_EQ(printout.items[0].type, results.text(0, FindResultList::kType));
    EXPECT_EQ(printout.items[0].address, "http://b.example/2.html#part");
    EXPECT_EQ(printout.items[1].text, "Alpha");
    EXPECT_EQ(printout.items[1].type, results.text(1, FindResultList::kType));
    EXPECT_EQ(printout.items[1].address, "http://c.example/logo.gif");
    EXPECT_NE(printout.items[0].type, printout.items[1].type);
}

} // namespace
