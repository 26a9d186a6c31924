// Names from the network as the views show them: the tree and the link list
// show the same text for the same bytes, invalid UTF-8 and control characters
// never reach the screen raw, and no role lets Qt read a name as markup.
#include "support/SiteTreeFixture.h"

#include "gui/main/LinkListItemModel.h"
#include "gui/main/SiteTreeItemModel.h"
#include "gui/widgets/DisplayText.h"
#include "site/WebLink.h"

#include <QTextDocument>

namespace {

// One case: a label that also names the test, the raw bytes of a name from the network, and the
// text expected in every role.
struct ShownCase {
    const char* what;
    std::string bytes;
    QString shown;
};

// Markup and character references stay literal text. Invalid bytes, controls, the bidi controls
// and noncharacters each become U+FFFD, while tab, CR and LF become spaces, so a CRLF shows as
// two. Code points beside the bidi controls and valid UTF-8 pass unchanged.
const ShownCase kShownCases[] = {
    { "heading markup", "<h1><font color=red>Big</font></h1>", u"<h1><font color=red>Big</font></h1>"_qs },
    { "table markup", "<table width=900><tr><td>cell", u"<table width=900><tr><td>cell"_qs },
    { "character references", "&lt;b&gt; &amp; <br>", u"&lt;b&gt; &amp; <br>"_qs },
    { "Latin-1 byte", "caf\xE9 au lait", u"caf\uFFFD au lait"_qs },
    { "cut sequence at the end", "na\xC3", u"na\uFFFD"_qs },
    { "raw CSI byte",
        "a\x9B"
        "31mb",
        u"a\uFFFD31mb"_qs },
    { "C1 controls in UTF-8",
        "a\xC2\x9D"
        "0;x\xC2\x9C",
        u"a\uFFFD0;x\uFFFD"_qs },
    { "escape and bell", "\x1B[2Jgone\x07", u"\uFFFD[2Jgone\uFFFD"_qs },
    { "delete", "a\x7F", u"a\uFFFD"_qs },
    { "tab and line breaks", "two\tlines\r\nhere", u"two lines  here"_qs },
    { "right-to-left override", "\xE2\x80\xAERTL gnp.exe", u"\uFFFDRTL gnp.exe"_qs },
    { "first embedding, isolates",
        "\xE2\x80\xAA"
        "a\xE2\x81\xA6"
        "b\xE2\x81\xA9",
        u"\uFFFDa\uFFFDb\uFFFD"_qs },
    { "noncharacters", "\xEF\xBF\xBEx\xEF\xBF\xBF", u"\uFFFDx\uFFFD"_qs },
    { "neighbours of the bidi controls", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xEF\xBF\xBD",
        u"\u2027\u202F\u2065\u206A\uFFFD"_qs },
    { "valid UTF-8",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x94 \xE6\x97\xA5",
        u"Grüße — 日"_qs },
};

// Lets gtest print a case by its label rather than its raw bytes.
void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.what;
}

// What a person sees for a role's value: tooltips and What's This are
// rendered as rich text when Qt takes them for markup.
QString seen(int role, const QVariant& value)
{
    const QString text = value.toString();
    // If a tooltip or What's This text is taken for markup, the text a person would see is its
    // rendered plain text. For the heading case, raw markup would render as just "Big" and fail
    // the comparison.
    if ((role == Qt::ToolTipRole || role == Qt::WhatsThisRole) && Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return text;
}

void expectShownInEveryRole(const QModelIndex& index, const QString& shown)
{
    for (int role :
        { Qt::DisplayRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole, Qt::AccessibleTextRole }) {
        SCOPED_TRACE(role);
        EXPECT_EQ(seen(role, index.data(role)).toStdString(), shown.toStdString());
    }
}

class DisplayTextTest : public SiteTreeFixture, public ::testing::WithParamInterface<ShownCase> { };

TEST_P(DisplayTextTest, TreeAndLinkListShowTheSameTextInEveryRole)
{
    const ShownCase& c = GetParam();
    graph("a");
    open("a");
    crawl();
    WebPage* site = page("a");
    ASSERT_EQ(site->state, WebPage::kDone);
    // The page's text and its single link's name both get the case's bytes, so the tree item and
    // the link row draw on the same input.
    site->text = Str(c.bytes.c_str());
    site->links.add(new WebLink(WebLink::kAnchor, pageUrl("b"), Str(c.bytes.c_str())));

    SiteTreeItemModel treeModel(model);
    const QModelIndex rootIndex = treeModel.index(0, 0);
    // The page's item is the first child of the tree's first root row.
    expectShownInEveryRole(treeModel.index(0, 0, rootIndex), c.shown);

    LinkListItemModel links;
    links.showPage(site);
    ASSERT_EQ(links.rowCount(), 1);
    expectShownInEveryRole(links.index(0, 0), c.shown);
    // The site list shows the page itself as one row, which must read the same as the link row.
    links.showSites({ site });
    ASSERT_EQ(links.rowCount(), 1);
    expectShownInEveryRole(links.index(0, 0), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayTextTest, ::testing::ValuesIn(kShownCases),
    [](const ::testing::TestParamInfo<ShownCase>& info) {
        std::string name;
        // Characters other than letters and digits become '_' so the label is a valid test name.
        // The cast to unsigned char is needed because isalnum is undefined for negative char
        // values.
        for (const char* at = info.param.what; *at; ++at)
            name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
        return name;
    });

TEST(DisplayLines, KeepsLineBreaksAndTabsAndReplacesOtherControls)
{
    // displayLines keeps tab, CR and LF but replaces escape, C1 controls and invalid bytes with
    // U+FFFD.
    EXPECT_EQ(displayLines(Str("<p>\tone\r\n\x1B[0m\xC2\x9B\xFF</p>\n")),
        u"<p>\tone\r\n\uFFFD[0m\uFFFD\uFFFD</p>\n"_qs);
}

TEST(DisplayDocument, ASourceThatIsNotUtf8IsReadAsLatin1WithoutItsControls)
{
    // A source that is not valid UTF-8 is read as Latin-1, so its high byte becomes a character
    // while controls are still replaced. A valid UTF-8 source is decoded as UTF-8, and its C1
    // control is replaced.
    EXPECT_EQ(displayDocument(Str("<p>caf\xE9\x1B\x9B</p>\n")), u"<p>caf\u00E9\uFFFD\uFFFD</p>\n"_qs);
    EXPECT_EQ(displayDocument(Str("<p>\xC2\x9B\tok</p>")), u"<p>\uFFFD\tok</p>"_qs);
}

TEST(DisplayRole, EmptyTextsGiveNoTooltipAndOtherRolesNothing)
{
    // An empty tooltip yields no QVariant at all, so no tooltip shows, while an empty display text
    // is an empty string. Roles such as decoration and font yield nothing even for text.
    EXPECT_FALSE(displayRole(Qt::ToolTipRole, QString()).isValid());
    EXPECT_EQ(displayRole(Qt::DisplayRole, QString()).toString(), QString());
    EXPECT_FALSE(displayRole(Qt::DecorationRole, u"x"_qs).isValid());
    EXPECT_FALSE(displayRole(Qt::FontRole, u"x"_qs).isValid());
}

} // namespace
