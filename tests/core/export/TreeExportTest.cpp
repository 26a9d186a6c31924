// The tree written as an HTML document: its exact pieces, the cases at the
// edges, a crawled page that tries to put markup into the document, and a
// file that cannot be written.
#include "support/SiteTreeFixture.h"

#include "support/TempDir.h"

#include "core/export/TreeExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Every document starts with this head, even with nothing to list, and each line ends in CRLF.
const std::string kHead = "<HTML><HEAD><meta charset=\"utf-8\"><TITLE>Trellisway "
                          "Tree</TITLE></HEAD><BODY>\r\n<H2>Trellisway</H2>\r\n";
const std::string kTail = "</BODY></HTML>\r\n";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One list item for a page of g.test, indented one blank per level, so the first level has one
// blank.
std::string entry(int depth, const std::string& name, const std::string& text)
{
    return std::string(static_cast<size_t>(depth), ' ') + "<LI><A HREF=\"http://g.test/" + name + ".html\">"
        + text + "</A>\r\n";
}

using TreeExportDocument = SiteTreeFixture;

TEST_F(TreeExportDocument, RootWithoutSitesGivesHeadingOnly)
{
    // Neither nullptr, meaning the whole tree, nor a root without sites yields any list, only head
    // and tail.
    EXPECT_EQ(TreeExport::document(model, nullptr), kHead + kTail);
    EXPECT_EQ(TreeExport::document(model, model.root()), kHead + kTail);
}

TEST_F(TreeExportDocument, WholeTreeNestsOneBlankPerLevelAndListsEveryOccurrence)
{
    // As the expected document shows, a links to b and c, b links to c, and x fails with Could not
    // connect to host.
    graph("a>b,c b>c x!");
    open("a");
    crawl();
    open("x");
    crawl();
    // Collapsing every item changes nothing: the export still writes the items below collapsed
    // ones.
    model.collapseAll(model.root());
    // A nested list has the indentation of the item it follows and its entries one blank more: a
    // at 1, b at 2, c under b at 3. c appears under b and under a, once per occurrence, and the
    // failed x is an item one level in, its address as link text and the reason after it.
    std::string expected = kHead + "<UL>\r\n" + entry(1, "a", "Page a") + " <UL>\r\n"
        + entry(2, "b", "Page b") + "  <UL>\r\n" + entry(3, "c", "Page c") + "  </UL>\r\n"
        + entry(2, "c", "Page c") + " </UL>\r\n"
        + " <LI><FONT COLOR=#FF0000><B>Error: </B></FONT><A "
          "HREF=\"http://g.test/x.html\">http://g.test/x.html</A> - Could not connect to host\r\n"
        + "</UL>\r\n" + kTail;
    EXPECT_EQ(TreeExport::document(model, nullptr), expected);
}

// Each page once: a page only where the tree lists its children (c under a,
// not again under b); an export from a repeat still writes it.
TEST_F(TreeExportDocument, EachPageOnceLeavesOutTheRepeats)
{
    graph("a>b,c b>c c>d");
    open("a");
    crawl();
    const std::string expected = kHead + "<UL>\r\n" + entry(1, "a", "Page a") + " <UL>\r\n"
        + entry(2, "b", "Page b") + entry(2, "c", "Page c") + "  <UL>\r\n" + entry(3, "d", "Page d")
        + "  </UL>\r\n" + " </UL>\r\n" + "</UL>\r\n" + kTail;
    // The third argument asks for each page once; from nullptr and from the site item the document
    // is the same.
    EXPECT_EQ(TreeExport::document(model, nullptr, true), expected);
    EXPECT_EQ(TreeExport::document(model, site(0), true), expected);
    // The first child of b, which repeats the c listed under a.
    const TreeItem* repeat = site(0)->children.at(0)->children.at(0);
    // Exported from the repeat, c is written alone, without d beneath it.
    EXPECT_EQ(TreeExport::document(model, repeat, true),
        kHead + "<UL>\r\n" + entry(1, "c", "Page c") + "</UL>\r\n" + kTail);
}

