// Saving files from a real nginx, plainly and over TLS: bodies with and
// without a Content-Length (chunked), a missing file, a redirect.
#include "retrieval/DownloadJob.h"
#include "retrieval/HttpSettings.h"
#include "support/FileFacts.h"
#include "support/NginxSuite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes of every value, in a pattern that does not repeat at a power of two.
std::string binaryContent(size_t size)
{
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return content;
}

// Text lines, for the page nginx sends chunked (its SSI filter drops the
// length); no line holds an SSI command.
std::string textContent(size_t size)
{
    std::string content;
    for (int line = 0; content.size() < size; ++line)
        content += "line " + std::to_string(line) + " of a long page\n";
    return content;
}

class DownloadNginx : public NginxSuite<DownloadNginx, NginxTls::On> {
public:
    static void serve(NginxServer& nginx)
    {
        nginx.writeFile("small.bin", binaryContent(2048));
        nginx.writeFile("files/large.bin", binaryContent(3 * 1024 * 1024 + 17));
        nginx.writeFile("large.shtml", textContent(2 * 1024 * 1024));
    }
    static std::string directives()
    {
        return "location ~ \\.shtml$ { ssi on; }\n"
               "location = /latest.zip { absolute_redirect off; return 302 /files/large.bin; }\n";
    }

protected:
    void SetUp() override
    {
        NginxSuite::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(settings.setCaFile(certs().caFile()), "");
        dir.write("saved", "old content");
    }

    // Downloads `address` into the target and waits for the end (at most
    // 20 s).
    DownloadJob::Progress download(const std::string& address)
    {
        URL url;
        url.setURL(Str(address.c_str()));
        DownloadJob job(url, target, &settings);
        EXPECT_TRUE(job.start()) << job.failure();
        EXPECT_TRUE(job.waitFor(20000));
        failure = job.failure();
        return job.progress();
    }

    HttpSettings settings;
    TempDir dir { "tw-download" };
    std::string target = dir.file("saved");
    std::string failure;
};

} // namespace

TEST_F(DownloadNginx, SavesFilesWithAndWithoutAnnouncedLength)
{
    struct Case {
        const char* path;
        std::string content;
        bool lengthAnnounced;
    };
    const Case cases[] = {
        { "/small.bin", binaryContent(2048), true },
        { "/files/large.bin", binaryContent(3 * 1024 * 1024 + 17), true },
        { "/large.shtml", textContent(2 * 1024 * 1024), false },
        { "/latest.zip", binaryContent(3 * 1024 * 1024 + 17), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const DownloadJob::Progress progress = download(s_nginx->url(c.path));
        ASSERT_EQ(progress.state, DownloadJob::State::Succeeded) << failure;
        EXPECT_EQ(progress.written, c.content.size());
        EXPECT_EQ(progress.total, c.lengthAnnounced ? static_cast<int64_t>(c.content.size()) : -1);
        EXPECT_TRUE(fileContent(target) == c.content);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string> { "saved" });
    }
}

TEST_F(DownloadNginx, SavesOverTls)
{
    const DownloadJob::Progress progress = download(s_nginx->tlsUrl("/files/large.bin"));
    ASSERT_EQ(progress.state, DownloadJob::State::Succeeded) << failure;
    EXPECT_TRUE(fileContent(target) == binaryContent(3 * 1024 * 1024 + 17));
}

TEST_F(DownloadNginx, MissingFileLeavesNoFileAndTheOldOneAlone)
{
    EXPECT_EQ(download(s_nginx->url("/missing.bin")).state, DownloadJob::State::Failed);
    EXPECT_EQ(failure, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(fileContent(target), "old content");

    target = dir.file("new");
    EXPECT_EQ(download(s_nginx->url("/missing.bin")).state, DownloadJob::State::Failed);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string> { "saved" });
}
