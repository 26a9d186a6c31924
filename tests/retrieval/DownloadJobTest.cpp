// Saving a link's target against in-process servers that misbehave on
// purpose: responses cut short anywhere, stalls, redirects, authentication.
// Whatever goes wrong, the target keeps what it held and no partial file is
// left beside it.
#include "retrieval/DownloadJob.h"
#include "ResponseText.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The body is 16 bytes, so kResponse stays short enough for the cut loop below to try every
// offset.
const std::string kBody = "0123456789abcdef";
// Content-Length matches kBody exactly, so every shorter prefix of this text is a truncated
// response.
const std::string kResponse = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
    + std::to_string(kBody.size()) + "\r\n\r\n" + kBody;

// One download into a fresh folder that already holds the target.
struct Download {
    // Each Download gets its own folder, so expectUntouched can demand that the folder holds
    // nothing but the target.
    TempDir dir { "tw-download" };
    HttpSettings settings;
    std::string target = dir.file("saved.bin");

    // The target exists before every download, so a test can tell a failure that left it alone
    // from one that replaced or removed it.
    Download() { dir.write("saved.bin", "old content"); }

    // Runs the download to its end (at most 10 s).
    DownloadJob::State run(const std::string& url, std::string* failure = nullptr)
    {
        DownloadJob job(makeURL(url), target, &settings);
        // ASSERT cannot be used in a function that returns a value, so a failed start is only
        // recorded, and the state is still read and returned.
        EXPECT_TRUE(job.start()) << job.failure();
        EXPECT_TRUE(job.waitFor(10000));
        if (failure)
            *failure = job.failure();
        return job.progress().state;
    }

    // The target as it was, and nothing else in the folder.
    void expectUntouched() const
    {
        EXPECT_EQ(fileContent(target), "old content");
        // A temporary file left beside the target would show up here as a second entry.
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string> { "saved.bin" });
    }
};

} // namespace

// The reply announces its length, so written and total both equal the 16 body bytes; the folder
// listing shows the body replaced the target instead of landing beside it.
TEST(DownloadJob, SavesTheBodyInPlaceOfTheTarget)
{
    FaultServer server(FaultServer::reply(kResponse));
    ASSERT_TRUE(server.ok());
    Download download;
    DownloadJob job(makeURL(server.url("/f.bin")), download.target, &download.settings);
    ASSERT_TRUE(job.start());
    ASSERT_TRUE(job.waitFor(10000));
    EXPECT_EQ(job.progress().state, DownloadJob::State::Succeeded) << job.failure();
    EXPECT_EQ(job.progress().written, kBody.size());
    EXPECT_EQ(job.progress().total, static_cast<int64_t>(kBody.size()));
    EXPECT_EQ(fileContent(download.target), kBody);
    EXPECT_EQ(folderEntries(download.dir.path()), std::vector<std::string> { "saved.bin" });
}

// The request must carry Accept-Encoding: identity, so the server has no grounds to send a gzip or
// deflate encoding in place of the file's own bytes.
TEST(DownloadJob, NeverAsksForCompressedContent)
{
    FaultServer server(FaultServer::reply(kResponse));
    ASSERT_TRUE(server.ok());
    Download download;
    ASSERT_EQ(download.run(server.url("/f.bin")), DownloadJob::State::Succeeded);
    EXPECT_NE(server.lastRequest().find("\r\nAccept-Encoding: identity\r\n"), std::string::npos)
        << server.lastRequest();
}

// A response cut at any point before its end fails: in the head, where
// the status line or Content-Length is only partly there, and in the body,
// which is shorter than announced.
TEST(DownloadJob, ResponseCutAnywhereLeavesTheTargetAlone)
{
    // cut runs from 0, where the server sends nothing, to kResponse.size() - 1, where only the
    // last body byte is missing; a fresh server and folder per cut keep the cases apart.
    for (size_t cut = 0; cut < kResponse.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        FaultServer server(FaultServer::reply(kResponse.substr(0, cut)));
        ASSERT_TRUE(server.ok());
        Download download;
        std::string failure;
        EXPECT_EQ(download.run(server.url("/f.bin"), &failure), DownloadJob::State::Failed);
        // Every cut must yield some failure text, whatever its wording.
        EXPECT_FALSE(failure.empty());
        download.expectUntouched();
    }
}

TEST(DownloadJob, HeadAndBodyArrivingByteByByte)
{
    // With the response delivered a byte at a time, the end of the head and the Content-Length
    // must still be found across many reads.
    FaultServer server(FaultServer::trickle(kResponse, 1));
    ASSERT_TRUE(server.ok());
    Download download;
    ASSERT_EQ(download.run(server.url("/f.bin")), DownloadJob::State::Succeeded);
    EXPECT_EQ(fileContent(download.target), kBody);
}