TEST_F(TreeExportDocument, SelectedPageStartsAListOfItsOwn)
{
    graph("a>b b>c");
    open("a");
    crawl();
    // b is the first child of a; exported on its own it becomes the top level at one blank, with c
    // one level deeper.
    const TreeItem* b = site(0)->children.at(0);
    std::string expected = kHead + "<UL>\r\n" + entry(1, "b", "Page b") + " <UL>\r\n"
        + entry(2, "c", "Page c") + " </UL>\r\n" + "</UL>\r\n" + kTail;
    EXPECT_EQ(TreeExport::document(model, b), expected);
}

TEST_F(TreeExportDocument, TitlesWithAngleBracketsBecomeNoTitle)
{
    graph("a");
    TreeItem* a = open("a");
    crawl();
    // Any title holding < or > is replaced by an italic No Title, so none of it reaches the
    // document.
    for (const char* title : { "1 < 2", "a > b", "<b>bold</b>" }) {
        page("a")->text = title;
        EXPECT_NE(TreeExport::document(model, a).find(">"
                                                      "<I>No Title</I></A>"),
            std::string::npos)
            << title;
    }
    // Titles without angle brackets are kept, with & and the quote written as entities.
    page("a")->text = "Fish & \"Chips\"";
    EXPECT_NE(TreeExport::document(model, a).find(">Fish &amp; &quot;Chips&quot;</A>"), std::string::npos);
}

// `A HREF="..."` with no quote inside the address.
bool isPlainAnchor(const std::string& tag)
{
    // Example: A HREF="x" onclick="y" starts right and ends in a quote, but the first quote after
    // the start is not the last character, so it is refused.
    const std::string start = "A HREF=\"";
    return tag.size() > start.size() && tag.compare(0, start.size(), start) == 0 && tag.back() == '"'
        && tag.find('"', start.size()) == tag.size() - 1;
}

// Every tag of the document is one the export writes, with only the
// attributes it writes (the declaration of its character set aside).
void expectOnlyOwnMarkup(const std::string& document)
{
    // LI is never closed by the export, so /LI is not on the list.
    const std::set<std::string> allowed { "HTML", "/HTML", "HEAD", "/HEAD", "TITLE", "/TITLE", "BODY",
        "/BODY", "H2", "/H2", "UL", "/UL", "LI", "A", "/A", "FONT", "/FONT", "B", "/B", "I", "/I" };
    // Each '<' up to the next '>' is read as one tag; escaped text contains no '<', so any tag
    // other than the export's own shows up here.
    for (size_t at = document.find('<'); at != std::string::npos; at = document.find('<', at + 1)) {
        size_t end = document.find('>', at);
        ASSERT_NE(end, std::string::npos);
        std::string tag = document.substr(at + 1, end - at - 1);
        if (tag == "meta charset=\"utf-8\"")
            continue;
        // The name ends at the first blank; a tag without a blank is all name.
        std::string name = tag.substr(0, tag.find(' '));
        EXPECT_TRUE(allowed.count(name)) << "foreign element: <" << tag << ">";
        if (name == "A")
            EXPECT_TRUE(isPlainAnchor(tag)) << "anchor with more than its address: <" << tag << ">";
        else if (name == "FONT")
            EXPECT_EQ(tag, "FONT COLOR=#FF0000");
        else
            EXPECT_EQ(tag, name) << "attributes on <" << tag << ">";
    }
}

TEST_F(TreeExportDocument, APageCannotPutMarkupIntoTheDocument)
{
    // The start page's title breaks out of an attribute, its link names carry
    // a script, its links lead to addresses with quotes, a tag start and event
    // attributes, and the linked pages' titles decode to a script element.
    const char* response
        = "HTTP/1.1 200 OK\r\n\r\n<html><head><title>Evil\" onmouseover=\"alert(1)</title></head>"
          "<body><a href='x\"<b onmouseover=alert(2).html'><script>alert(3)</script></a>"
          "<a href='y\" onclick=\"alert(4).html'>y</a></body></html>";
    // open returns the site item for a; takeResponse then reads the response as page a's content.
    TreeItem* site = open("a");
    explorer.takeResponse(page("a"), response);
    // The two anchors give the site two children.
    ASSERT_EQ(site->children.size(), 2u) << tree();
    for (const TreeItem* child : site->children) {
        // Each linked page's title decodes from its entities to a script element written as text.
        explorer.takeResponse(child->page,
            "HTTP/1.1 200 OK\r\n\r\n<title>&quot;&gt;&lt;script&gt;alert(5)&lt;/script&gt;"
            "</title>");
    }
    // A failed page is added at level 1, so error markup goes through the check as well.
    explorer.failPage(explorer.findOrCreate(pageUrl("z"), 1), "Error");
    std::string document = TreeExport::document(model, nullptr);
    expectOnlyOwnMarkup(document);
    // No script tag appears, whatever the titles and names decoded to.
    EXPECT_EQ(document.find("<script"), std::string::npos);
    // The start page's title has no angle brackets, so it is kept, its quotes turned into &quot;.
    EXPECT_NE(document.find("Evil&quot; onmouseover=&quot;alert(1)"), std::string::npos) << document;
}

