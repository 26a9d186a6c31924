// The "Download File" window: progress while data arrives, several windows at
// once, Cancel, a failure shown until the window is closed, and downloads
// that go on when the main window closes.
#include "gui/download/DownloadWindow.h"

#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"
#include "support/WindowFixture.h"

#include "retrieval/HttpSettings.h"
#include "url/URL.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a URL from text through setURL.
URL makeURL(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

// 1 KiB of a body that announces 4 KiB (or nothing), then a stall.
const std::string kStalledWithLength
    = "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + std::string(1024, 'x');
// With no Content-Length the total size is unknown, which changes how the amount and the progress
// bar are shown.
const std::string kStalledWithoutLength = "HTTP/1.1 200 OK\r\n\r\n" + std::string(1024, 'y');

// Waits (at most 5 s) until the window is gone.
bool waitUntilClosed(QPointer<DownloadWindow>& window)
{
    // The QPointer turns null only once the window object is deleted, so this waits for deletion,
    // not just hiding.
    return QTest::qWaitFor([&window] { return window.isNull(); }, 5000);
}

class DownloadWindowTest : public ::testing::Test {
protected:
    // The target starts as "old content" so each test can tell whether a failed or cancelled
    // download left it untouched.
    void SetUp() override { dir.write("saved", "old content"); }
    void TearDown() override
    {
        // Deletes any window a test left open, so the next test starts with none and no running
        // job.
        for (DownloadWindow* window : DownloadWindow::openWindows())
            delete window;
    }

    // Waits (at most 5 s) until the window shows `amount`.
    static bool waitForAmount(DownloadWindow* window, const QString& amount)
    {
        // Polls the amount label until its text matches exactly.
        return QTest::qWaitFor([&] { return window->amountLabel()->text() == amount; }, 5000);
    }

    TempDir dir { "tw-download" };
    HttpSettings settings;
};

} // namespace

TEST_F(DownloadWindowTest, ClosesOnceTheFileIsSaved)
{
    // 2048 bytes with a matching Content-Length. When the download finishes the window closes
    // itself and the file holds exactly the body.
    const std::string body(2048, 'b');
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 2048\r\n\r\n" + body));
    ASSERT_TRUE(server.ok());
    QPointer<DownloadWindow> window
        = DownloadWindow::open(makeURL(server.url("/f.bin")), dir.file("saved"), &settings);
    EXPECT_EQ(window->windowTitle(), "Download File");
    ASSERT_TRUE(waitUntilClosed(window));
    EXPECT_EQ(fileContent(dir.file("saved")), body);
}

// A saved file is announced for the status bar; with "Keep this window
// open" ticked the window stays, says where the file went and offers its
// folder.
TEST_F(DownloadWindowTest, SaysWhereTheFileWentAndStaysWhenAsked)
{
    const std::string body(2048, 'b');
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 2048\r\n\r\n" + body));
    ASSERT_TRUE(server.ok());
    QPointer<DownloadWindow> window
        = DownloadWindow::open(makeURL(server.url("/f.bin")), dir.file("saved"), &settings);
    QStringList said;
    QObject::connect(window, &DownloadWindow::saved, [&said](const QString& message) { said << message; });
    // Ticked while the download runs, so on success the window stays and its button becomes Close.
    window->keepOpenBox()->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->button()->text() == "Close"; }, 5000));
    // The saved signal and the status label carry the same text, where 2048 bytes show as "2.0
    // KB".
    const QString message = QString::fromStdString("Saved " + dir.file("saved") + " (2.0 KB)");
    EXPECT_EQ(said, QStringList { message });
    EXPECT_EQ(window->headingLabel()->text(), "The file was saved:");
    EXPECT_EQ(window->statusLabel()->text(), message);
    EXPECT_TRUE(window->openFolderButton()->isVisible());
    EXPECT_EQ(fileContent(dir.file("saved")), body);
    QTest::mouseClick(window->button(), Qt::LeftButton);
    EXPECT_TRUE(waitUntilClosed(window));
}

