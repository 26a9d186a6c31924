// The Find window driven through its controls and command ids on the
// offscreen platform: defaults and enabling, the criteria the controls give,
// criteria files, searches of the example site with sorting and the report,
// Jump to original, and several windows at once.
#include "FindWindowFixture.h"
#include "support/FileFacts.h"
#include "support/PdfText.h"

#include "core/find/FindTextHistory.h"
#include "core/main/FileDialogFolder.h"
#include "find/FindCriteria.h"
#include "gui/download/DownloadWindow.h"
#include "gui/find/FindCriteriaPages.h"
#include "gui/printing/ScriptedPrintDialogs.h"
#include "site/WebPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

namespace {

using Icon = WindowDialogs::Icon;

class FindWindowTest : public FindWindowFixture { };

// Selects a type the way a user would. Setting the index does not emit activated, so the signal is
// emitted by hand for the window to react. A type missing from the list gives row -1.
void chooseType(FindCriteriaPages* pages, int type)
{
    const int row = pages->typeBox()->findData(type);
    pages->typeBox()->setCurrentIndex(row);
    emit pages->typeBox()->activated(row);
}

void typeInto(QComboBox* box, const char* text)
{
    // Clearing first and then sending key clicks makes the edit signals fire per key. An empty
    // text only clears the box.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
}

// Checks the state of a window as it first opens: the default tab contents, the disabled number
// operator, and which commands start enabled.
TEST_F(FindWindowTest, OpensWithTheDefaultControlsAndCommands)
{
    FindWindow& window = newFindWindow();
    FindCriteriaPages* pages = window.pages();
    EXPECT_EQ(window.windowTitle(), "Find: Objects");
    EXPECT_EQ(window.parent(), nullptr);
    EXPECT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->tabText(4), "Reference");
    EXPECT_EQ(pages->typeBox()->currentText(), "All pages");
    EXPECT_TRUE(pages->titleBox()->isChecked());
    EXPECT_FALSE(pages->urlBox()->isChecked() || pages->bodyBox()->isChecked());
    EXPECT_EQ(pages->limitBox()->currentText(), "All");
    EXPECT_FALSE(pages->operatorBox(window.form().size)->isEnabled());
    EXPECT_EQ(pages->valueBox(window.form().external)->currentText(), "All");
    EXPECT_GE(pages->contentList()->topLevelItemCount(), 9);
    EXPECT_EQ(pages->contentList()->topLevelItem(1)->text(1), "Show pages regardless of this link type");
    EXPECT_FALSE(pages->ratedYes()->isEnabled());
    EXPECT_TRUE(window.findNowButton()->isEnabled());
    EXPECT_FALSE(window.stopButton()->isEnabled());
    struct Case {
        int id;
        bool enabled;
    };
    // Each case pairs a command id with the enabled state it should start in. The id is streamed
    // on failure to name the case.
    for (const Case& c : { Case { kFindOpenCriteria, true }, Case { kFindSaveHtml, false },
             Case { kFindNow, true }, Case { kFindStop, false }, Case { kFindPrint, false },
             Case { kFindCopyLinkPath, false }, Case { kFindWhatsThis, false }, Case { kFindByUrl, true } })
        EXPECT_EQ(window.action(c.id)->isEnabled(), c.enabled) << c.id;
    EXPECT_TRUE(window.action(kFindDetails)->isChecked());
    EXPECT_FALSE(window.resultListShown());
}

