// The Find window's result list without a display: batches, sorting, view
// modes, the context menu by kind, and the targets of Open and Jump.
#include "core/find/FindResultModel.h"

#include "core/find/FindCommands.h"
#include "site/WebLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Batch = std::vector<std::unique_ptr<WebLink>>;

// Resolves the address against a fixed base URL. The found-on page is empty unless one is given.
std::unique_ptr<WebLink> result(int type, const char* address, const char* name, const char* foundOn = "")
{
    URL base;
    base.setURL(Str("http://fixture.test/"));
    URL url;
    url.setURL(base, Str(address));
    return std::make_unique<WebLink>(type, url, Str(name), Str(foundOn));
}

// Reads the name column in the rows' current display order, which reflects the last sort.
std::vector<std::string> names(const FindResultModel& model)
{
    std::vector<std::string> out;
    for (int i = 0; i < model.count(); ++i)
        out.push_back(model.text(i, FindResultList::kName));
    return out;
}

// append takes ownership of the batch's links, leaves the batch empty and returns the index of the
// batch's first row: 0, then 2 after two rows.
FindResultModel threeResults()
{
    FindResultModel model;
    Batch first;
    first.push_back(result(WebLink::kAnchor, "http://b.example/2.html", "Beta"));
    first.push_back(result(WebLink::kImage, "http://c.example/logo.gif", "Alpha", "http://c.example/"));
    EXPECT_EQ(model.append(first), 0);
    EXPECT_TRUE(first.empty());
    Batch second;
    second.push_back(result(WebLink::kAnchor, "http://a.example/3.html#x", "Gamma"));
    EXPECT_EQ(model.append(second), 2);
    return model;
}

TEST(FindResultModelTest, BatchesAppendUnsortedInTheOrderFound)
{
    FindResultModel model = threeResults();
    EXPECT_EQ(names(model), (std::vector<std::string> { "Beta", "Alpha", "Gamma" }));
    EXPECT_EQ(model.text(2, FindResultList::kUrl), "http://a.example/3.html#x");
    // Until a sort is asked for, no column is the sort column (-1).
    EXPECT_EQ(model.sortColumn(), -1);
}

// A header click on a new column sorts ascending, and a second click on the same column reverses
// it. An Arrange command on another column starts ascending, but on the current sort column it
// keeps the current direction (step 5). Only the sort column shows an indicator.
TEST(FindResultModelTest, SortSequences)
{
    struct Step {
        bool click; // a header click, else an Arrange command
        int columnOrCommand;
        std::vector<std::string> order;
        int indicatorColumn;
        FindResultList::Indicator indicator;
    };
    using I = FindResultList::Indicator;
    const Step steps[] = {
        { true, FindResultList::kUrl, { "Gamma", "Beta", "Alpha" }, FindResultList::kUrl, I::kAscending },
        { true, FindResultList::kUrl, { "Alpha", "Beta", "Gamma" }, FindResultList::kUrl, I::kDescending },
        { false, kFindByLink, { "Alpha", "Beta", "Gamma" }, FindResultList::kName, I::kAscending },
        { true, FindResultList::kName, { "Gamma", "Beta", "Alpha" }, FindResultList::kName, I::kDescending },
        { false, kFindByLink, { "Gamma", "Beta", "Alpha" }, FindResultList::kName, I::kDescending },
        // Rows of equal type keep their order.
        { false, kFindByType, { "Alpha", "Gamma", "Beta" }, FindResultList::kType, I::kAscending },
    };
    FindResultModel model = threeResults();
    for (const Step& step : steps) {
        if (step.click)
            model.clickColumn(step.columnOrCommand);
        else
            EXPECT_TRUE(model.arrange(step.columnOrCommand));
        EXPECT_EQ(names(model), step.order) << step.columnOrCommand;
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(model.indicator(column), column == step.indicatorColumn ? step.indicator : I::kBlank);
    }
    // kFindNow is not an Arrange command, so arrange refuses it.
    EXPECT_FALSE(model.arrange(kFindNow));
}

// No column is sorted after a search, so By Type starts with ascending.
TEST(FindResultModelTest, ByTypeRightAfterASearchSortsAscending)
{
    FindResultModel model = threeResults();
    model.arrange(kFindByType);
    EXPECT_EQ(model.indicator(FindResultList::kType), FindResultList::Indicator::kAscending);
}

