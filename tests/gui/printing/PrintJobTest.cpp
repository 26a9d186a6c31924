// Print from the main window and from a Find window into PDF files picked
// through scripted dialogs, read back with poppler.
#include "ScriptedPrintDialogs.h"

#include "core/main/CommandTable.h"
#include "gui/printing/PrintingWindow.h"
#include "printing/PageMargins.h"
#include "support/FileFacts.h"
#include "support/FileSizeLimit.h"
#include "support/NginxServer.h"
#include "support/PdfText.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Builds a printout named "Trellisway WebTree" holding count items, "item 0" to "item count-1",
// with their other fields empty and zero; the tests pass thousands so that the output runs to many
// pages.
Printout numbered(int count)
{
    Printout printout;
    printout.documentName = "Trellisway WebTree";
    for (int i = 0; i < count; ++i)
        printout.items.push_back(PrintItem { "item " + std::to_string(i), {}, {}, 0 });
    return printout;
}

// Compares whole lines, for text whose position in the extracted PDF is not fixed.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test starts with the example site served by nginx and opened in the main window, the crawl
// finished, and the scripted dialogs aimed at printed.pdf in the test home.
class PrintJobTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The skips come before WindowFixture::SetUp, so a skipped test starts no window or
        // server.
        if (!PdfText::available())
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        WindowFixture::SetUp();
        ASSERT_TRUE(m_nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        ASSERT_NE(openSite(m_nginx.url("/index.html")), nullptr);
        ASSERT_TRUE(waitUntilIdle());
        // Every Print goes into m_pdf unless a test changes or clears pdfPath.
        m_print.pdfPath = m_pdf;
    }

    NginxServer m_nginx;
    ScriptedPrintDialogs m_print;
    // m_home belongs to the WindowFixture base, which C++ constructs before this member, so the
    // path can be built here.
    std::string m_pdf = m_home.file("printed.pdf");
};

TEST_F(PrintJobTest, TheTreeWithAddressesAndThePagesLinksAndSource)
{
    m_print.request = PrintRequest { PrintKind::kEntireTree, true };
    m_window->dispatch(kCmdPrint);
    // The main window's ask offers three kinds; the Find window's offers only one (see
    // PrintWhatDialogTest).
    ASSERT_EQ(m_print.offers.size(), 1u);
    EXPECT_EQ(m_print.offers[0].size(), 3u);
    EXPECT_EQ(m_print.documents, std::vector<std::string> { "Trellisway WebTree" });
    std::vector<std::string> tree = PdfText::squeezedLines(m_pdf);
    ASSERT_GE(tree.size(), 4u);
    EXPECT_EQ(tree[0], "Trellisway Web Tree Page 1 of 1");
    EXPECT_EQ(tree[2], "Trellisway");
    // With addresses on, each page's address follows its title in parentheses; the links printout
    // puts it in square brackets instead.
    EXPECT_EQ(tree[3], "Corvenhall Garden Club (" + m_nginx.url("/index.html") + ")");
    EXPECT_TRUE(m_dialogs.messages.empty());

    // Printing again rewrites the same PDF, so each read below sees only the latest printout.
    m_print.request = PrintRequest { PrintKind::kPageContents, false };
    m_window->dispatch(kCmdPrint);
    std::vector<std::string> links = PdfText::squeezedLines(m_pdf);
    ASSERT_GE(links.size(), 2u);
    EXPECT_EQ(links[1], "Corvenhall Garden Club [" + m_nginx.url("/index.html") + "]");
    EXPECT_TRUE(contains(links, "news Html Page " + m_nginx.url("/blog/index.html")));

    m_print.request = PrintRequest { PrintKind::kPageSource, false };
    m_window->dispatch(kCmdPrint);
    std::vector<std::string> source = PdfText::squeezedLines(m_pdf);
    EXPECT_EQ(source[0], "Trellisway HTML Source Page 1 of 1");
    EXPECT_TRUE(contains(source, "<h1>Corvenhall Garden Club</h1>"));
}

