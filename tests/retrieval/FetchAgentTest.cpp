// One HTTP exchange against in-process servers that misbehave on purpose:
// exact request bytes, classification of responses, redirects, conditional
// requests, failures and stopping.
#include "retrieval/FetchAgent.h"
#include "ResponseText.h"
#include "retrieval/HttpSettings.h"
#include "support/ClosedPort.h"
#include "support/FaultServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

// `text` with "{port}" replaced by the port.
std::string withPort(std::string text, uint16_t port)
{
    size_t at = text.find("{port}");
    if (at != std::string::npos)
        text.replace(at, 6, std::to_string(port));
    return text;
}

// `text` cut into one piece up to `from`, then one piece per byte.
std::vector<std::string> oneByteAtATimeFrom(const std::string& text, size_t from)
{
    std::vector<std::string> pieces { text.substr(0, from) };
    for (size_t i = from; i < text.size(); ++i)
        pieces.push_back(text.substr(i, 1));
    return pieces;
}

const char okResponse[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Runs one synchronous exchange and gives the agent back for inspection.
struct Exchange {
    HttpSettings settings;
    FetchAgent agent { &settings };
    int run(const std::string& url) { return agent.fetchNow(makeURL(url)); }
};

// Runs `exchange` against a server that answers okResponse and gives back the
// request the server saw, its port written as "{port}".
std::string requestSeen(Exchange& exchange, const std::string& path)
{
    FaultServer server(FaultServer::reply(okResponse));
    if (!server.ok())
        return "no server";
    EXPECT_EQ(exchange.run(server.url(path)), 0) << str(exchange.agent.errorText);
    server.stop();
    std::string request = server.lastRequest();
    const std::string port = std::to_string(server.port());
    for (size_t at = request.find(port); at != std::string::npos; at = request.find(port, at))
        request.replace(at, port.size(), "{port}");
    return request;
}

} // namespace