// Checks that dependent controls follow their masters: the Images type turns off the body,
// reference, content and rating controls, and the text box needs at least one place to search.
TEST_F(FindWindowTest, ControlsFollowTheTypeThePlacesAndTheNumberBoxes)
{
    FindWindow& window = newFindWindow();
    FindCriteriaPages* pages = window.pages();
    pages->bodyBox()->setChecked(true);
    pages->referenceBox()->setText("http://example.org/");
    emit pages->referenceBox()->textEdited("http://example.org/");
    chooseType(pages, FindCriteria::kImages);
    EXPECT_FALSE(pages->bodyBox()->isChecked());
    EXPECT_FALSE(pages->bodyBox()->isEnabled());
    EXPECT_TRUE(pages->referenceBox()->text().isEmpty());
    EXPECT_FALSE(pages->contentList()->isEnabled());
    EXPECT_FALSE(pages->ratedBox()->isEnabled());
    pages->titleBox()->setChecked(false);
    EXPECT_FALSE(pages->textBox()->isEnabled());
    pages->urlBox()->setChecked(true);
    EXPECT_TRUE(pages->textBox()->isEnabled());
    chooseType(pages, FindCriteria::kAllPages);
    EXPECT_TRUE(pages->bodyBox()->isEnabled());
    EXPECT_FALSE(pages->bodyBox()->isChecked());
    EXPECT_TRUE(pages->contentList()->isEnabled());

    // A limit of 0 reads back as "All". A non-numeric size also falls back to "All" and disables
    // its operator again, as in the fresh window.
    typeInto(pages->limitBox(), "0");
    EXPECT_EQ(pages->limitBox()->currentText(), "All");
    typeInto(pages->limitBox(), "25");
    EXPECT_EQ(pages->limitBox()->currentText(), "25");
    QComboBox* size = pages->valueBox(window.form().size);
    typeInto(size, "10");
    EXPECT_TRUE(pages->operatorBox(window.form().size)->isEnabled());
    typeInto(size, "x");
    EXPECT_EQ(size->currentText(), "All");
    EXPECT_FALSE(pages->operatorBox(window.form().size)->isEnabled());

    pages->ratedBox()->setChecked(true);
    EXPECT_TRUE(pages->ratedYes()->isEnabled());
    pages->ratedBox()->setChecked(false);
    EXPECT_FALSE(pages->ratedYes()->isEnabled());

    // Three advances from the fresh state leave row 1 at state 2. The fourth advance shows the
    // include wording.
    for (int i = 0; i < 3; ++i)
        pages->advanceContentRow(1);
    EXPECT_EQ(window.form().content[1].state, 2);
    pages->advanceContentRow(1);
    EXPECT_EQ(pages->contentList()->topLevelItem(1)->text(1), "Include pages with this link type");
}

// Sets every kind of control, runs a search with no site explored, and reads back the criteria the
// window built from them.
TEST_F(FindWindowTest, ControlsSetByTheUserGiveTheCriteriaOfTheSearch)
{
    FindWindow& window = newFindWindow();
    FindCriteriaPages* pages = window.pages();
    chooseType(pages, FindCriteria::kInvalidPages);
    typeInto(pages->textBox(), "garden club");
    pages->urlBox()->setChecked(true);
    pages->bodyBox()->setChecked(true);
    typeInto(pages->limitBox(), "5");
    QComboBox* links = pages->valueBox(window.form().links);
    typeInto(links, "10");
    // The operator's row index is used as the operator value, and activated is emitted because
    // setting the index alone does not emit it.
    pages->operatorBox(window.form().links)->setCurrentIndex(FindCriteria::kGreater);
    emit pages->operatorBox(window.form().links)->activated(FindCriteria::kGreater);
    pages->violateBox()->setChecked(true);
    pages->referenceBox()->setText("http://x.example/");
    emit pages->referenceBox()->textEdited("http://x.example/");
    pages->contentList()->topLevelItem(1)->setSelected(true);
    pages->setSelectedContentState(0);

    ASSERT_TRUE(search(window)); // no site: ends at once with nothing
    const FindCriteria& criteria = window.criteria();
    EXPECT_EQ(criteria.typeIndex, 1);
    EXPECT_STREQ(criteria.text, "garden club");
    // Title is checked by default, and URL and body are added here, so all three places are on.
    EXPECT_EQ(criteria.inUrl + criteria.inTitle + criteria.inBody, 3);
    EXPECT_EQ(criteria.maxResults, 5);
    EXPECT_EQ(criteria.linksValue, 10);
    EXPECT_EQ(criteria.linksOp, FindCriteria::kGreater);
    // The size box was never touched, so its value reads -1.
    EXPECT_EQ(criteria.sizeValue, -1);
    EXPECT_EQ(criteria.violateCheck, 1);
    EXPECT_EQ(criteria.ratedCheck, 0);
    EXPECT_STREQ(criteria.referenceUrl, "http://x.example/");
    ASSERT_GE(criteria.content.size(), 9u);
    // The selected content row was set to state 0 through the selection, not through the row
    // itself.
    EXPECT_EQ(criteria.content[1].state, 0);
    // The searched text is stored in the program's store under the Find window's history, and the
    // text box's list gains it as its only entry.
    EXPECT_EQ(FindTextHistory(m_app->store(), FindTextHistory::kFindWindow).entries(),
        std::vector<std::string> { "garden club" });
    EXPECT_EQ(pages->textBox()->count(), 1);
    EXPECT_EQ(window.statusPart(0), "Search complete");
    EXPECT_EQ(window.statusPart(1), "0 item(s) found");
    EXPECT_EQ(window.windowTitle(), "Find: Invalid pages - [0 item(s) found]");
    EXPECT_FALSE(window.action(kFindPrint)->isEnabled());
    EXPECT_TRUE(window.action(kFindSaveHtml)->isEnabled());
}

