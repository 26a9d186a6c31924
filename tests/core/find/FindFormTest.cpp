// The Find window's controls as plain values: defaults, enabling, the type
// and number box rules, and the conversion to and from the criteria.
#include "core/find/FindForm.h"

#include "find/FindCriteria.h"
#include "foundation/MemBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names are appended to the type list after the built-in types, and the second member of each
// pair reappears as the third member of that type's content row. With these two types the list has
// 15 entries and the content list has 11 rows.
const std::vector<FindForm::FileType> kFileTypes { { "GIF Image", 12 }, { "PDF Document", 14 } };

using Enabling = FindForm::Enabling;

TEST(FindFormTest, DefaultsAreTheStartingControls)
{
    FindForm form(kFileTypes);
    EXPECT_EQ(form.typeIndex, 0);
    EXPECT_EQ(form.typeText(), "All pages");
    // The built-in types fill indexes 0 to 12, so the two file types land at 13 and 14.
    ASSERT_EQ(form.typeList.size(), 15u);
    EXPECT_EQ(form.typeList[12], "ActiveX controls");
    EXPECT_EQ(form.typeList[13], "GIF Image");
    EXPECT_TRUE(form.text.empty());
    EXPECT_FALSE(form.inUrl);
    EXPECT_TRUE(form.inTitle);
    EXPECT_FALSE(form.inBody || form.wholeWord || form.matchCase || form.noDuplicates || form.allWords);
    EXPECT_EQ(form.limit, "All");
    // Each of the five comparison boxes starts out equal to a default Comparison.
    for (const FindForm::Comparison* box :
        { &form.size, &form.links, &form.children, &form.parents, &form.external })
        EXPECT_EQ(*box, FindForm::Comparison());
    ASSERT_EQ(form.content.size(), 11u);
    // State 2 is the "regardless" state (see the cycle test below), so no content row narrows a
    // fresh search.
    EXPECT_EQ(form.content[0], (FindForm::ContentRow { "FTP links", 2, 3 }));
    EXPECT_EQ(form.content[8], (FindForm::ContentRow { "ActiveX controls", 2, 11 }));
    EXPECT_EQ(form.content[10], (FindForm::ContentRow { "PDF Document", 2, 14 }));
    EXPECT_FALSE(form.rated || form.ratedYes || form.violate || form.violateYes);
    EXPECT_TRUE(form.referenceUrl.empty());
    // Enabling is compared as a whole, field by field, against the starting controls.
    EXPECT_EQ(form.enabling(), (Enabling { true, true, true, true, true, false, false }));
}

// The first flag goes off only when no place box is checked, and the last two follow the rated and
// violate boxes. Any link or file type turns off every flag but the first; type -1 behaves like a
// page type.
TEST(FindFormTest, EnablingFollowsTypePlacesAndRatingBoxes)
{
    struct Case {
        const char* what;
        int type;
        bool url, title, body, rated, violate;
        Enabling expected;
    };
    const Case cases[] = {
        { "title only", 0, false, true, false, false, false, { true, true, true, true, true, false, false } },
        { "no place", 0, false, false, false, false, false, { false, true, true, true, true, false, false } },
        { "body only", 1, false, false, true, false, false, { true, true, true, true, true, false, false } },
        { "rated box", 0, false, true, false, true, false, { true, true, true, true, true, true, false } },
        { "violate box", 0, false, true, false, false, true, { true, true, true, true, true, false, true } },
        { "link type", 5, false, true, false, true, true,
            { true, false, false, false, false, false, false } },
        { "link type no place", 2, false, false, false, false, false,
            { false, false, false, false, false, false, false } },
        { "url of links", 3, true, false, false, false, false,
            { true, false, false, false, false, false, false } },
        { "file type", 13, false, true, false, false, false,
            { true, false, false, false, false, false, false } },
        { "no selection", -1, false, true, false, false, false,
            { true, true, true, true, true, false, false } },
    };
    for (const Case& c : cases) {
        FindForm form(kFileTypes);
        form.chooseType(c.type);
        form.inUrl = c.url;
        form.inTitle = c.title;
        form.inBody = c.body;
        form.rated = c.rated;
        form.violate = c.violate;
        EXPECT_EQ(form.enabling(), c.expected) << c.what;
    }
}

// A link type switches the body box off, empties the reference address and puts every content row
// back to regardless. Going back to a page type re-enables the body box but leaves it unchecked.
TEST(FindFormTest, ChoosingALinkTypeClearsBodyReferenceAndContentButAPageTypeRestoresNothing)
{
    FindForm form(kFileTypes);
    form.inBody = true;
    form.referenceUrl = "http://example.org/";
    form.content[1].state = 1;
    form.chooseType(FindCriteria::kImages);
    EXPECT_FALSE(form.inBody);
    EXPECT_TRUE(form.referenceUrl.empty());
    EXPECT_EQ(form.content[1].state, 2);
    form.chooseType(FindCriteria::kAllPages);
    EXPECT_FALSE(form.inBody);
    EXPECT_TRUE(form.enabling().body);
}

