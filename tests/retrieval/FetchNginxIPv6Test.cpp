// Exchanges with a real nginx that listens on [::1] only, reached by its
// literal address.
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/Loopback6.h"
#include "support/NginxServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts its own nginx bound to the IPv6 loopback, and skips rather than fails where
// nginx is not installed or the machine has no IPv6 loopback.
class FetchNginxIPv6 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        if (!hasLoopback6())
            GTEST_SKIP() << kNoLoopback6;
        // These are the only files served; /old.html has no file and exists only as the redirect
        // passed to start.
        m_nginx.writeFile("index.html", "<html><title>Home</title>over IPv6</html>\n");
        m_nginx.writeFile("docs/new.html", "<html>new</html>\n");
        // Relative redirects: nginx would otherwise name its server_name,
        // "localhost", which this machine may resolve to IPv4 only.
        ASSERT_TRUE(m_nginx.start("absolute_redirect off;\n"
                                  "location = /old.html { return 302 /docs/new.html; }\n"))
            << m_nginx.errorLog();
    }

    // Builds the URL from the full address text and fetches it synchronously; the tests read 0 as
    // a page received and 1 as a failure with errorText set.
    int fetch(const std::string& address)
    {
        URL url;
        url.setURL(Str(address.c_str()));
        return agent.fetchNow(url);
    }

    // Reads the response as a C string, so the text ends at the first NUL byte; returns what
    // follows the first blank line, or an empty string when the head never ends.
    std::string body() const
    {
        const std::string text(static_cast<const char*>(agent.response));
        const size_t end = text.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : text.substr(end + 4);
    }

    NginxServer m_nginx { NginxServer::Loopback::IPv6 };
    HttpSettings settings;
    FetchAgent agent { &settings };
};

} // namespace

TEST_F(FetchNginxIPv6, PageByItsLiteralAddress)
{
    const std::string address = m_nginx.url("/index.html");
    ASSERT_EQ(address, "http://[::1]:" + std::to_string(m_nginx.port()) + "/index.html");
    ASSERT_EQ(fetch(address), 0) << static_cast<const char*>(agent.errorText);
    EXPECT_EQ(agent.statusCode, 200);
    EXPECT_EQ(body(), "<html><title>Home</title>over IPv6</html>\n");
    // A single connect attempt, to the bracketed literal with its port, shows the literal was used
    // as given and no other address was tried.
    EXPECT_EQ(agent.connectAttempts, std::vector<std::string> { "[::1]:" + std::to_string(m_nginx.port()) });
}

TEST_F(FetchNginxIPv6, RedirectStaysOnTheLiteralHost)
{
    ASSERT_EQ(fetch(m_nginx.url("/old.html")), 0) << static_cast<const char*>(agent.errorText);
    EXPECT_EQ(body(), "<html>new</html>\n");
    Str followed;
    // After the redirect, agent.url holds the address the page was finally read from, so the
    // printed form must still carry the [::1] literal.
    agent.url.getURLString(followed, 0);
    EXPECT_STREQ(followed, m_nginx.url("/docs/new.html").c_str());
}

TEST_F(FetchNginxIPv6, TheSamePortOverIPv4FindsNoServer)
{
    EXPECT_EQ(fetch("http://127.0.0.1:" + std::to_string(m_nginx.port()) + "/index.html"), 1);
    EXPECT_STREQ(agent.errorText, "Error - Could not connect to host");
}