// A criteria file saved by one window and opened by another brings back the type, the text and the
// author. The content list stays disabled because the type is a link type.
TEST_F(FindWindowTest, CriteriaSavedAndOpenedAgainGiveTheSameControls)
{
    FindWindow& first = newFindWindow();
    chooseType(first.pages(), FindCriteria::kAllLinks);
    typeInto(first.pages()->textBox(), "logo");
    SaveCriteriaRequest request;
    request.fileName = "links"; // relative: the home folder, ".ifc" appended
    request.author = "Tester";
    m_findDialogs.saves.push_back(request);
    first.dispatch(kFindSaveCriteria);
    const std::string path = m_home.file("links.ifc");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(m_dialogs.messages.empty());

    FindWindow& second = newFindWindow();
    m_findDialogs.criteriaToOpen.push_back("links.ifc");
    second.dispatch(kFindOpenCriteria);
    EXPECT_EQ(second.pages()->typeBox()->currentText(), "All links");
    EXPECT_EQ(second.pages()->textBox()->currentText(), "logo");
    EXPECT_FALSE(second.pages()->contentList()->isEnabled());
    EXPECT_EQ(second.criteria().author, Str("Tester"));
}

// The type list shows today's types first and the older ones below a
// heading that cannot be chosen; each row still selects its own type.
TEST_F(FindWindowTest, OlderTypesAreGroupedBelowTheirHeading)
{
    FindWindow& window = newFindWindow();
    QComboBox* types = window.pages()->typeBox();
    const int heading = types->findText("Older types");
    ASSERT_GT(heading, 0);
    // The heading row lacks ItemIsEnabled, so it cannot be chosen.
    EXPECT_FALSE(types->model()->flags(types->model()->index(heading, 0)) & Qt::ItemIsEnabled);
    EXPECT_GT(types->findText("Gopher links"), heading);
    EXPECT_GT(types->findText("Java Applets"), heading);
    EXPECT_LT(types->findText("Images"), heading);
    EXPECT_LT(types->findText("Html Page"), heading);
    chooseType(window.pages(), FindCriteria::kGopherLinks);
    EXPECT_EQ(types->currentText(), "Gopher links");
    EXPECT_EQ(window.form().typeIndex, FindCriteria::kGopherLinks);
}

// Find's file dialogs start where the program's last file dialog left off,
// and a criteria file saved here is where the others start next.
TEST_F(FindWindowTest, FileDialogsShareTheFolderLastUsed)
{
    ASSERT_TRUE(std::filesystem::create_directory(m_home.file("maps")));
    // Remembering a file in "maps" sets the folder shared by the program's file dialogs. The Find
    // open dialog must then start there.
    FileDialogFolder(m_app->store(), "", m_home.path()).remember(m_home.file("maps/club.web"));
    FindWindow& window = newFindWindow();
    window.dispatch(kFindOpenCriteria);
    ASSERT_EQ(m_findDialogs.foldersShown.size(), 1u);
    EXPECT_EQ(m_findDialogs.foldersShown[0], m_home.file("maps"));

    ASSERT_TRUE(std::filesystem::create_directory(m_home.file("finds")));
    // An absolute name is saved as given. The shared folder then moves to the saved file's folder.
    m_findDialogs.saves.push_back({ m_home.file("finds/roses.ifc"), "", "", false });
    window.dispatch(kFindSaveCriteria);
    ASSERT_TRUE(std::filesystem::exists(m_home.file("finds/roses.ifc")));
    EXPECT_EQ(FileDialogFolder(m_app->store(), "", m_home.path()).start(), m_home.file("finds"));
}