TEST(DownloadJob, RefusedAnswersLeaveTheTargetAlone)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* failure;
    };
    // An HTTP refusal fails with its status line as the failure text; an answer that is not HTTP
    // fails with the job's own error message.
    const Case cases[] = {
        { "not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
            "HTTP/1.1 404 Not Found" },
        { "no content to redirect to", "HTTP/1.1 300 Multiple Choices\r\nContent-Length: 0\r\n\r\n",
            "HTTP/1.1 300 Multiple Choices" },
        { "not HTTP", "SSH-2.0-OpenSSH\r\n\r\nhello", "Error - The server's answer is not an HTTP response" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply(c.reply));
        ASSERT_TRUE(server.ok());
        Download download;
        std::string failure;
        EXPECT_EQ(download.run(server.url("/f.bin"), &failure), DownloadJob::State::Failed);
        EXPECT_EQ(failure, c.failure);
        download.expectUntouched();
    }
}

// Unlike the crawl, which follows redirects to HTML pages only, a download
// follows them to any file, and by every redirect status.
TEST(DownloadJob, FollowsRedirectsToAnyFile)
{
    // Each of the five redirect statuses runs against its own server and folder.
    for (const char* status : { "301 Moved Permanently", "302 Found", "303 See Other",
             "307 Temporary Redirect", "308 Permanent Redirect" }) {
        SCOPED_TRACE(status);
        // The redirect carries a five-byte body, "moved", which must not reach the target; the
        // second answer holds the file itself.
        FaultServer server(FaultServer::sequence(
            { std::string("HTTP/1.1 ") + status + "\r\nLocation: /real.zip\r\nContent-Length: 5\r\n\r\nmoved",
                kResponse }));
        ASSERT_TRUE(server.ok());
        Download download;
        ASSERT_EQ(download.run(server.url("/link.zip")), DownloadJob::State::Succeeded);
        EXPECT_EQ(fileContent(download.target), kBody);
        // rfind from position 0 checks that the last request begins with "GET /real.zip ", so the
        // relative Location was followed on the same server.
        EXPECT_EQ(server.lastRequest().rfind("GET /real.zip ", 0), 0u) << server.lastRequest();
    }
}

TEST(DownloadJob, AnswersAuthenticationWithGivenCredentials)
{
    FaultServer server(FaultServer::basicAuth("Files", "ann", "secret", kResponse));
    ASSERT_TRUE(server.ok());
    Download download;
    DownloadJob job(makeURL(server.url("/f.bin")), download.target, &download.settings);
    job.setCredentials("ann", "secret");
    ASSERT_TRUE(job.start());
    ASSERT_TRUE(job.waitFor(10000));
    EXPECT_EQ(job.progress().state, DownloadJob::State::Succeeded) << job.failure();
    EXPECT_EQ(fileContent(download.target), kBody);
    // Two connections are expected: one that meets the authentication challenge and one that
    // carries the credentials given to the job.
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST(DownloadJob, CancelEndsAStalledDownloadPromptly)
{
    struct Case {
        const char* name;
        FaultHandler handler;
        uint64_t before; // body bytes that arrive before the stall
    };
    // The first server never answers, so cancel must end a wait for the head; the second sends 10
    // of its 1000 announced body bytes and then stalls, so cancel must end a wait inside the body.
    const Case cases[] = {
        { "before the answer", FaultServer::silent(), 0 },
        { "in the body", FaultServer::stallAfter("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"),
            10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(c.handler);
        ASSERT_TRUE(server.ok());
        Download download;
        DownloadJob job(makeURL(server.url("/f.bin")), download.target, &download.settings);
        ASSERT_TRUE(job.start());
        // Polls in 10 ms waits, at most 200 of them, until the server has seen the connection and
        // the expected body bytes have arrived; waitFor's result is ignored because the job is not
        // meant to finish here.
        for (int i = 0; i < 200 && (server.connectionCount() == 0 || job.progress().written < c.before); ++i)
            job.waitFor(10);
        ASSERT_EQ(job.progress().written, c.before);
        EXPECT_EQ(DownloadJob::runningCount(), 1);
        job.cancel();
        // The state is read right after cancel with no wait in between, so the job must already be
        // Cancelled and no longer counted as running when cancel returns.
        EXPECT_EQ(job.progress().state, DownloadJob::State::Cancelled);
        EXPECT_EQ(DownloadJob::runningCount(), 0);
        download.expectUntouched();
    }
}

TEST(DownloadJob, AServerThatStallsTimesOut)
{
    // Four of the 1000 announced body bytes arrive, then nothing more.
    FaultServer server(FaultServer::stallAfter("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123"));
    ASSERT_TRUE(server.ok());
    Download download;
    // The short stall timeout lets the job give up long before run's own 10 s wait runs out.
    download.settings.setStallTimeout(200);
    std::string failure;
    EXPECT_EQ(download.run(server.url("/f.bin"), &failure), DownloadJob::State::Failed);
    EXPECT_EQ(failure, "Error - Timed out waiting for host");
    download.expectUntouched();
}

TEST(DownloadJob, TargetThatCannotBeWrittenIsRefusedAtStart)
{
    Download download;
    // The target is the folder itself, which a file cannot replace; the test expects start to
    // refuse it, and to leave no running job.
    DownloadJob job(makeURL("http://127.0.0.1:1/f.bin"), download.dir.path(), &download.settings);
    EXPECT_FALSE(job.start());
    EXPECT_EQ(job.progress().state, DownloadJob::State::Failed);
    EXPECT_NE(job.failure().find("folder"), std::string::npos) << job.failure();
    EXPECT_EQ(DownloadJob::runningCount(), 0);
}