TEST(FetchAgentRequest, ExactBytes)
{
    struct Case {
        const char* name;
        bool proxy;
        bool userAgent;
        bool credentials;
        const char* date;
        std::string path; // appended to the server or the proxied host
        std::string expected;
    };
    // "{port}" stands for the test server's port.
    const Case cases[] = {
        { "plain", false, false, false, "", "/dir/page.html",
            "GET /dir/page.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept-Encoding: gzip, "
            "deflate\r\nAccept: */*\r\n\r\n" },
        { "directory", false, false, false, "", "/docs/",
            "GET /docs/ HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept-Encoding: gzip, deflate\r\nAccept: "
            "*/*\r\n\r\n" },
        { "query is sent, fragment is not", false, false, false, "", "/s.html?q=1&r=a/b#top",
            "GET /s.html?q=1&r=a/b HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept-Encoding: gzip, "
            "deflate\r\nAccept: */*\r\n\r\n" },
        { "user agent", false, true, false, "", "/a.html",
            "GET /a.html HTTP/1.1\r\nUser-Agent: Trellisway/2.0\r\nHost: 127.0.0.1:{port}\r\n"
            "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "credentials", false, false, true, "", "/a.html",
            "GET /a.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAuthorization: Basic "
            "QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
            "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "conditional", false, false, false, "Sat, 12 Dec 2026 10:00:00 GMT", "/a.html",
            "GET /a.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nIf-Modified-Since: Sat, 12 Dec 2026 10:00:00 "
            "GMT\r\n"
            "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "proxy, port 8080", true, false, false, "", "http://example.test:8080/a/b.html",
            "GET http://example.test:8080/a/b.html HTTP/1.1\r\nHost: example.test:8080\r\n"
            "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "proxy, port 80", true, false, false, "", "http://Example.test/",
            "GET http://Example.test/ HTTP/1.1\r\nHost: Example.test\r\nAccept-Encoding: gzip, "
            "deflate\r\nAccept: */*\r\n\r\n" },
        { "proxy, query", true, false, false, "", "http://h.test/find.asp?q=a%20b",
            "GET http://h.test/find.asp?q=a%20b HTTP/1.1\r\nHost: h.test\r\nAccept-Encoding: gzip, "
            "deflate\r\nAccept: */*\r\n\r\n" },
        { "everything", true, true, true, "D", "http://h.test:81/x.htm",
            "GET http://h.test:81/x.htm HTTP/1.1\r\nUser-Agent: Trellisway/2.0\r\nHost: h.test:81\r\n"
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nIf-Modified-Since: D\r\n"
            "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply(okResponse));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.settings.setUserAgent(c.userAgent ? 1 : 0, Str("Trellisway/2.0"));
        if (c.proxy)
            exchange.settings.setProxy(htonl(INADDR_LOOPBACK), server.port());
        if (c.credentials) {
            exchange.settings.storeCredentials(Str("Staff"), Str("Aladdin"), Str("open sesame"));
            exchange.agent.setRealm(Str("Staff"));
        }
        exchange.agent.setConditional(Str(c.date), Str(c.date[0] ? "cached" : ""));
        std::string url = c.proxy ? c.path : server.url(c.path);
        EXPECT_EQ(exchange.run(url), 0) << str(exchange.agent.errorText);
        server.stop();
        EXPECT_EQ(server.lastRequest(), withPort(c.expected, server.port()));
    }
}

TEST(FetchAgentRequest, BytesThatMayNotStandInTheRequestLineAreEncoded)
{
    struct Case {
        std::string path;
        std::string target;
    };
    const Case cases[] = {
        { "/a b.html", "/a%20b.html" },
        { "/dir/\"x\"<y>.html", "/dir/%22x%22%3Cy%3E.html" },
        { "/a\tb.html", "/a%09b.html" },
        { "/caf\xc3\xa9.html", "/caf%C3%A9.html" },
        { "/a%20b.html?q=%zz", "/a%20b.html?q=%25zz" },
        { "/s.asp?q=a b&x=\x7f", "/s.asp?q=a%20b&x=%7F" },
        { "/r;p=1/(x),*'!$+@:.html", "/r;p=1/(x),*'!$+@:.html" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Exchange exchange;
        EXPECT_EQ(requestSeen(exchange, c.path),
            "GET " + c.target
                + " HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept-Encoding: gzip, deflate\r\nAccept: "
                  "*/*\r\n\r\n");
    }
}

TEST(FetchAgentRequest, HeaderValuesWithControlBytesAreRefused)
{
    Exchange exchange;
    EXPECT_EQ(exchange.settings.setUserAgent(1, Str("Good/1")), 0);
    for (const char* bad : { "Bad\r\nX-Injected: 1", "Bad\n", "Bad\x01", "Bad\x7f" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(exchange.settings.setUserAgent(1, Str(bad)), 1);
        EXPECT_EQ(exchange.settings.storeCredentials(Str("Staff"), Str(bad), Str("p")), 1);
        EXPECT_EQ(exchange.settings.storeCredentials(Str("Staff"), Str("u"), Str(bad)), 1);
    }
    EXPECT_EQ(exchange.settings.credentialCount(), 0);
    EXPECT_EQ(requestSeen(exchange, "/a.html"),
        "GET /a.html HTTP/1.1\r\nUser-Agent: Good/1\r\nHost: 127.0.0.1:{port}\r\n"
        "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n");
}

TEST(FetchAgentRequest, CredentialsNeedTheSwitch)
{
    Exchange exchange;
    exchange.settings.setAuthEnabled(0);
    exchange.settings.storeCredentials(Str("Staff"), Str("u"), Str("p"));
    exchange.agent.setRealm(Str("Staff"));
    EXPECT_EQ(requestSeen(exchange, "/a.html"),
        "GET /a.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept-Encoding: gzip, deflate\r\nAccept: "
        "*/*\r\n\r\n");
}

TEST(FetchAgentResponse, Outcomes)
{
    const std::string realm128(128, 'r');
    struct Case {
        const char* name;
        std::string reply;
        int state;
        int statusCode;
        std::string errorText;
        std::string response;
        std::string realm;
    };
    const Case cases[] = {
        { "page", "HTTP/1.1 200 OK\r\n\r\n<html>x</html>", AGENT_DONE, 200, "",
            "HTTP/1.1 200 OK\r\n\r\n<html>x</html>", "" },
        { "404", "HTTP/1.1 404 Not Found\r\nServer: t\r\n\r\ngone", AGENT_FAILED, 404,
            "HTTP/1.1 404 Not Found", "", "" },
        { "503", "HTTP/1.0 503 Busy\n\n", AGENT_FAILED, 503, "HTTP/1.0 503 Busy", "", "" },
        { "401 with realm",
            "HTTP/1.1 401 Unauthorized\r\nwww-authenticate: BASIC realm=\"" + realm128 + "\"\r\n\r\n",
            AGENT_FAILED, 401, "HTTP/1.1 401 Unauthorized", "", realm128 },
        { "401 with too long realm",
            "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"" + realm128 + "r\"\r\n\r\n",
            AGENT_FAILED, 401, "HTTP/1.1 401 Unauthorized", "", "" },
        { "bare error title", "<HTML><TITLE>404 Not Found</TITLE></HTML>\n", AGENT_FAILED, 0,
            "Page Not Found", "", "" },
        { "bare lower-case title", "<html><title>404 Not Found</title></html>\n", AGENT_DONE, 0, "",
            "<html><title>404 Not Found</title></html>\n", "" },
        { "garbage", "\x01\x02garbage\xff", AGENT_DONE, 0, "", "\x01\x02garbage\xff", "" },
        { "empty", "", AGENT_DONE, 0, "", "", "" },
        { "chunked",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n<html>\r\n7\r\n</html>\r\n0\r\n\r\n",
            AGENT_DONE, 200, "", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n<html></html>", "" },
        { "broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", AGENT_FAILED, 0,
            "Error - Could not receive data from host", "", "" },
        { "zero byte kept as SUB", std::string("HTTP/1.1 200 OK\r\n\r\nab") + std::string("\0cd", 3),
            AGENT_DONE, 200, "",
            "HTTP/1.1 200 OK\r\n\r\nab\x1A"
            "cd",
            "" },
        { "content length ends the body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokEXTRA", AGENT_DONE,
            200, "", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "" },
        { "body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", AGENT_FAILED,
            0, "Error - Connection closed before the whole page arrived", "", "" },
        { "chunked body cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
            AGENT_FAILED, 0, "Error - Connection closed before the whole page arrived", "", "" },
        { "304 without a conditional request", "HTTP/1.1 304 Not Modified\r\n\r\n", AGENT_DONE, 304, "",
            "HTTP/1.1 304 Not Modified\r\n\r\n", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply(c.reply));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        int result = exchange.run(server.url("/p.html"));
        EXPECT_EQ(result, c.state == AGENT_DONE ? 0 : 1);
        EXPECT_EQ(exchange.agent.state.load(), c.state);
        EXPECT_EQ(exchange.agent.statusCode, c.statusCode);
        EXPECT_EQ(str(exchange.agent.errorText), c.errorText);
        EXPECT_EQ(str(exchange.agent.response), c.response);
        EXPECT_EQ(str(exchange.agent.authRealm), c.realm);
    }
}

// A zero byte ends neither the page nor its text, wherever the reads split
// the response: each one is kept as SUB, which views show as U+FFFD.
TEST(FetchAgentResponse, ZeroBytesBecomeSubWhateverTheReads)
{
    const std::string whole
        = std::string("HTTP/1.1 200 OK\r\n\r\n<p>ab", 24) + std::string("\0cd</p><a href=x.html>\0</a>", 27);
    const std::vector<std::vector<std::string>> splits = {
        { whole }, { whole.substr(0, 26), whole.substr(26) }, // the zero byte ends the first read
        { whole.substr(0, 25), whole.substr(25) },
        { whole.substr(0, 21), whole.substr(21, 6), whole.substr(27) },
        { whole.substr(0, 10), whole.substr(10) }, // inside the head
    };
    for (const std::vector<std::string>& pieces : splits) {
        SCOPED_TRACE(pieces.size() > 1 ? pieces[1] : "one read");
        FaultServer server(FaultServer::replyInPieces(pieces));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        ASSERT_EQ(exchange.run(server.url("/p.html")), 0) << str(exchange.agent.errorText);
        EXPECT_EQ(str(exchange.agent.response),
            "HTTP/1.1 200 OK\r\n\r\n<p>ab\x1A"
            "cd</p><a href=x.html>\x1A</a>");
    }
}

TEST(FetchAgentResponse, CompleteBodyEndsTheExchangeOnAnOpenConnection)
{
    struct Case {
        const char* name;
        std::string reply; // sent, then the connection stays open
        int statusCode;
        std::string response;
    };
    const Case cases[] = {
        { "stated length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nokay", 200,
            "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nokay" },
        { "length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200,
            "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" },
        { "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", 200,
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nok" },
        { "204 has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", 204,
            "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n" },
        { "304 has no body", "HTTP/1.1 304 Not Modified\r\n\r\n", 304, "HTTP/1.1 304 Not Modified\r\n\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::stallAfter(c.reply));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        // Reading on to the close would end in this time-out instead.
        exchange.settings.setStallTimeout(5000);
        ASSERT_EQ(exchange.run(server.url("/p.html")), 0) << str(exchange.agent.errorText);
        EXPECT_EQ(exchange.agent.statusCode, c.statusCode);
        EXPECT_EQ(str(exchange.agent.response), c.response);
    }
}

TEST(FetchAgentResponse, HtmlOnlyExchangeEndsAtAHeadOfAnotherType)
{
    const std::string imageHead
        = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n";
    struct Case {
        const char* name;
        bool htmlOnly;
        std::string reply; // sent, then the connection stays open
        std::string response;
    };
    const Case cases[] = {
        // The body would take the stall limit to end; the head is enough.
        { "image", true, imageHead + "\x89PNG", imageHead },
        { "image without a length", true, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n\x89PNG",
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n" },
        { "html", true, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\nokay",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\nokay" },
        { "no type", true, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nokay",
            "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nokay" },
        { "not asked", false, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 4\r\n\r\nokay",
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 4\r\n\r\nokay" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::stallAfter(c.reply));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.settings.setStallTimeout(5000);
        exchange.agent.htmlOnly = c.htmlOnly;
        ASSERT_EQ(exchange.run(server.url("/logo")), 0) << str(exchange.agent.errorText);
        EXPECT_EQ(str(exchange.agent.response), c.response);
        exchange.agent.recycle();
        EXPECT_FALSE(exchange.agent.htmlOnly);
    }
}

TEST(FetchAgentResponse, HtmlOnlyExchangeFollowsRedirectsToCandidatePages)
{
    struct Case {
        const char* location;
        bool htmlOnly;
        int result;
    };
    const Case cases[] = {
        { "/about", true, 0 },
        { "/view.php?id=2", true, 0 },
        { "/about", false, 1 },
        { "/logo.gif", true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.htmlOnly ? " html only" : ""));
        FaultServer server(
            FaultServer::sequence({ std::string("HTTP/1.1 302 Found\r\nLocation: ") + c.location + "\r\n\r\n",
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>" }));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.agent.htmlOnly = c.htmlOnly;
        EXPECT_EQ(exchange.run(server.url("/old")), c.result) << str(exchange.agent.errorText);
    }
}

TEST(FetchAgentResponse, RedirectsThatCannotBeFollowedFail)
{
    const char* const cannot = "Error - Redirect to an address that cannot be fetched";
    const char* const notHtml = "Error - Redirect to a page that is not HTML";
    struct Case {
        const char* name;
        std::string head; // the redirect's header lines
        const char* error;
    };
    const Case cases[] = {
        { "ftp", "Location: ftp://127.0.0.1/a.html\r\n", cannot },
        { "mailto", "Location: mailto:someone@example.test\r\n", cannot },
        { "javascript", "Location: javascript:go('a.html')\r\n", cannot },
        { "file", "Location: file:///etc/a.html\r\n", cannot },
        { "empty", "Location: \r\n", cannot },
        { "over-long", "Location: /" + std::string(600, 'a') + ".html\r\n", cannot },
        { "carriage return inside", "Location: /a\rb.html\r\n", cannot },
        { "zero byte inside", std::string("Location: /a\0b.html\r\n", 21), cannot },
        { "no location", "Server: x\r\n", cannot },
        { "image", "Location: /logo.gif\r\n", notHtml },
        { "absolute image", "Location: http://127.0.0.1:1/i.gif\r\n", notHtml },
        { "https image", "Location: https://127.0.0.1:1/i.gif\r\n", notHtml },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply("HTTP/1.1 302 Found\r\n" + c.head + "\r\n"));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.agent.setConditional(Str("date"), Str("cached copy"));
        EXPECT_EQ(exchange.run(server.url("/p.html")), 1);
        EXPECT_EQ(exchange.agent.state.load(), AGENT_FAILED);
        EXPECT_EQ(str(exchange.agent.errorText), c.error);
        EXPECT_EQ(exchange.agent.response.len(), 0);
        EXPECT_EQ(exchange.agent.cachedCopy.len(), 0);
        server.stop();
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(FetchAgentResponse, FollowsRedirectsToHtmlPages)
{
    FaultServer target(FaultServer::reply("HTTP/1.1 200 OK\r\n\r\ntarget"));
    ASSERT_TRUE(target.ok());
    FaultServer origin(
        FaultServer::reply("HTTP/1.1 302 Found\r\nLocation: " + target.url("/t.html") + "\r\n\r\n"));
    ASSERT_TRUE(origin.ok());
    Exchange exchange;
    exchange.agent.setConditional(Str("date"), Str("cached copy"));
    ASSERT_EQ(exchange.run(origin.url("/o.html")), 0);
    EXPECT_EQ(str(exchange.agent.response), "HTTP/1.1 200 OK\r\n\r\ntarget");
    EXPECT_EQ(exchange.agent.statusCode, 200);
    EXPECT_EQ(exchange.agent.url.getPort(), target.port());
    EXPECT_EQ(str(exchange.agent.url.getFilename()), "t.html");
    EXPECT_EQ(exchange.agent.cachedCopy.len(), 0);
}

// The cached copy is of the address asked for, so the request after a
// redirect is not conditional: a 304 there would leave the page empty.
TEST(FetchAgentResponse, RedirectedRequestIsNotConditional)
{
    FaultServer target([](FaultConnection& c) {
        const bool conditional = c.readRequest().find("If-Modified-Since:") != std::string::npos;
        c.send(conditional ? "HTTP/1.1 304 Not Modified\r\n\r\n" : "HTTP/1.1 200 OK\r\n\r\ntarget");
    });
    ASSERT_TRUE(target.ok());
    FaultServer origin(
        FaultServer::reply("HTTP/1.1 302 Found\r\nLocation: " + target.url("/t.html") + "\r\n\r\n"));
    ASSERT_TRUE(origin.ok());
    Exchange exchange;
    exchange.agent.setConditional(Str("Sat, 12 Dec 2026 10:00:00 GMT"), Str("HTTP/1.1 200 OK\r\n\r\ncached"));
    ASSERT_EQ(exchange.run(origin.url("/o.html")), 0);
    EXPECT_EQ(str(exchange.agent.response), "HTTP/1.1 200 OK\r\n\r\ntarget");
    EXPECT_NE(origin.lastRequest().find("If-Modified-Since:"), std::string::npos);
    EXPECT_EQ(target.lastRequest().find("If-Modified-Since:"), std::string::npos);
    // What the exchange measured: one redirect, the six bytes of the body.
    EXPECT_EQ(exchange.agent.measures.redirects, 1);
    EXPECT_EQ(exchange.agent.measures.wireBodyBytes, 6);
    EXPECT_GE(exchange.agent.measures.firstByteMs, 0);
    EXPECT_GE(exchange.agent.measures.timeMs, exchange.agent.measures.firstByteMs);
}

TEST(FetchAgentResponse, RelativeRedirectStaysOnTheServer)
{
    FaultServer server(FaultServer::sequence({ "HTTP/1.1 301 Moved\r\nLocation: /new/t.html\r\n\r\n",
        "HTTP/1.1 302 Found\r\nLocation: u.html\r\n\r\n", "HTTP/1.1 200 OK\r\n\r\nmoved" }));
    ASSERT_TRUE(server.ok());
    Exchange exchange;
    ASSERT_EQ(exchange.run(server.url("/old/o.html")), 0);
    EXPECT_EQ(str(exchange.agent.response), "HTTP/1.1 200 OK\r\n\r\nmoved");
    EXPECT_EQ(exchange.agent.url.getPort(), server.port());
    EXPECT_EQ(str(exchange.agent.url.getHost()), "127.0.0.1");
    EXPECT_EQ(str(exchange.agent.url.getDir()), "/new/");
    EXPECT_EQ(str(exchange.agent.url.getFilename()), "u.html");
    server.stop();
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].substr(0, 26), "GET /new/t.html HTTP/1.1\r\n");
    EXPECT_EQ(requests[2].substr(0, 26), "GET /new/u.html HTTP/1.1\r\n");
}

TEST(FetchAgentResponse, RedirectLoopEnds)
{
    std::string self;
    FaultServer server([&self](FaultConnection& c) {
        c.readRequest();
        c.send(self);
    });
    ASSERT_TRUE(server.ok());
    self = "HTTP/1.1 301 Moved\r\nLocation: " + server.url("/loop.html") + "\r\n\r\n";
    Exchange exchange;
    EXPECT_EQ(exchange.run(server.url("/loop.html")), 1);
    EXPECT_EQ(str(exchange.agent.errorText), "Error - Too many redirects");
    EXPECT_EQ(exchange.agent.response.len(), 0);
    server.stop();
    EXPECT_EQ(server.requests().size(), size_t(FetchAgent::maxRedirects + 1));
}

TEST(FetchAgentResponse, NotModifiedBringsTheCachedCopy)
{
    FaultServer server(FaultServer::reply("HTTP/1.1 304 Not Modified\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    Exchange exchange;
    exchange.agent.setConditional(Str("Sat, 12 Dec 2026 10:00:00 GMT"), Str("HTTP/1.1 200 OK\r\n\r\ncached"));
    ASSERT_EQ(exchange.run(server.url("/a.html")), 0);
    EXPECT_EQ(str(exchange.agent.response), "HTTP/1.1 200 OK\r\n\r\ncached");
    EXPECT_EQ(exchange.agent.statusCode, 304);
    EXPECT_EQ(exchange.agent.cachedCopy.len(), 0);
}

TEST(FetchAgentResponse, TooLargeResponseFails)
{
    std::string big = "HTTP/1.1 200 OK\r\n\r\n" + std::string(FetchAgent::maxResponseBytes, 'x');
    FaultServer server(FaultServer::reply(big));
    ASSERT_TRUE(server.ok());
    Exchange exchange;
    EXPECT_EQ(exchange.run(server.url("/big.html")), 1);
    EXPECT_EQ(str(exchange.agent.errorText), "Error - Page too large");
    EXPECT_EQ(exchange.agent.response.len(), 0);
}

TEST(FetchAgentResponse, SinkGetsHeadThenDecodedBody)
{
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::string reply = head;
    reply.append("3\r\na\0b\r\n0\r\n\r\n\0", 14);
    FaultServer server(FaultServer::reply(reply));
    ASSERT_TRUE(server.ok());
    std::string received;
    auto sink = [](void* context, const char* bytes, int length) {
        static_cast<std::string*>(context)->append(bytes, static_cast<size_t>(length));
    };
    Exchange exchange;
    ASSERT_EQ(exchange.agent.fetchNow(makeURL(server.url("/f.gif")), sink, &received), 0);
    EXPECT_EQ(received, head + std::string("a\0b", 3));
    EXPECT_EQ(str(exchange.agent.response), head);
}

TEST(FetchAgentFailure, Messages)
{
    ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    FaultServer reset(FaultServer::resetAfterRequest());
    ASSERT_TRUE(reset.ok());
    struct Case {
        std::string url;
        const char* error;
    };
    const Case cases[] = {
        { "http://127.0.0.1:" + std::to_string(closed.port()) + "/a.html",
            "Error - Could not connect to host" },
        { "http://no-such-host.invalid/a.html", "Error - Could not resolve host address" },
        { reset.url("/a.html"), "Error - Could not receive data from host" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Exchange exchange;
        EXPECT_EQ(exchange.run(c.url), 1);
        EXPECT_EQ(exchange.agent.state.load(), AGENT_FAILED);
        EXPECT_EQ(str(exchange.agent.errorText), c.error);
        EXPECT_EQ(exchange.agent.response.len(), 0);
    }
}

TEST(FetchAgentFailure, StallLimitEndsSilentServer)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    Exchange exchange;
    exchange.settings.setStallTimeout(50);
    EXPECT_EQ(exchange.run(server.url("/a.html")), 1);
    EXPECT_EQ(str(exchange.agent.errorText), "Error - Timed out waiting for host");
}

TEST(FetchAgentFailure, TimeOutBoundsATricklingServer)
{
    const std::string page = "HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\n" + std::string(60, 'x');
    struct Case {
        const char* name;
        FaultHandler handler;
    };
    const Case cases[] = {
        { "head one byte at a time", FaultServer::trickle(page, 100) },
        { "body one byte at a time", FaultServer::replyInPieces(oneByteAtATimeFrom(page, 40)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(c.handler);
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.settings.setStallTimeout(1000); // each byte comes well within it
        auto running = std::async(std::launch::async, [&] { return exchange.run(server.url("/a.html")); });
        ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(running.get(), 1);
        EXPECT_EQ(str(exchange.agent.errorText), "Error - Timed out waiting for host");
    }
}

TEST(FetchAgentStart, RefusedStarts)
{
    FetchAgent agent;
    EXPECT_EQ(agent.startFetch(makeURL("ftp://h/a.html"), nullptr), 1);
    EXPECT_EQ(agent.fetchNow(makeURL("file://h/a.html")), 1);
    EXPECT_EQ(agent.state.load(), AGENT_IDLE);

    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(agent.startFetch(makeURL(server.url("/a.html")), nullptr), 0);
    EXPECT_EQ(agent.startFetch(makeURL(server.url("/b.html")), nullptr), 1);
    EXPECT_EQ(agent.fetchNow(makeURL(server.url("/b.html"))), 1);
    agent.recycle(); // a busy agent is left alone
    EXPECT_EQ(agent.state.load(), AGENT_BUSY);
    agent.requestStop();
    agent.waitForThread();
    EXPECT_EQ(agent.state.load(), AGENT_CANCELLED);
    agent.recycle();
    EXPECT_EQ(agent.state.load(), AGENT_IDLE);
    // The thread outlives the exchange and serves the next start, which a
    // stop still ends.
    EXPECT_TRUE(agent.hasThread());
    ASSERT_EQ(agent.startFetch(makeURL(server.url("/c.html")), nullptr), 0);
    agent.requestStop();
    agent.waitForThread();
    EXPECT_EQ(agent.state.load(), AGENT_CANCELLED);
    agent.recycle();
}

TEST(FetchAgentStop, EndsEveryBlockedStep)
{
    struct Case {
        const char* name;
        FaultHandler handler;
    };
    const Case cases[] = {
        { "never answers", FaultServer::silent() },
        { "headers then stall",
            FaultServer::stallAfter("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(c.handler);
        ASSERT_TRUE(server.ok());
        FetchAgent agent;
        ASSERT_EQ(agent.startFetch(makeURL(server.url("/a.html")), nullptr), 0);
        // Let the exchange reach its blocking receive.
        for (int i = 0; i < 200 && std::string(agent.statusMessage()) != "receiving data from host"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(agent.state.load(), AGENT_BUSY);
        auto waited = std::async(std::launch::async, [&agent] {
            agent.requestStop();
            agent.waitForThread();
        });
        ASSERT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(agent.state.load(), AGENT_CANCELLED);
        EXPECT_EQ(agent.callCancelled.load(), 1);
        EXPECT_EQ(agent.stopRequested.load(), 0);
        EXPECT_EQ(agent.response.len(), 0);
    }
}

TEST(FetchAgentStop, StopsSynchronousExchangeFromAnotherThread)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    FetchAgent agent;
    auto running
        = std::async(std::launch::async, [&] { return agent.fetchNow(makeURL(server.url("/a.html"))); });
    for (int i = 0; i < 200 && agent.state.load() != AGENT_BUSY; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    agent.requestStop();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(running.get(), 1);
    EXPECT_EQ(agent.state.load(), AGENT_CANCELLED);
}

TEST(FetchAgentRobots, EveryStatusIsAnAnswer)
{
    // The crawl reads the status itself: 4xx and 5xx mean different things
    // for a robots.txt file, so none of them fails the exchange.
    struct Case {
        const char* name;
        std::string reply;
        int statusCode;
    };
    const Case cases[] = {
        { "found", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nUser-agent: *\nDisallow: /\n", 200 },
        { "missing", "HTTP/1.1 404 Not Found\r\n\r\n<html><TITLE>404 Not Found</TITLE></html>", 404 },
        { "server error", "HTTP/1.1 503 Service Unavailable\r\n\r\nlater", 503 },
        { "unauthorized", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n", 401 },
        { "no status line", "User-agent: *\n", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply(c.reply));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.agent.robotsFile = true;
        EXPECT_EQ(exchange.run(server.url("/robots.txt")), 0) << str(exchange.agent.errorText);
        EXPECT_EQ(exchange.agent.state.load(), AGENT_DONE);
        EXPECT_EQ(exchange.agent.statusCode, c.statusCode);
        EXPECT_EQ(str(exchange.agent.response), c.reply);
        EXPECT_EQ(exchange.agent.authRealm.len(), 0);
    }
}

TEST(FetchAgentRobots, SendsNoCredentials)
{
    Exchange exchange;
    exchange.settings.storeCredentials(Str("Staff"), Str("u"), Str("p"));
    exchange.agent.setRealm(Str("Staff"));
    exchange.agent.robotsFile = true;
    EXPECT_EQ(requestSeen(exchange, "/robots.txt"),
        "GET /robots.txt HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAccept-Encoding: gzip, deflate\r\nAccept: "
        "*/*\r\n\r\n");
    exchange.agent.recycle();
    EXPECT_FALSE(exchange.agent.robotsFile);
}

TEST(FetchAgentRobots, FollowsFiveRedirectsOfAnyKindToAnyFile)
{
    const std::vector<std::string> redirects = {
        "HTTP/1.1 301 Moved\r\nLocation: /a.txt\r\n\r\n",
        "HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n",
        "HTTP/1.1 303 See Other\r\nLocation: /c.php?x=1\r\n\r\n",
        "HTTP/1.1 307 Temporary Redirect\r\nLocation: /d/\r\n\r\n",
        "HTTP/1.1 308 Permanent Redirect\r\nLocation: /e.txt\r\n\r\n",
    };
    const std::string file = "HTTP/1.1 200 OK\r\n\r\nUser-agent: *\nDisallow: /x\n";
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        int result;
        int statusCode;
    };
    std::vector<std::string> five = redirects;
    five.push_back(file);
    std::vector<std::string> six = redirects;
    six.push_back("HTTP/1.1 301 Moved\r\nLocation: /f.txt\r\n\r\n");
    six.push_back(file);
    const Case cases[] = {
        { "five redirects", five, 0, 200 },
        { "six redirects", six, 1, 301 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::sequence(c.replies));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        exchange.agent.robotsFile = true;
        EXPECT_EQ(exchange.run(server.url("/robots.txt")), c.result) << str(exchange.agent.errorText);
        EXPECT_EQ(exchange.agent.statusCode, c.statusCode);
        if (c.result == 0)
            EXPECT_EQ(str(exchange.agent.response), file);
        else
            EXPECT_EQ(str(exchange.agent.errorText), "Error - Too many redirects");
        server.stop();
        EXPECT_EQ(server.requests().size(), size_t(FetchAgent::maxRobotsRedirects + 1));
    }
}

TEST(FetchAgentRobots, LongFileIsCutWithoutReadingTheRest)
{
    // The server sends far more than is kept and then holds the connection
    // open: the exchange ends at the cap, long before the stall limit.
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    FaultServer server(FaultServer::stallAfter(head + std::string(2 * FetchAgent::maxRobotsBytes, 'a')));
    ASSERT_TRUE(server.ok());
    Exchange exchange;
    exchange.settings.setStallTimeout(20000);
    exchange.agent.robotsFile = true;
    ASSERT_EQ(exchange.run(server.url("/robots.txt")), 0) << str(exchange.agent.errorText);
    EXPECT_EQ(static_cast<size_t>(exchange.agent.response.len()), FetchAgent::maxRobotsBytes);
    EXPECT_EQ(exchange.agent.response.find("HTTP/1.1 200 OK"), 0);
}