// Both saves are answered within one command: the empty name is refused with a message and the
// window asks again, then the existing name leads to a question that is answered No.
TEST_F(FindWindowTest, AnExistingFileIsReplacedOnlyAfterAskingAndAnEmptyNameIsRefused)
{
    FindWindow& window = newFindWindow();
    const std::string path = m_home.file("old.ifc");
    ASSERT_TRUE(m_home.write("old.ifc", "keep me"));
    m_findDialogs.saves.push_back({ "", "", "", false });
    m_findDialogs.saves.push_back({ "old.ifc", "", "", false });
    m_findDialogs.answers.push_back(false);
    window.dispatch(kFindSaveCriteria);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].title, "Error in filename");
    EXPECT_EQ(m_dialogs.messages[0].text, "You must enter a filename");
    ASSERT_EQ(m_findDialogs.questions.size(), 1u);
    EXPECT_NE(m_findDialogs.questions[0].find("old.ifc already exists"), std::string::npos);
    // Answering No must leave the existing file untouched.
    EXPECT_EQ(fileContent(path), "keep me");

    m_findDialogs.saves.push_back({ "old.ifc", "", "", false });
    // No answer is queued, so the question defaults to OK and the file is replaced by a criteria
    // file, recognised by its header.
    window.dispatch(kFindSaveCriteria);
    EXPECT_EQ(fileContent(path).substr(0, 12), "VARNOCRIT1.0");
}

TEST_F(FindWindowTest, FilesThatCannotBeWrittenOrReadShowAnErrorAndChangeNothing)
{
    FindWindow& window = newFindWindow();
    typeInto(window.pages()->textBox(), "kept");
    // The folder does not exist, so writing fails.
    m_findDialogs.saves.push_back({ m_home.file("no/such/folder/x.ifc"), "", "", false });
    window.dispatch(kFindSaveCriteria);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].icon, Icon::kError);

    // The header differs from the one a save writes, so the open must be refused.
    ASSERT_TRUE(m_home.write("bad.ifc", "VARNOCRIT1.1 not criteria"));
    m_findDialogs.criteriaToOpen.push_back(m_home.file("bad.ifc"));
    window.dispatch(kFindOpenCriteria);
    ASSERT_EQ(m_dialogs.messages.size(), 2u);
    EXPECT_EQ(m_dialogs.messages[1].icon, Icon::kError);
    // The failed open must not change the text already in the box or in the form.
    EXPECT_EQ(window.pages()->textBox()->currentText(), "kept");
    EXPECT_EQ(window.form().text, "kept");
}

TEST_F(FindWindowTest, AFileTypeMissingFromThisSiteLeavesTheTypeUnselected)
{
    FindCriteria criteria;
    // Saved straight through FindCriteria with a type whose text the type list lacks. save
    // returning 0 is required before the window opens the file.
    criteria.setTypeIndex(13);
    criteria.setTypeText("No Such Type Here");
    criteria.setFileName(m_home.file("type.ifc").c_str());
    ASSERT_EQ(criteria.save(), 0);
    FindWindow& window = newFindWindow();
    m_findDialogs.criteriaToOpen.push_back(m_home.file("type.ifc"));
    window.dispatch(kFindOpenCriteria);
    // No row matches, so neither the box nor the form selects a type.
    EXPECT_EQ(window.pages()->typeBox()->currentIndex(), -1);
    EXPECT_EQ(window.form().typeIndex, -1);
}

