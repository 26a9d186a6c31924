// An agent that only checks a link's target: HEAD requests, a GET whose body
// is not read where HEAD is refused, redirects to any web address, and every
// status as the answer.
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

URL address(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

struct CheckCase {
    const char* what;
    std::vector<std::string> replies; // one per connection
    int result;
    int statusCode;
    std::vector<std::string> requestLines;
};

TEST(FetchAgentLinkCheck, StatusOfTheTargetAfterRedirectsAndRefusedHead)
{
    // A body promised but never sent: the check must not wait for it.
    const std::string stalledBody
        = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n";
    const CheckCase cases[] = {
        { "found", { stalledBody }, 0, 200, { "HEAD /a.png HTTP/1.1" } },
        { "missing", { "HTTP/1.1 404 Not Found\r\nContent-Length: 9000\r\n\r\n" }, 0, 404,
            { "HEAD /a.png HTTP/1.1" } },
        { "gone", { "HTTP/1.1 410 Gone\r\n\r\n" }, 0, 410, { "HEAD /a.png HTTP/1.1" } },
        { "redirects to a file",
            { "HTTP/1.1 301 Moved\r\nLocation: /b.pdf\r\n\r\n",
                "HTTP/1.1 307 Temporary\r\nLocation: /c\r\n\r\n", "HTTP/1.1 404 Not Found\r\n\r\n" },
            0, 404, { "HEAD /a.png HTTP/1.1", "HEAD /b.pdf HTTP/1.1", "HEAD /c HTTP/1.1" } },
        { "HEAD refused with 405", { "HTTP/1.1 405 Method Not Allowed\r\n\r\n", stalledBody }, 0, 200,
            { "HEAD /a.png HTTP/1.1", "GET /a.png HTTP/1.1" } },
        { "HEAD not implemented, GET fails",
            { "HTTP/1.1 501 Not Implemented\r\n\r\n", "HTTP/1.1 500 Internal Server Error\r\n\r\n" }, 0, 500,
            { "HEAD /a.png HTTP/1.1", "GET /a.png HTTP/1.1" } },
        { "redirect nowhere", { "HTTP/1.1 302 Found\r\nLocation: mailto:x@y.test\r\n\r\n" }, 1, 302,
            { "HEAD /a.png HTTP/1.1" } },
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        FaultServer server(
            c.replies.size() == 1 ? FaultServer::stallAfter(c.replies[0]) : FaultServer::sequence(c.replies));
        ASSERT_TRUE(server.ok());
        HttpSettings settings;
        FetchAgent agent(&settings);
        agent.linkCheck = true;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(agent.fetchNow(address(server.url("/a.png"))), c.result)
            << static_cast<const char*>(agent.errorText);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(agent.statusCode, c.statusCode);
        std::vector<std::string> lines;
        for (const std::string& request : server.requests())
            lines.push_back(request.substr(0, request.find("\r\n")));
        EXPECT_EQ(lines, c.requestLines);
        agent.recycle();
        EXPECT_FALSE(agent.linkCheck);
    }
}

} // namespace