TEST_F(DownloadWindowTest, ShowsWhyItFailedUntilClosed)
{
    // A 404 shows the status line as plain text, hides the bar and leaves the old file as it was.
    FaultServer server(FaultServer::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    QPointer<DownloadWindow> window
        = DownloadWindow::open(makeURL(server.url("/missing.bin")), dir.file("saved"), &settings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->button()->text() == "Close"; }, 5000));
    EXPECT_EQ(window->headingLabel()->text(), "The file could not be saved:");
    EXPECT_EQ(window->statusLabel()->text(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(window->statusLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(window->progressBar()->isHidden());
    EXPECT_EQ(fileContent(dir.file("saved")), "old content");
    QTest::mouseClick(window->button(), Qt::LeftButton);
    EXPECT_TRUE(waitUntilClosed(window));
}

TEST_F(DownloadWindowTest, SeveralRunAtOnceAndCancelEndsOne)
{
    FaultServer withLength(FaultServer::stallAfter(kStalledWithLength));
    FaultServer withoutLength(FaultServer::stallAfter(kStalledWithoutLength));
    ASSERT_TRUE(withLength.ok() && withoutLength.ok());
    QPointer<DownloadWindow> first
        = DownloadWindow::open(makeURL(withLength.url("/a.bin")), dir.file("saved"), &settings);
    QPointer<DownloadWindow> second
        = DownloadWindow::open(makeURL(withoutLength.url("/b.bin")), dir.file("other"), &settings);
    // 1024 of the 4096 announced bytes shows "1K/4K" and a bar value of 25.
    ASSERT_TRUE(waitForAmount(first, "saved (1K/4K)"));
    EXPECT_EQ(first->progressBar()->value(), 25);
    // Without a length only the received amount shows, and a maximum of 0 makes the bar busy.
    ASSERT_TRUE(waitForAmount(second, "other (1K)"));
    EXPECT_EQ(second->progressBar()->maximum(), 0) << "a busy bar while the whole is unknown";
    EXPECT_EQ(DownloadJob::runningCount(), 2);

    // Clicking the running window's button cancels it: its window closes and its job stops, while
    // the other keeps running.
    QTest::mouseClick(first->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntilClosed(first));
    EXPECT_EQ(DownloadJob::runningCount(), 1);
    EXPECT_EQ(second->job().progress().state, DownloadJob::State::Running);
    second->close();
    ASSERT_TRUE(waitUntilClosed(second));
    EXPECT_EQ(DownloadJob::runningCount(), 0);
    // After both are cancelled, the folder holds only "saved" with its old content, so no "other"
    // file or partial file remains.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string> { "saved" });
    EXPECT_EQ(fileContent(dir.file("saved")), "old content");
}

// Uses WindowFixture, which provides a main window, the application and a home folder.
class DownloadWindowMainTest : public WindowFixture { };

TEST_F(DownloadWindowMainTest, GoesOnWhenTheMainWindowCloses)
{
    FaultServer server(FaultServer::stallAfter(kStalledWithLength));
    ASSERT_TRUE(server.ok());
    QPointer<DownloadWindow> window = DownloadWindow::open(
        makeURL(server.url("/a.bin")), m_home.file("saved"), &m_app->session().agents().settings());
    // Waits until the first 1024 bytes of the stalled body are written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->job().progress().written == 1024; }, 5000));
    m_window->close();
    // Gives the close of the main window time to be processed before checking the download window.
    QTest::qWait(50);
    ASSERT_FALSE(window.isNull());
    // A window of its own keeps the program running while it is shown.
    EXPECT_TRUE(window->isVisible());
    // Without a parent, the window is not deleted along with the main window.
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(window->job().progress().state, DownloadJob::State::Running);
    window->close();
    EXPECT_TRUE(waitUntilClosed(window));
}