// Each box starts at "10" with operator 3. A value whose leading number is zero or missing
// collapses to "All", which disables the operator and resets it to 0. A nonzero leading number
// keeps the typed text whole ("7kb", "-3") and keeps the operator.
TEST(FindFormTest, TypedNumbersKeepOnlyANonzeroLeadingNumber)
{
    struct Case {
        const char* typed;
        const char* shown;
        bool opEnabled;
    };
    const Case cases[] = {
        { "0", "All", false },
        { "25", "25", true },
        { "abc", "All", false },
        { "", "All", false },
        { "7kb", "7kb", true },
        { "-3", "-3", true },
        { "All", "All", false },
    };
    for (const Case& c : cases) {
        FindForm::Comparison box { "10", 3 };
        FindForm::setValue(box, c.typed);
        EXPECT_EQ(box.value, c.shown) << c.typed;
        EXPECT_EQ(box.operatorEnabled(), c.opEnabled) << c.typed;
        EXPECT_EQ(box.op, c.opEnabled ? 3 : 0) << c.typed;
        EXPECT_EQ(FindForm::typedValue(c.typed), c.shown) << c.typed;
    }
    // numberOf gives -1 for text that has no leading number and otherwise reads the leading
    // digits, so "7kb" gives 7.
    EXPECT_EQ(FindForm::numberOf("All"), -1);
    EXPECT_EQ(FindForm::numberOf(""), -1);
    EXPECT_EQ(FindForm::numberOf("7kb"), 7);
}

TEST(FindFormTest, ContentStatesCycleBackAfterThreeDoubleClicks)
{
    // From regardless (2), three steps pass through include and exclude and come back to 2.
    int state = 2;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        state = FindForm::nextState(state);
        texts.emplace_back(FindForm::stateText(state));
    }
    EXPECT_EQ(state, 2);
    EXPECT_EQ(texts,
        (std::vector<std::string> { "Include pages with this link type", "Exclude pages with this link type",
            "Show pages regardless of this link type" }));
    // The wizard shows its states with other words than the window does.
    EXPECT_STREQ(FindForm::wizardStateText(1), "Yes");
}

// Sets every control away from its default. "Invalid pages" is a page type, so the body box and
// the content rows stay in effect.
FindForm filledForm()
{
    FindForm form(kFileTypes);
    form.chooseType(FindCriteria::kInvalidPages);
    form.text = "\"garden club\" roses";
    form.inUrl = true;
    form.inBody = true;
    form.wholeWord = true;
    form.matchCase = true;
    form.noDuplicates = true;
    form.allWords = true;
    form.limit = "25";
    form.size = { "10", FindCriteria::kGreaterOrEqual };
    form.links = { "5", FindCriteria::kLess };
    form.children = { "1", FindCriteria::kNotEqual };
    form.parents = { "50", FindCriteria::kGreater };
    form.external = { "100", FindCriteria::kLessOrEqual };
    form.content[1].state = 1;
    form.content[10].state = 0;
    form.rated = true;
    form.violateYes = true;
    form.referenceUrl = "http://example.org/a.html";
    return form;
}