// Searches the explored site, then sorts, prints and reports the results, and checks that a new
// search of another type resets the sort.
TEST_F(FindWindowTest, SearchesOfTheExampleSiteFillSortAndReport)
{
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWindow& window = newFindWindow();
    typeInto(window.pages()->textBox(), "club");
    ASSERT_TRUE(search(window));
    // Pages are found in the order the crawl finished them.
    std::vector<std::string> found = column(window, 0);
    // Rows arrive in crawl order, so they are sorted before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string> { "About the club", "Club news", "Corvenhall Garden Club" }));
    EXPECT_TRUE(window.resultListShown());
    EXPECT_EQ(window.statusPart(1), "3 item(s) found");
    EXPECT_EQ(window.windowTitle(), "Find: All pages - [3 item(s) found]");
    EXPECT_TRUE(window.action(kFindPrint)->isEnabled());
    // A maximum of 0 keeps a QProgressBar in busy mode; after the search it must no longer be
    // busy.
    EXPECT_FALSE(window.busyIndicator()->maximum() == 0);

    QHeaderView* header = window.detailsView()->header();
    // The first click on the name column sorts ascending and the second sorts descending.
    emit header->sectionClicked(0);
    EXPECT_EQ(column(window, 0),
        (std::vector<std::string> { "About the club", "Club news", "Corvenhall Garden Club" }));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(0);
    EXPECT_EQ(column(window, 0).front(), "Corvenhall Garden Club");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Print: the rows in the list's order.
    ScriptedPrintDialogs print;
    print.request = PrintRequest { PrintKind::kFindResults, false };
    print.pdfPath = m_home.file("results.pdf");
    window.dispatch(kFindPrint);
    // One print dialog was offered, with the find results as its only kind.
    EXPECT_EQ(print.offers, std::vector<std::vector<PrintKind>> { { PrintKind::kFindResults } });
    std::vector<std::vector<std::string>> printed = PdfText::pageLines(print.pdfPath);
    // The printed lines are checked only where PDF text can be read: a title line and then the
    // three rows, in descending order.
    if (PdfText::available()) {
        ASSERT_EQ(printed.size(), 1u);
        ASSERT_EQ(printed[0].size(), 5u);
        EXPECT_EQ(printed[0][1], "Find Results");
        // rfind with position 0 tests that the line starts with the name.
        EXPECT_EQ(printed[0][2].rfind("Corvenhall Garden Club", 0), 0u);
        EXPECT_EQ(printed[0][4].rfind("About the club", 0), 0u);
    }

    m_findDialogs.reportFile = m_home.file("report.htm");
    window.dispatch(kFindSaveHtml);
    const std::string report = fileContent(m_findDialogs.reportFile);
    EXPECT_EQ(
        report.find("<HTML><meta charset=\"utf-8\"><TITLE>Trellisway Find Results</TITLE><BODY>\r\n"), 0u);
    // Rows in the list's order: by name, descending.
    EXPECT_LT(report.find("Corvenhall Garden Club"), report.find("Club news"));
    EXPECT_LT(report.find("Club news"), report.find("About the club"));
    EXPECT_NE(report.find("</BODY></HTML>\r\n"), std::string::npos);

    chooseType(window.pages(), FindCriteria::kImages);
    // An empty text searches images without a name filter.
    typeInto(window.pages()->textBox(), "");
    ASSERT_TRUE(search(window));
    EXPECT_EQ(window.results()->rows().count(), 4); // paper, the logo on two pages, fern
    // A new search clears the sort in both the model and the header.
    EXPECT_EQ(window.results()->rows().sortColumn(), -1);
    EXPECT_EQ(header->sortIndicatorSection(), -1);

    chooseType(window.pages(), FindCriteria::kInvalidPages);
    ASSERT_TRUE(search(window));
    ASSERT_EQ(window.results()->rows().count(), 1);
    // The single invalid page is named in column 2.
    EXPECT_NE(column(window, 2)[0].find("members.html"), std::string::npos);
}

// The example site carries no labels: its pages violate the ratings only
// while the settings count unrated pages as violating.
TEST_F(FindWindowTest, UnratedPagesViolateOnlyWhenTheRatingsSaySo)
{
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWindow& window = newFindWindow();
    // An unfiltered search gives the count of all pages to compare against.
    ASSERT_TRUE(search(window));
    const int all = window.results()->rows().count();
    ASSERT_GT(all, 0);
    // Pages that do not violate ("No" is the box's first answer).
    window.pages()->violateBox()->setChecked(true);
    ASSERT_TRUE(search(window));
    EXPECT_EQ(window.results()->rows().count(), all);
    // The ratings setting is changed directly, and the next search already counts the unrated
    // pages as violating, so none are left.
    m_app->ratings().switches.blockUnrated = true;
    ASSERT_TRUE(search(window));
    EXPECT_EQ(window.results()->rows().count(), 0);
}

