// Exchanges with a real nginx: pages, errors, redirects, conditional requests
// and a chunked response.
#include "ResponseText.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "retrieval/ResponseHelpers.h"
#include "support/NginxSuite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// serve writes the files and directives supplies the extra configuration of the nginx that fetch
// reaches through s_nginx; the tests share that server and each has its own agent.
class FetchNginx : public NginxSuite<FetchNginx> {
public:
    static void serve(NginxServer& nginx)
    {
        nginx.writeFile("index.html", "<html><title>Home</title>home page</html>\n");
        nginx.writeFile("docs/new.html", "<html>new</html>\n");
        nginx.writeFile("logo.gif", "GIF89a");
        // With ssi on, nginx replaces the echo with the request path, so the expected body is
        // "<html>/dynamic.shtml done</html>" and the page arrives chunked, as
        // ChunkedResponseIsDecoded checks.
        nginx.writeFile("dynamic.shtml", "<html><!--# echo var=\"document_uri\" --> done</html>\n");
    }
    static std::string directives()
    {
        // Each redirect covers one case: old.html leads to an HTML page, moved.html to a directory
        // without an index, pic.html to an image.
        return "location = /old.html { return 302 /docs/new.html; }\n"
               "location = /moved.html { return 301 /docs/; }\n"
               "location = /pic.html { return 302 /logo.gif; }\n"
               "location ~ \\.shtml$ { ssi on; }\n";
    }

protected:
    // A new URL is built on each call, while agent keeps its response and state until recycle is
    // called.
    int fetch(const std::string& path)
    {
        URL url;
        url.setURL(Str(s_nginx->url(path).c_str()));
        return agent.fetchNow(url);
    }

    HttpSettings settings;
    FetchAgent agent { &settings };
};

} // namespace

TEST_F(FetchNginx, Page)
{
    ASSERT_EQ(fetch("/index.html"), 0) << str(agent.errorText);
    EXPECT_EQ(agent.statusCode, 200);
    EXPECT_EQ(body(agent.response), "<html><title>Home</title>home page</html>\n");
    Str modified;
    // getHeader returns 0 when the field is present; this date is what the conditional request
    // later sends back.
    EXPECT_EQ(getHeader("Last-Modified", agent.response, modified), 0);
}

TEST_F(FetchNginx, NotFound)
{
    EXPECT_EQ(fetch("/missing.html"), 1);
    EXPECT_EQ(agent.state.load(), AGENT_FAILED);
    EXPECT_EQ(agent.statusCode, 404);
    EXPECT_EQ(str(agent.errorText), "HTTP/1.1 404 Not Found");
}

TEST_F(FetchNginx, RedirectsToHtmlAreFollowedAndToImagesFail)
{
    ASSERT_EQ(fetch("/old.html"), 0) << str(agent.errorText);
    EXPECT_EQ(body(agent.response), "<html>new</html>\n");
    EXPECT_EQ(str(agent.url.getDir()), "/docs/");
    agent.recycle();

    // /docs/ holds only new.html and no index file, so with nginx's default of no directory
    // listing the answer is 403 and the fetch fails.
    ASSERT_EQ(fetch("/moved.html"), 1); // to a directory without an index
    EXPECT_EQ(agent.statusCode, 403);
    agent.recycle();

    ASSERT_EQ(fetch("/pic.html"), 1);
    EXPECT_EQ(agent.statusCode, 302);
    // The 302 stays as the status code, the image is not fetched, and the response is left empty.
    EXPECT_EQ(str(agent.errorText), "Error - Redirect to a page that is not HTML");
    EXPECT_EQ(agent.response.len(), 0);
}

TEST_F(FetchNginx, ConditionalRequestGetsCachedCopy)
{
    ASSERT_EQ(fetch("/index.html"), 0);
    Str date;
    ASSERT_EQ(getHeader("Last-Modified", agent.response, date), 0);
    // The whole response, head included, is copied before recycle clears the agent.
    Str cached(agent.response);
    agent.recycle();

    // Given the date and the cached copy, the agent asks conditionally, and on the 304 it hands
    // back the cached copy as its response.
    agent.setConditional(date, cached);
    ASSERT_EQ(fetch("/index.html"), 0);
    EXPECT_EQ(agent.statusCode, 304);
    EXPECT_EQ(str(agent.response), str(cached));
}

TEST_F(FetchNginx, ChunkedResponseIsDecoded)
{
    ASSERT_EQ(fetch("/dynamic.shtml"), 0) << str(agent.errorText);
    Str coding;
    // The head kept in the response still names chunked, while body() sees the decoded text
    // without chunk sizes.
    ASSERT_EQ(getHeader("Transfer-Encoding", agent.response, coding), 0);
    EXPECT_EQ(str(coding), "chunked");
    EXPECT_EQ(body(agent.response), "<html>/dynamic.shtml done</html>\n");
}