TEST(FindResultModelTest, ViewModesFollowTheViewMenu)
{
    FindResultModel model;
    EXPECT_EQ(model.viewMode(), FindResultModel::kDetails);
    const std::pair<int, FindResultModel::ViewMode> modes[]
        = { { kFindLargeIcons, FindResultModel::kLargeIcons },
              { kFindSmallIcons, FindResultModel::kSmallIcons }, { kFindList, FindResultModel::kList },
              { kFindDetails, FindResultModel::kDetails } };
    // viewModeCommand is the inverse of setViewMode for each of the four modes.
    for (const auto& [command, mode] : modes) {
        EXPECT_TRUE(model.setViewMode(command));
        EXPECT_EQ(model.viewMode(), mode);
        EXPECT_EQ(FindResultModel::viewModeCommand(mode), command);
    }
    // A command outside the View menu is refused and leaves the mode as it was.
    EXPECT_FALSE(model.setViewMode(kFindByUrl));
    EXPECT_EQ(model.viewMode(), FindResultModel::kDetails);
}

// The first entry's label depends on the address scheme. The save entry says "image" for images
// and is enabled only for http anchors without a query and for http images. ftp, frames, query
// addresses, mail and news leave it disabled.
TEST(FindResultModelTest, ContextMenuByKindOfResult)
{
    struct Case {
        int type;
        const char* address;
        MenuEntry first;
        MenuEntry save; // command 0: no save entry
    };
    const Case cases[] = {
        { WebLink::kAnchor, "mailto:club@example.org", { kFindOpenResult, "Send &mail to...", true },
            { kFindSaveLink, "&Save link as...", false } },
        { WebLink::kAnchor, "news:rec.gardens", { kFindOpenResult, "Open &news reader...", true },
            { kFindSaveLink, "&Save link as...", false } },
        { WebLink::kAnchor, "http://example.org/a.html", { kFindOpenResult, "&Open in Browser", true },
            { kFindSaveLink, "&Save link as...", true } },
        { WebLink::kImage, "http://example.org/a.gif", { kFindOpenResult, "&Open in Browser", true },
            { kFindSaveLink, "&Save image as...", true } },
        { WebLink::kAnchor, "ftp://example.org/f.zip", { kFindOpenResult, "&Open in Browser", true },
            { kFindSaveLink, "&Save link as...", false } },
        { WebLink::kFrame, "http://example.org/f.html", { kFindOpenResult, "&Open in Browser", true },
            { kFindSaveLink, "&Save link as...", false } },
        { WebLink::kAnchor, "http://example.org/cgi-bin/q.cgi?a=1",
            { kFindOpenResult, "&Open in Browser", true }, { kFindSaveLink, "&Save link as...", false } },
    };
    for (const Case& c : cases) {
        FindResultModel model;
        Batch batch;
        batch.push_back(result(c.type, c.address, "name"));
        model.append(batch);
        const MenuEntries menu = model.contextMenu(0);
        ASSERT_GE(menu.size(), 4u) << c.address;
        EXPECT_EQ(menu[0], c.first) << c.address;
        EXPECT_TRUE(menu[1].isSeparator());
        EXPECT_EQ(menu[2], (MenuEntry { kFindJump, "&Jump to original", true }));
        EXPECT_EQ(menu[3], (MenuEntry { kFindCopyResultPath, "&Copy link path", true }));
        ASSERT_EQ(menu.size(), 5u) << c.address;
        EXPECT_EQ(menu[4], c.save) << c.address;
    }
    FindResultModel empty;
    // Asking for a row that does not exist gives an empty menu rather than failing.
    EXPECT_TRUE(empty.contextMenu(0).empty());
}

// The image has a found-on page, so it gets two targets with that page second. The anchor has none
// and gets one target, and a row out of range gets none.
TEST(FindResultModelTest, JumpTriesTheResultThenThePageItWasFoundOn)
{
    FindResultModel model = threeResults();
    const std::vector<URL> image = model.jumpTargets(1);
    ASSERT_EQ(image.size(), 2u);
    Str text;
    image[1].getURLString(text, 1);
    EXPECT_STREQ(text, "http://c.example/");
    EXPECT_EQ(model.jumpTargets(0).size(), 1u);
    EXPECT_TRUE(model.jumpTargets(7).empty());
}

} // namespace