// The round trip runs readInto, then fillFrom on a fresh form, then readInto again. The two
// criteria are compared by their saved bytes, so any field lost on the way back makes the bytes
// differ.
TEST(FindFormTest, ControlsGiveTheCriteriaAndTheCriteriaGiveTheControlsBack)
{
    const FindForm form = filledForm();
    FindCriteria criteria;
    form.readInto(criteria);
    EXPECT_EQ(criteria.typeIndex, 1);
    EXPECT_STREQ(criteria.typeText, "Invalid pages");
    EXPECT_STREQ(criteria.text, "\"garden club\" roses");
    EXPECT_EQ(std::vector<int>({ criteria.inUrl, criteria.inTitle, criteria.inBody, criteria.wholeWord,
                  criteria.matchCase, criteria.noDuplicates, criteria.allWords }),
        std::vector<int>({ 1, 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(criteria.maxResults, 25);
    EXPECT_EQ(criteria.sizeValue, 10);
    EXPECT_EQ(criteria.sizeOp, FindCriteria::kGreaterOrEqual);
    EXPECT_EQ(criteria.linksValue, 5);
    EXPECT_EQ(criteria.childrenOp, FindCriteria::kNotEqual);
    EXPECT_EQ(criteria.parentsValue, 50);
    EXPECT_EQ(criteria.externalValue, 100);
    ASSERT_EQ(criteria.content.size(), 11u);
    EXPECT_STREQ(criteria.content[1].name, "Images");
    EXPECT_EQ(criteria.content[1].state, 1);
    EXPECT_EQ(criteria.content[10].state, 0);
    // Each of the four rating boxes is carried on its own. violateWanted is 1 although violate is
    // off, because the Yes box is kept regardless of its check box.
    EXPECT_EQ(std::vector<int>({ criteria.ratedCheck, criteria.ratedWanted, criteria.violateCheck,
                  criteria.violateWanted }),
        std::vector<int>({ 1, 0, 0, 1 }));
    EXPECT_STREQ(criteria.referenceUrl, "http://example.org/a.html");

    FindForm back(kFileTypes);
    back.fillFrom(criteria);
    FindCriteria again;
    back.readInto(again);
    MemBlock first;
    MemBlock second;
    criteria.writeFile(first);
    again.writeFile(second);
    EXPECT_EQ(std::string(first.getAddr(), first.len()), std::string(second.getAddr(), second.len()));
    EXPECT_EQ(back.size, form.size);
    EXPECT_EQ(back.content, form.content);
    EXPECT_EQ(back.limit, "25");
    EXPECT_EQ(back.text, form.text);
    EXPECT_TRUE(back.rated && !back.ratedYes && !back.violate && back.violateYes);
}

// "All" is written as -1 in the criteria, and reading -1 back overwrites a box holding "10" with
// the default Comparison.
TEST(FindFormTest, AllValuesGiveMinusOneAndMinusOneShowsAll)
{
    FindForm form(kFileTypes);
    FindCriteria criteria;
    form.readInto(criteria);
    EXPECT_EQ(criteria.maxResults, -1);
    EXPECT_EQ(criteria.sizeValue, -1);
    EXPECT_EQ(criteria.externalValue, -1);
    form.size = { "10", 2 };
    form.fillFrom(criteria);
    EXPECT_EQ(form.size, FindForm::Comparison());
    EXPECT_EQ(form.limit, "All");
}

// The saved index 13 would point at the GIF type here, so fillFrom finds the type by its text and
// gets 14.
TEST(FindFormTest, AFileTypeIsChosenByItsNameNotItsPosition)
{
    FindCriteria criteria;
    criteria.setTypeIndex(13); // the first file type where the file was saved
    criteria.setTypeText("PDF Document");
    FindForm form(kFileTypes);
    form.fillFrom(criteria);
    EXPECT_EQ(form.typeIndex, 14);
    EXPECT_EQ(form.typeText(), "PDF Document");

    // A file type this form does not list leaves no selection (-1), and readInto passes the -1 on,
    // which is searched as all pages.
    criteria.setTypeText("Word Document");
    form.fillFrom(criteria);
    EXPECT_EQ(form.typeIndex, -1);
    FindCriteria read;
    form.readInto(read);
    EXPECT_EQ(read.typeIndex, -1); // searched as all pages
}

// The criteria name a link type, so fillFrom puts every row back to regardless and ignores both
// the Images entry and the edited first row.
TEST(FindFormTest, CriteriaOfALinkSearchLeaveTheContentRowsRegardless)
{
    FindCriteria criteria;
    criteria.setTypeIndex(FindCriteria::kImages);
    criteria.setText("logo", 0, 1, 0, 0, 0, 0, 0);
    std::vector<ContentEntry> entries { { "Images", 1 } };
    criteria.readContentList(&entries);
    FindForm form(kFileTypes);
    form.content[0].state = 0;
    form.fillFrom(criteria);
    EXPECT_EQ(form.typeIndex, FindCriteria::kImages);
    EXPECT_EQ(form.text, "logo");
    for (const FindForm::ContentRow& row : form.content)
        EXPECT_EQ(row.state, 2) << row.name;
    EXPECT_FALSE(form.enabling().content);
}

// Known names update their row's state in place: Frames is row 6 and keeps its number 10. An
// unknown name is appended as a twelfth row. The state 7 given for Images is rejected, so that row
// stays at 2.
TEST(FindFormTest, ContentEntriesMatchRowsByNameAndUnknownNamesGetRows)
{
    FindCriteria criteria;
    std::vector<ContentEntry> entries { { "Frames", 0 }, { "Flash Movie", 1 }, { "Images", 7 } };
    criteria.readContentList(&entries);
    FindForm form(kFileTypes);
    form.fillFrom(criteria);
    ASSERT_EQ(form.content.size(), 12u);
    EXPECT_EQ(form.content[6], (FindForm::ContentRow { "Frames", 0, 10 }));
    EXPECT_EQ(form.content[1].state, 2); // a state out of range is ignored
    EXPECT_EQ(form.content[11], (FindForm::ContentRow { "Flash Movie", 1, 1 }));
}

// Today's types come first; the ones few sites have are grouped at the end
// and stay selectable.
TEST(FindFormTest, OlderTypesAreListedLastUnderTheirHeading)
{
    // Four file types, each with number 1. Two of them end up under the heading of older types
    // together with the older built-in link types.
    const FindForm form({ { "Html Page", 1 }, { "Cold Fusion Page", 1 }, { "Active Server Page (MSN)", 1 },
        { "Style sheet", 1 } });
    std::vector<std::string> shown;
    for (int index : form.typeDisplayOrder())
        shown.push_back(index == FindForm::kOlderTypes ? "--" : form.typeList.at(static_cast<size_t>(index)));
    EXPECT_EQ(shown,
        (std::vector<std::string> { "All pages", "Invalid pages", "All links", "FTP links", "HTTP links",
            "Images", "ImageMap links", "News links", "Mail links", "Frames", "Html Page", "Style sheet",
            "--", "Gopher links", "Java Applets", "ActiveX controls", "Cold Fusion Page",
            "Active Server Page (MSN)" }));
}

} // namespace