TEST_F(PrintJobTest, ASourceNotInTheCacheIsReportedAndNothingPrinted)
{
    // Selection is by address, built inline by the lambda; the expected 0 is selectPageByUrl's
    // return value.
    ASSERT_EQ(tree().selectPageByUrl([this] {
        URL url;
        url.setURL(Str(m_nginx.url("/members.html").c_str()));
        return url;
    }()),
        0);
    // The source of members.html is not available, as the message below explains.
    m_print.request = PrintRequest { PrintKind::kPageSource, false };
    m_window->dispatch(kCmdPrint);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].title, "Error");
    EXPECT_EQ(m_dialogs.messages[0].icon, ScriptedDialogs::Icon::kWarning);
    // The failed page is asked for again; the message says why there is none.
    EXPECT_EQ(m_dialogs.messages[0].text,
        "Could not get HTML for specified page. This page's source is not in the cache or the site map, and "
        "the server did not give it again: HTTP/1.1 404 Not Found");
    // The error stops the job before chooseOutput is reached, so no document name is recorded and
    // no file appears.
    EXPECT_TRUE(m_print.documents.empty()) << "no printer was asked for";
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
}

TEST_F(PrintJobTest, MarginsWithNoRoomAreRefusedAndCancelledDialogsPrintNothing)
{
    // Second and fourth margins of 6000 each; PageSetupDialogTest already refuses 5000 with 4600
    // on letter paper, and here the job itself refuses before any output is chosen.
    PageMargins { 500, 6000, 500, 6000 }.save(m_app->store());
    m_print.request = PrintRequest { PrintKind::kEntireTree, false };
    m_window->dispatch(kCmdPrint);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_NE(m_dialogs.messages[0].text.find("no room"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_pdf));

    // Default margins leave room again, so the next two dispatches reach the scripted dialogs.
    PageMargins {}.save(m_app->store());
    // The first dispatch is cancelled at the choice of printout and the second at the choice of
    // file. Neither writes the PDF or adds a message, so the count stays at the single margins
    // message.
    m_print.answer = false;
    m_window->dispatch(kCmdPrint);
    m_print.answer = true;
    m_print.pdfPath.clear();
    m_window->dispatch(kCmdPrint);
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
}

TEST_F(PrintJobTest, CancelStopsTheJobLeavesNoFileAndGivesTheWindowBack)
{
    // A file with known content is already in place; a cancelled job must leave that content as it
    // was.
    std::ofstream(m_pdf) << "earlier";
    // Cancel once pages after the first are being printed: the window lets
    // events through between slices, and each turn arms the next until the
    // printing window is gone.
    bool printingWindowWasModal = false;
    // turn is captured by reference so it can queue itself again. It stops for good after clicking
    // Cancel, or once the printing window has been seen and is no longer modal.
    std::function<void()> turn = [&] {
        auto* printing = qobject_cast<PrintingWindow*>(QApplication::activeModalWidget());
        if (!printing && printingWindowWasModal)
            return;
        if (printing) {
            printingWindowWasModal = true;
            for (QLabel* label : printing->findChildren<QLabel*>()) {
                // Any label that reads "Page ..." but not "Page 1 of" shows that a page after the
                // first is under way.
                if (label->text().startsWith("Page ") && !label->text().startsWith("Page 1 of")) {
                    printing->cancelButton()->click();
                    return;
                }
            }
        }
        QTimer::singleShot(0, turn);
    };
    QTimer::singleShot(0, turn);
    // The job is built directly rather than through kCmdPrint, so the printout is the synthetic
    // one and the scripted dialogs still choose the file.
    PrintJob job(m_app->store(), m_dialogs, m_print, m_window.get());
    EXPECT_EQ(job.print(numbered(5000)), PrintRenderer::Result::kCancelled);
    EXPECT_TRUE(printingWindowWasModal);
    // Once print returns, no modal window is left, so the main window takes input again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(fileContent(m_pdf), "earlier");
}