// Runs link searches on the explored site, jumps from a result to its page in the main tree, and
// checks Open and Copy link path, including the warning when no browser starts.
TEST_F(FindWindowTest, JumpToOriginalSelectsTheLinksOwnPageOrTheOneItWasFoundOn)
{
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWindow& window = newFindWindow();
    const int beeps = m_dialogs.beeps; // the exploration's end may have sounded
    chooseType(window.pages(), FindCriteria::kAllLinks);
    typeInto(window.pages()->textBox(), "logo");
    ASSERT_TRUE(search(window));
    ASSERT_EQ(window.results()->rows().count(), 1);
    window.detailsView()->setCurrentIndex(window.results()->index(0, 0));
    window.dispatch(kFindJump);
    const WebPage* page = SiteTreeModel::pageOf(tree().selected());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url.getFilename(), Str("index.html"));
    // An unchanged beep count means the jump found a page to select.
    EXPECT_EQ(m_dialogs.beeps, beeps);

    chooseType(window.pages(), FindCriteria::kHttpLinks);
    typeInto(window.pages()->textBox(), "\"about the club\"");
    ASSERT_TRUE(search(window));
    // Quotes around the text keep the words together as one phrase.
    ASSERT_EQ(window.results()->rows().count(), 2); // from the home page and the news
    window.detailsView()->setCurrentIndex(window.results()->index(0, 0));
    window.dispatch(kFindJump);
    // For this HTTP link the jump selects the page the link points to.
    EXPECT_EQ(SiteTreeModel::pageOf(tree().selected())->url.getFilename(), Str("about.html"));

    // Open and Copy link path act on the whole address of the row.
    const std::string address = window.results()->rows().text(0, FindResultList::kUrl);
    window.dispatch(kFindOpenResult);
    ASSERT_EQ(m_dialogs.launched.size(), 1u);
    EXPECT_EQ(m_dialogs.launched[0].address, address);
    window.dispatch(kFindCopyResultPath);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), address);

    // No browser starts: the user is told so, as by the main window.
    m_dialogs.browserStarts = false;
    const size_t messages = m_dialogs.messages.size();
    window.dispatch(kFindOpenResult);
    emit window.detailsView()->doubleClicked(window.results()->index(0, 0));
    // Two warnings are expected: one from the Open command and one from the double-click.
    ASSERT_EQ(m_dialogs.messages.size(), messages + 2);
    for (size_t i = messages; i < messages + 2; ++i) {
        EXPECT_EQ(m_dialogs.messages[i].icon, ScriptedDialogs::Icon::kWarning);
        EXPECT_EQ(m_dialogs.messages[i].text,
            "Could not open " + address
                + ": the desktop's web browser could not be started. Choose another on the Browser page "
                  "of View > Options.");
    }
}

// After the tree is emptied, a jump finds no page and beeps once, while the rows keep their text.
TEST_F(FindWindowTest, AResultWithoutAPageInTheTreeSounds)
{
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWindow& window = newFindWindow();
    chooseType(window.pages(), FindCriteria::kAllPages);
    ASSERT_TRUE(search(window));
    ASSERT_GT(window.results()->rows().count(), 0);
    tree().removeAll();
    const int beeps = m_dialogs.beeps;
    window.detailsView()->setCurrentIndex(window.results()->index(0, 0));
    window.dispatch(kFindJump);
    EXPECT_EQ(m_dialogs.beeps, beeps + 1);
    EXPECT_EQ(window.results()->rows().count() > 0, true); // results outlive the site
    EXPECT_FALSE(window.results()->data(window.results()->index(0, 0), Qt::DisplayRole).toString().isEmpty());
}

// These windows come from the main window's command and are not held by the fixture.
TEST_F(FindWindowTest, TheMainWindowsFindCommandOpensWindowsThatCloseWithIt)
{
    m_window->show();
    m_window->dispatch(kCmdFind);
    m_window->dispatch(kCmdFind);
    ASSERT_EQ(FindWindow::openWindows().size(), 2u);
    EXPECT_TRUE(FindWindow::openWindows()[0]->isVisible());
    EXPECT_NE(FindWindow::openWindows()[0], FindWindow::openWindows()[1]);
    EXPECT_TRUE(m_dialogs.messages.empty());
    m_window->close();
    // Closing only posts deferred deletions. Flushing them lets the list of open Find windows
    // empty right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FindWindow::openWindows().empty());
}

// Both searches are started before waiting, so they run at the same time. Each must end with its
// own results: four images, and at least seven pages.
TEST_F(FindWindowTest, TwoWindowsSearchAtOnceEachWithItsOwnResults)
{
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWindow& pages = newFindWindow();
    FindWindow& images = newFindWindow();
    chooseType(images.pages(), FindCriteria::kImages);
    pages.dispatch(kFindNow);
    images.dispatch(kFindNow);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !pages.searching() && !images.searching() && pages.pendingCount() == 0
                && images.pendingCount() == 0;
        },
        30000));
    EXPECT_EQ(images.results()->rows().count(), 4);
    EXPECT_GE(pages.results()->rows().count(), 7);
}

TEST_F(FindWindowTest, AltIStartsTheSearch)
{
    FindWindow& window = newFindWindow();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.resultListShown() && !window.searching(); }, 10000));
    EXPECT_EQ(window.statusPart(0), "Search complete");
}