TEST_F(TreeExportDocument, AFailedPagesReasonIsWrittenEscaped)
{
    graph("a");
    open("a");
    // Unlike a title, a failure reason is not replaced but escaped: < > & and the quote become
    // entities after the link and the dash.
    explorer.failPage(page("a"), "Error - <script>alert(6)</script> & \"x\"");
    const std::string document = TreeExport::document(model, nullptr);
    expectOnlyOwnMarkup(document);
    EXPECT_NE(document.find("</A> - &lt;script&gt;alert(6)&lt;/script&gt; &amp; &quot;x&quot;\r\n"),
        std::string::npos)
        << document;
}

TEST_F(TreeExportDocument, DeepChainsAreWrittenWithoutRecursion)
{
    std::string chain;
    // The chain p0>p1 up to p2999>p3000 puts p3000 3001 levels down, deeper than the test expects
    // a recursive walk to survive.
    const int depth = 3000;
    for (int i = 0; i < depth; ++i)
        chain.append("p").append(std::to_string(i)).append(">p").append(std::to_string(i + 1)).append(" ");
    graph(chain);
    open("p0");
    crawl();
    std::string document = TreeExport::document(model, nullptr);
    // An entry indented by 3000 blanks exists only if the deep end of the chain was written.
    EXPECT_NE(document.find(std::string(depth, ' ') + "<LI>"), std::string::npos);
    // 7 is the length of "</UL>\r\n": the document ends with a closing list directly before the
    // tail.
    EXPECT_EQ(document.substr(document.size() - kTail.size() - 7), "</UL>\r\n" + kTail);
}

TEST_F(TreeExportDocument, WritesTheFileAndReplacesAnOldOne)
{
    TempDir dir("tw-tree-export");
    std::filesystem::path target = std::filesystem::path(dir.path()) / "tree.htm";
    // An existing file with other content, to be replaced.
    std::ofstream(target) << "old";
    graph("a");
    open("a");
    crawl();
    // exportTree returns 0 on success, and the file then holds exactly what document returns.
    ASSERT_EQ(TreeExport::exportTree(model, nullptr, target.string()), 0);
    EXPECT_EQ(readFile(target), TreeExport::document(model, nullptr));
    // Counting the directory's entries checks that nothing but tree.htm remains.
    int files = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(TreeExportDocument, AFileThatCannotBeWrittenLeavesEverythingAsItWas)
{
    TempDir dir("tw-tree-export");
    // A folder with a file in it; exporting to the folder's own name must fail and leave that file
    // as it was.
    std::filesystem::path folder = std::filesystem::path(dir.path()) / "taken";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "inside") << "keep";
    // A missing folder, and a name that is a folder: nothing can be written.
    EXPECT_EQ(TreeExport::exportTree(
                  model, nullptr, (std::filesystem::path(dir.path()) / "no/such/tree.htm").string()),
        1);
    // A name that is a folder makes exportTree return 1, like the missing folder before it.
    EXPECT_EQ(TreeExport::exportTree(model, nullptr, folder.string()), 1);
    EXPECT_EQ(readFile(folder / "inside"), "keep");
    // Afterwards the directory holds only taken: no partial or temporary file is left.
    std::set<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(dir.path()))
        names.insert(file.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string> { "taken" }));
}

} // namespace