// A printout of more than a hundred pages is announced with its page count
// and printed only when the user agrees; while it prints, the printing window
// counts the pages and lets events through between slices of work.
TEST_F(PrintJobTest, ALongPrintoutIsAskedForAndCountsItsPagesWhilePrinting)
{
    // 9000 items come to more than kAskAbovePages pages, as the check on pages below confirms.
    const Printout big = numbered(9000);
    // Declining the question cancels the job before any output is chosen, so no file is written.
    m_dialogs.confirmAnswer = false;
    PrintJob job(m_app->store(), m_dialogs, m_print, m_window.get());
    EXPECT_EQ(job.print(big), PrintRenderer::Result::kCancelled);
    ASSERT_EQ(m_dialogs.questions.size(), 1u);
    const std::string& question = m_dialogs.questions[0];
    // rfind with position 0 tests only for a prefix; the second check finds the page count's
    // closing words later in the same text.
    EXPECT_EQ(question.rfind("Print|This printout has ", 0), 0u) << question;
    EXPECT_NE(question.find(" pages?|&Print"), std::string::npos) << question;
    EXPECT_FALSE(std::filesystem::exists(m_pdf));

    m_dialogs.confirmAnswer = true;
    std::vector<QString> shown;
    int ticks = 0;
    QTimer sample;
    // A zero-interval timer fires on every event-loop turn. ticks counts how many turns the
    // printing window let through, and shown collects every label text visible at those moments.
    QObject::connect(&sample, &QTimer::timeout, [&] {
        ++ticks;
        if (auto* printing = qobject_cast<PrintingWindow*>(QApplication::activeModalWidget())) {
            for (QLabel* label : printing->findChildren<QLabel*>())
                shown.push_back(label->text());
        }
    });
    sample.start(0);
    EXPECT_EQ(job.print(big), PrintRenderer::Result::kPrinted);
    sample.stop();
    const int pages = PdfText::pages(m_pdf);
    EXPECT_GT(pages, PrintJob::kAskAbovePages);
    // The questions list still holds the declined question at index 0, so this run's question is
    // at index 1. The count it names must match the pages of the PDF that was written.
    EXPECT_NE(m_dialogs.questions[1].find("has " + std::to_string(pages) + " pages"), std::string::npos);
    EXPECT_GT(ticks, 3) << "the event loop did not run while printing";
    // arg fills both %1 markers, so with 120 pages this reads "Page 120 of 120": the last page
    // must have been shown.
    const QString last = QString("Page %1 of %1").arg(pages);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
        [](const QString& text) { return text.startsWith("Page ") && !text.startsWith("Page 0"); }));
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), last) != shown.end());
}

TEST_F(PrintJobTest, CancelWhileTheLinesAreLaidOutStopsBeforeAnyPage)
{
    std::ofstream(m_pdf) << "earlier";
    // Fires on the first turn the printing window allows, while the 40000 items are still being
    // laid out and before the page count that would prompt a question is known.
    QTimer::singleShot(0, [] {
        if (auto* printing = qobject_cast<PrintingWindow*>(QApplication::activeModalWidget()))
            printing->cancelButton()->click();
    });
    PrintJob job(m_app->store(), m_dialogs, m_print, m_window.get());
    EXPECT_EQ(job.print(numbered(40000)), PrintRenderer::Result::kCancelled);
    EXPECT_TRUE(m_dialogs.questions.empty()) << "the layout was finished before Cancel was seen";
    EXPECT_EQ(fileContent(m_pdf), "earlier");
}

// The window's PDF output checks its writes as the command line's does.
TEST_F(PrintJobTest, APdfThatCannotBeWrittenIsReportedWithItsReason)
{
    std::ofstream(m_pdf) << "earlier";
    m_print.request = PrintRequest { PrintKind::kEntireTree, false };
    {
        // The limit lasts only for this block, so the /dev/full step below runs without it.
        FileSizeLimit limit(4096); // the disk fills up part way
        ASSERT_TRUE(limit.ok());
        m_window->dispatch(kCmdPrint);
    }
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    const std::string& text = m_dialogs.messages[0].text;
    // The message starts with the path and is followed by the system's reason. Either of two
    // wordings is accepted for a write that ran out of room.
    EXPECT_EQ(text.rfind("Could not print: " + m_pdf + ": ", 0), 0u) << text;
    EXPECT_TRUE(text.find("File too large") != std::string::npos
        || text.find("disk may be full") != std::string::npos)
        << text;
    // A write that fails part way still leaves the earlier content in place.
    EXPECT_EQ(fileContent(m_pdf), "earlier");

    // A device that is not a terminal is refused before any page is drawn.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    m_dialogs.messages.clear();
    m_print.pdfPath = "/dev/full";
    m_window->dispatch(kCmdPrint);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    // This refusal carries the application name as its title, unlike the "Error" title for a page
    // source that cannot be found.
    EXPECT_EQ(m_dialogs.messages[0].title, "Trellisway");
    EXPECT_EQ(m_dialogs.messages[0].text,
        "Could not print: /dev/full: it is not a regular file, a pipe or a terminal");
}

} // namespace