TEST_F(FindWindowTest, NewSearchAsksThenClearsEverything)
{
    FindWindow& window = newFindWindow();
    typeInto(window.pages()->textBox(), "roses");
    ASSERT_TRUE(search(window));
    // The first question is answered No, so the results and the list stay.
    m_findDialogs.answers.push_back(false);
    window.dispatch(kFindNewSearch);
    EXPECT_TRUE(window.resultListShown());
    // The question records the window title and the message joined by "|".
    EXPECT_EQ(m_findDialogs.questions.back(), "Find: Objects|This will clear your current search.");
    // With no answer queued the question defaults to OK, so the list, the title, the text and Save
    // as HTML are all reset.
    window.dispatch(kFindNewSearch);
    EXPECT_FALSE(window.resultListShown());
    EXPECT_EQ(window.windowTitle(), "Find: Objects");
    EXPECT_TRUE(window.pages()->textBox()->currentText().isEmpty());
    EXPECT_FALSE(window.action(kFindSaveHtml)->isEnabled());
}

TEST_F(FindWindowTest, ViewModesSwitchTheListsView)
{
    FindWindow& window = newFindWindow();
    // Large icons and List both use the icon view and only switch its mode. Details goes back to
    // the details view and unchecks Large icons.
    window.dispatch(kFindLargeIcons);
    EXPECT_EQ(window.currentView(), window.iconView());
    EXPECT_EQ(window.iconView()->viewMode(), QListView::IconMode);
    EXPECT_TRUE(window.action(kFindLargeIcons)->isChecked());
    window.dispatch(kFindList);
    EXPECT_EQ(window.iconView()->viewMode(), QListView::ListMode);
    window.dispatch(kFindDetails);
    EXPECT_EQ(window.currentView(), window.detailsView());
    EXPECT_FALSE(window.action(kFindLargeIcons)->isChecked());
}

// Saves an image found by a search. The cancelled first attempt must open no download, and the
// second must copy the served file.
TEST_F(FindWindowTest, SaveImageAsAsksForTheFileAndSavesIt)
{
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWindow& window = newFindWindow();
    chooseType(window.pages(), FindCriteria::kImages);
    ASSERT_TRUE(search(window));
    ASSERT_GT(window.results()->rows().count(), 0);
    window.detailsView()->setCurrentIndex(window.results()->index(0, 0));
    const URL& url = window.results()->rows().row(0).url;
    const std::string name = static_cast<const char*>(url.getFilename());
    window.dispatch(kFindSaveLink); // cancelled
    ASSERT_EQ(m_dialogs.linkTargetsAsked.size(), 1u);
    // The question pairs the dialog title with the suggested name, which is the file name from the
    // URL.
    EXPECT_EQ(m_dialogs.linkTargetsAsked[0], "Save image as...|" + name);
    EXPECT_TRUE(DownloadWindow::openWindows().empty());
    m_dialogs.linkTarget = m_home.file(name);
    window.dispatch(kFindSaveLink);
    ASSERT_EQ(DownloadWindow::openWindows().size(), 1u);
    // The download window closes when it is done, so waiting for the list to empty waits for the
    // file.
    EXPECT_TRUE(QTest::qWaitFor([] { return DownloadWindow::openWindows().empty(); }, 10000));
    // The saved copy must equal the file nginx serves, found at the server root plus the URL's
    // folder and name.
    EXPECT_EQ(fileContent(m_home.file(name)),
        fileContent(m_nginx.root() + static_cast<const char*>(url.getDir()) + name));
}

TEST_F(FindWindowTest, EveryMenuItemShowsItsHelpTextInTheStatusBar)
{
    FindWindow& window = newFindWindow();
    ASSERT_TRUE(search(window));
    for (const FindMenu& menu : FindCommands::menuBar()) {
        for (const FindMenuEntry& entry : menu.entries) {
            // Entries with id 0 are skipped.
            if (entry.id == 0)
                continue;
            // The status bar is cleared before each entry, so a message left from the previous
            // entry cannot pass the check.
            window.statusBar()->clearMessage();
            window.action(entry.id)->showStatusText(window.menuBar());
            const std::string shown = window.statusBar()->currentMessage().toStdString();
            EXPECT_FALSE(shown.empty()) << entry.text;
            EXPECT_EQ(shown, FindCommands::helpText(entry.id)) << entry.text;
        }
    }
}

// Undo, Cut and Select all act on the focused text box and are disabled while the type list has
// the focus.
TEST_F(FindWindowTest, UndoCutAndSelectAllActOnTheFocusedTextBox)
{
    FindWindow& window = newFindWindow();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* text = window.pages()->textBox()->lineEdit();
    // The type list has the focus at first: no text box to act on.
    EXPECT_FALSE(window.action(kFindSelectAll)->isEnabled());
    text->setFocus();
    QTest::keyClicks(text, "tulips");
    ASSERT_TRUE(window.action(kFindSelectAll)->isEnabled());
    window.dispatch(kFindSelectAll);
    EXPECT_EQ(text->selectedText(), "tulips");
    window.dispatch(kFindCut);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "tulips");
    window.dispatch(kFindUndo);
    EXPECT_EQ(text->text(), "tulips");
    // In a number box too.
    window.pages()->setCurrentIndex(2);
    QComboBox* children = window.pages()->valueBox(window.form().children);
    children->setFocus();
    ASSERT_TRUE(window.action(kFindUndo)->isEnabled());
    window.dispatch(kFindSelectAll);
    // Select all selects the box's whole current text.
    EXPECT_EQ(children->lineEdit()->selectedText(), children->currentText());
    window.pages()->setCurrentIndex(0);
    window.pages()->typeBox()->setFocus();
    EXPECT_FALSE(window.action(kFindCut)->isEnabled());
}

// Two finished pages are added whose body can be neither read from the page cache nor fetched. A
// body search must name them in the status and in the report, while a title search does not.
TEST_F(FindWindowTest, PagesWhoseBodyCouldNotBeReadAreNamedInTheStatusAndTheReport)
{
    // Pages neither in the page cache nor retrievable (nothing listens on
    // loopback port 1).
    for (const char* path : { "/a.html", "/b.html" }) {
        URL url;
        url.setURL(Str((std::string("http://127.0.0.1:1") + path).c_str()));
        auto* page = new WebPage(url);
        page->state = WebPage::kDone;
        page->text = "Tulips";
        // adoptFinishedPage must return 0 for the pages to join the site.
        ASSERT_EQ(m_app->explorer().adoptFinishedPage(page), 0);
    }
    FindWindow& window = newFindWindow();
    // click toggles the box: this click turns the body place on, and the later one turns it off
    // again.
    window.pages()->bodyBox()->click();
    typeInto(window.pages()->textBox(), "roses");
    ASSERT_TRUE(search(window));
    const std::string unread = "The body of 2 of 2 pages could not be searched: 2 not in the page cache, and "
                               "fetching failed (Error - Could not connect to host).";
    // The unread pages are added to "Search complete" after a period.
    EXPECT_EQ(window.statusPart(0).toStdString(), "Search complete. " + unread);
    m_findDialogs.reportFile = m_home.file("report.htm");
    window.dispatch(kFindSaveHtml);
    EXPECT_NE(fileContent(m_findDialogs.reportFile).find("<P>" + unread), std::string::npos);

    // The titles alone need no body.
    window.pages()->bodyBox()->click();
    typeInto(window.pages()->textBox(), "tulips");
    // Searching titles alone finds both pages by the text given them, and the status carries no
    // note about bodies.
    ASSERT_TRUE(search(window));
    EXPECT_EQ(window.statusPart(0), "Search complete");
    EXPECT_EQ(window.statusPart(1), "2 item(s) found");
}

// The display role keeps the page text as it is, while the tooltip escapes it. A rich-text tooltip
// therefore shows the markup literally instead of rendering it.
TEST(FindResultItemModelTest, TextsFromPagesArePlainInEveryRole)
{
    FindResultItemModel model;
    URL url;
    url.setURL(Str("http://example.org/a.html"));
    std::vector<std::unique_ptr<WebLink>> batch;
    batch.push_back(std::make_unique<WebLink>(WebLink::kAnchor, url, Str("<b>Bold</b> &amp; <img src=x>")));
    model.append(batch);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "<b>Bold</b> &amp; <img src=x>");
    const QString tip = model.data(model.index(0, 0), Qt::ToolTipRole).toString();
    // The ampersand already in the text is escaped again, to "&amp;amp;".
    EXPECT_TRUE(tip.contains("&lt;b&gt;Bold&lt;/b&gt; &amp;amp; &lt;img src=x&gt;")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("<b>"));
}

} // namespace
