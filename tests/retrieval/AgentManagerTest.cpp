// The agent pools, delivery of finished exchanges to their pages and the
// page cache, credentials per realm, and the status messages of busy pages.
#include "retrieval/AgentManager.h"
#include "ResponseText.h"
#include "cache/Cache.h"
#include "support/FaultServer.h"
#include "support/ScratchCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The crawl's page as this test keeps it. Retrieval sees only an opaque
// WebPage pointer and hands it back to the delivery, which alone looks inside.
struct TestPage {
    explicit TestPage(const URL& address)
        : url(address)
    {
    }
    URL url;
    // 1 means waiting. RecordingDelivery sets 3 when a response is taken and 5 when the page
    // fails, and a requeue puts it back to 1.
    int state = 1;
    // The failure message, or the latest status text shown for the page.
    Str text;
    // Authentication realm. setRealm fills it, and start() hands it to the agent before fetching.
    Str realm;
};

WebPage* handle(TestPage& page)
{
    // The manager only stores this pointer and passes it back to the delivery; pageOf undoes the
    // cast, so it must only ever be read as a TestPage.
    return reinterpret_cast<WebPage*>(&page);
}
TestPage& pageOf(WebPage* page)
{
    return *reinterpret_cast<TestPage*>(page);
}

// Records what the manager hands to the crawl, and behaves like it.
struct RecordingDelivery : PageDelivery {
    std::vector<std::string> calls;
    std::string lastBase; // the address the last response's links resolve against
    ExchangeMeasures lastMeasures; // what the last exchange measured
    int lastFailureStatus = -1; // the status noted for the last failure
    // Records the body and the final address after redirects (the base for links), and marks the
    // page as taken.
    void takeResponse(
        WebPage* page, const Str& text, const URL& finalUrl, const ExchangeMeasures& measures) override
    {
        lastMeasures = measures;
        calls.push_back("take " + str(text));
        Str address;
        finalUrl.getURLString(address, 0);
        lastBase = str(address);
        pageOf(page).state = 3;
    }
    // Only stores the status and the measures; it adds nothing to calls, so call lists hold just
    // take, fail, requeue and robots entries.
    void noteFailure(
        WebPage*, int statusCode, const Str&, const URL&, const ExchangeMeasures& measures) override
    {
        lastFailureStatus = statusCode;
        lastMeasures = measures;
    }
    void failPage(WebPage* page, const Str& message) override
    {
        calls.push_back("fail " + str(message));
        pageOf(page).state = 5;
        pageOf(page).text = message;
    }
    // The realm is recorded at requeue time, so "requeue Staff" shows that the realm was set
    // before the page went back to waiting.
    void requeuePage(WebPage* page) override
    {
        calls.push_back("requeue " + str(pageOf(page).realm));
        pageOf(page).state = 1;
        pageOf(page).text.clear();
    }
    void setRealm(WebPage* page, const Str& realm) override { pageOf(page).realm = realm; }
    void showStatus(WebPage* page, const Str& text) override { pageOf(page).text = text; }
    // Entries look like "robots 4 404 " followed by the raw reply: the agent state, the status
    // code and the whole response.
    void takeRobotsFile(const FetchAgent& agent) override
    {
        calls.push_back("robots " + std::to_string(agent.state.load()) + " "
            + std::to_string(agent.statusCode) + " " + str(agent.response));
    }
};

// Answers from the prompt, counting how often it was asked.
struct Prompt {
    // Static, so that the plain function pointer given to setCredentialsPrompt can reach them.
    // SetUp resets both before each test.
    static inline int asked = 0;
    static inline bool confirm = true;
    // Always fills in the same user and password, then returns 0 to confirm or 1 to cancel, as set
    // by confirm.
    static int ask(const Str&, Str& user, Str& password)
    {
        ++asked;
        user = "Aladdin";
        password = "open sesame";
        return confirm ? 0 : 1;
    }
};

class AgentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The delivery is attached before any fetch, so every finished exchange is recorded.
        manager.setDelivery(&delivery);
        Prompt::asked = 0;
        Prompt::confirm = true;
    }

    // Pumps until one delivery happened (bounded).
    bool pumpOne()
    {
        // Up to 1000 pumps with 2 ms pauses, a bound of about two seconds, before reporting that
        // nothing arrived.
        for (int i = 0; i < 1000; ++i) {
            if (manager.pump())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Starts a background fetch of the page under its realm, as the crawl does.
    FetchAgent* start(TestPage& page)
    {
        // Null when no background agent is free or acquiring is suspended.
        FetchAgent* agent = manager.acquireBackground();
        if (!agent)
            return nullptr;
        // The realm has to be on the agent before startFetch; CredentialsRetryFlow shows the retry
        // sending the stored credentials only once it is set.
        agent->setRealm(page.realm);
        // startFetch returns 0 when the fetch started; any other result is turned into null.
        return agent->startFetch(page.url, handle(page)) == 0 ? agent : nullptr;
    }

    AgentManager manager;
    RecordingDelivery delivery;
};

} // namespace

TEST_F(AgentManagerTest, RebalanceGrowsShrinksAndMovesIdleAgents)
{
    struct Step {
        int foreground, background;
        int expectF, expectB;
    };
    // Each step sets both pool sizes, and both must follow exactly, growing from 0 and shrinking
    // to 0, while every agent is idle.
    const Step steps[] = {
        { 2, 3, 2, 3 },
        { 4, 1, 4, 1 },
        { 0, 1, 0, 1 },
        { 1, 0, 1, 0 },
        { 9, 9, 9, 9 },
        { 0, 0, 0, 0 },
    };
    for (const Step& s : steps) {
        manager.configure(s.foreground, s.background);
        EXPECT_EQ(manager.foregroundSize(), s.expectF);
        EXPECT_EQ(manager.backgroundSize(), s.expectB);
    }
}

TEST_F(AgentManagerTest, BusyAgentsStayUntilIdleAndNothingToDeliver)
{
    // The reply never completes, so both fetches stay busy for the test.
    FaultServer server(FaultServer::stallAfter("HTTP/1.1 200 OK\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    manager.configure(0, 2);
    TestPage a(makeURL(server.url("/a.html"))), b(makeURL(server.url("/b.html")));
    ASSERT_TRUE(start(a));
    ASSERT_TRUE(start(b));
    // Both background agents are busy, so a third acquire returns null.
    EXPECT_EQ(manager.acquireBackground(), nullptr);
    EXPECT_EQ(manager.busyCount(), 2);

    // A pool cannot shrink below its busy agents, so the size stays at 2.
    manager.configure(0, 0);
    EXPECT_EQ(manager.backgroundSize(), 2);
    // The stopped agent's page is requeued on the next pump. The agent stays in the pool until a
    // pump has nothing to deliver, and only then is it removed.
    manager.backgroundAgent(0)->requestStop();
    manager.backgroundAgent(0)->waitForThread();
    ASSERT_TRUE(pumpOne()); // the cancelled page goes back to waiting
    EXPECT_EQ(manager.backgroundSize(), 2);
    EXPECT_EQ(manager.pump(), 0); // nothing to deliver: the idle agent goes
    EXPECT_EQ(manager.backgroundSize(), 1);
    EXPECT_EQ(manager.busyCount(), 1);
    // stopAll leaves no busy agent, and the following pump removes the last surplus agent.
    manager.stopAll();
    EXPECT_EQ(manager.busyCount(), 0);
    EXPECT_EQ(manager.pump(), 0);
    EXPECT_EQ(manager.backgroundSize(), 0);
}

TEST_F(AgentManagerTest, AcquireRespectsSuspensionAndPoolSizes)
{
    manager.configure(1, 0);
    EXPECT_EQ(manager.acquireBackground(), nullptr);
    FetchAgent* agent = manager.acquireForeground();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent, manager.foregroundAgent(0));

    // While suspended, acquiring returns null even when configure has just added a free background
    // agent.
    manager.suspended = 1;
    EXPECT_EQ(manager.acquireForeground(), nullptr);
    manager.configure(1, 1);
    EXPECT_EQ(manager.acquireBackground(), nullptr);
    manager.suspended = 0;

    // An idle background agent serves a foreground request and changes pool.
    manager.configure(0, 1);
    ASSERT_EQ(manager.foregroundSize(), 0);
    FetchAgent* moved = manager.acquireForeground();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(manager.foregroundSize(), 1);
    EXPECT_EQ(manager.backgroundSize(), 0);
}

TEST_F(AgentManagerTest, ForegroundRequestPreemptsBusyBackgroundAgent)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    manager.configure(2, 1);
    TestPage f1(makeURL(server.url("/f1.html"))), f2(makeURL(server.url("/f2.html")));
    TestPage bg(makeURL(server.url("/bg.html")));
    ASSERT_EQ(manager.acquireForeground()->startFetch(f1.url, handle(f1)), 0);
    ASSERT_EQ(manager.acquireForeground()->startFetch(f2.url, handle(f2)), 0);
    FetchAgent* background = start(bg);
    ASSERT_NE(background, nullptr);
    // Marks the page as being fetched, as the crawl would. Preempting must then return it to 1.
    bg.state = 2;

    // Both foreground agents are busy, so the busy background agent is stopped and its page
    // requeued (the realm is empty, hence "requeue "). The agent is handed over idle and moves to
    // the foreground pool.
    FetchAgent* taken = manager.acquireForeground();
    EXPECT_EQ(taken, background);
    EXPECT_EQ(taken->state.load(), AGENT_IDLE);
    EXPECT_EQ(manager.foregroundSize(), 3);
    EXPECT_EQ(manager.backgroundSize(), 0);
    EXPECT_EQ(bg.state, 1);
    EXPECT_EQ(delivery.calls, std::vector<std::string> { "requeue " });
    manager.stopAll();
}

TEST_F(AgentManagerTest, ForegroundRequestPreemptsARobotsFetch)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    manager.configure(0, 1);
    FetchAgent* robots = manager.acquireBackground();
    ASSERT_NE(robots, nullptr);
    // A robots fetch carries no page, so null is passed as the page.
    robots->robotsFile = true;
    ASSERT_EQ(robots->startFetch(makeURL(server.url("/robots.txt")), nullptr), 0);

    // The crawl hears that the file did not come, so it asks again later.
    EXPECT_EQ(manager.acquireForeground(), robots);
    // The preempted robots fetch is reported to takeRobotsFile with status 0 and no response, and
    // the robots flag is cleared for the agent's next use.
    EXPECT_EQ(delivery.calls, std::vector<std::string> { "robots 2 0 " });
    EXPECT_FALSE(robots->robotsFile);
    int stops = manager.stopCount();
    manager.stopAll();
    // stopAll adds exactly one to stopCount here.
    EXPECT_EQ(manager.stopCount(), stops + 1);
}

TEST_F(AgentManagerTest, DeliversRobotsFilesToTheirOwnCallNeverToTheCache)
{
    ScratchCache cache("tw-cache", 10 * 1024 * 1024);
    const std::string reply = "HTTP/1.1 404 Not Found\r\n\r\n";
    const std::string file = "HTTP/1.1 200 OK\r\n\r\nUser-agent: *\n";
    FaultServer missing(FaultServer::reply(reply));
    FaultServer found(FaultServer::reply(file));
    manager.configure(0, 1);
    // Both a 404 and a 200 robots reply go to takeRobotsFile with their status and full raw text.
    // Neither is cached: CacheLoadPage returns 1, as it does for an address that holds nothing.
    for (const auto& [server, call] :
        { std::pair { &missing, "robots 4 404 " + reply }, std::pair { &found, "robots 4 200 " + file } }) {
        delivery.calls.clear();
        FetchAgent* agent = manager.acquireBackground();
        ASSERT_NE(agent, nullptr);
        agent->robotsFile = true;
        URL address = makeURL(server->url("/robots.txt"));
        ASSERT_EQ(agent->startFetch(address, nullptr), 0);
        ASSERT_TRUE(pumpOne());
        EXPECT_EQ(delivery.calls, std::vector<std::string> { call });
        EXPECT_EQ(agent->state.load(), AGENT_IDLE);
        Str text;
        EXPECT_EQ(CacheLoadPage(address, text), 1);
    }
}

TEST_F(AgentManagerTest, DeliversResultsAndCachesUnderRequestedURL)
{
    ScratchCache cache("tw-cache", 10 * 1024 * 1024);

    const std::string page200
        = "HTTP/1.1 200 OK\r\nLast-Modified: Sat, 12 Dec 2026 10:00:00 GMT\r\n\r\n<html>target</html>";
    FaultServer target(FaultServer::reply(page200));
    FaultServer origin(
        FaultServer::reply("HTTP/1.1 302 Found\r\nLocation: " + target.url("/t.html") + "\r\n\r\n"));
    FaultServer bare(FaultServer::reply("<html>no status</html>"));
    FaultServer missing(FaultServer::reply("HTTP/1.1 404 Not Found\r\n\r\n"));
    FaultServer notModified(FaultServer::reply("HTTP/1.1 304 Not Modified\r\n\r\n"));
    manager.configure(0, 1);

    struct Case {
        const char* name;
        std::string url;
        std::string call;
        std::string base; // where the links resolve; none for a failure
        std::string cachedText;
        std::string cachedDate;
        int redirects; // handed to the delivery with the response
    };
    // The redirect is delivered with the target as base and one redirect, but cached under the
    // requested address, with Last-Modified as its date. A reply without a status line is taken
    // whole as the page. A 404 fails with its status line and caches nothing. A 304 delivers the
    // conditional copy and stores nothing new.
    const Case cases[] = {
        { "redirected", origin.url("/o.html"), "take " + page200, target.url("/t.html"), page200,
            "Sat, 12 Dec 2026 10:00:00 GMT", 1 },
        { "no status line", bare.url("/b.html"), "take <html>no status</html>", bare.url("/b.html"),
            "<html>no status</html>", "", 0 },
        { "404", missing.url("/m.html"), "fail HTTP/1.1 404 Not Found", "", "", "", 0 },
        { "304", notModified.url("/n.html"), "take cached copy", notModified.url("/n.html"), "", "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delivery.calls.clear();
        delivery.lastBase.clear();
        delivery.lastMeasures = ExchangeMeasures();
        TestPage page(makeURL(c.url));
        FetchAgent* agent = manager.acquireBackground();
        ASSERT_NE(agent, nullptr);
        // Every case sends a conditional request; only the 304 reply makes use of the copy given
        // here.
        agent->setConditional(Str("date"), Str("cached copy"));
        ASSERT_EQ(agent->startFetch(page.url, handle(page)), 0);
        ASSERT_TRUE(pumpOne());
        EXPECT_EQ(delivery.calls, std::vector<std::string> { c.call });
        EXPECT_EQ(delivery.lastBase, c.base);
        EXPECT_EQ(delivery.lastMeasures.redirects, c.redirects);
        EXPECT_EQ(agent->state.load(), AGENT_IDLE);
        Str text, date;
        CacheLoadPage(page.url, text);
        CacheGetPageDate(page.url, date);
        EXPECT_EQ(str(text), c.cachedText);
        EXPECT_EQ(str(date), c.cachedDate);
    }
    Str none;
    // The redirect target itself is never cached; only the requested address holds the page.
    EXPECT_EQ(CacheLoadPage(makeURL(target.url("/t.html")), none), 1);
}

TEST_F(AgentManagerTest, CredentialsRetryFlow)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n\r\nwelcome";
    FaultServer server(FaultServer::basicAuth("Staff", "Aladdin", "open sesame", ok));
    ASSERT_TRUE(server.ok());
    manager.configure(0, 1);
    manager.setCredentialsPrompt(&Prompt::ask);
    TestPage page(makeURL(server.url("/private.html")));

    // First 401: no credentials yet, so the user is asked, and the page is
    // requeued under the realm; the retry carries them and succeeds.
    ASSERT_TRUE(start(page));
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(Prompt::asked, 1);
    // The realm comes from the server's challenge, and the page waits again, ready for a retry.
    EXPECT_EQ(str(page.realm), "Staff");
    EXPECT_EQ(page.state, 1);
    ASSERT_TRUE(start(page));
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(delivery.calls.back(), "take " + ok);

    // Another page of the realm: stored credentials are used without asking.
    TestPage other(makeURL(server.url("/other.html")));
    ASSERT_TRUE(start(other));
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(Prompt::asked, 1);
    EXPECT_EQ(str(other.realm), "Staff");
    ASSERT_TRUE(start(other));
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(delivery.calls.back(), "take " + ok);
    manager.stopAll();
}

TEST_F(AgentManagerTest, WrongCredentialsPromptAgainAndRefusalSticks)
{
    FaultServer server(FaultServer::basicAuth("Staff", "someone", "else", "HTTP/1.1 200 OK\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    manager.configure(0, 1);
    manager.setCredentialsPrompt(&Prompt::ask);
    // Wrong credentials are stored for the realm beforehand, so the first 401 uses them instead of
    // prompting.
    manager.settings().storeCredentials(Str("Staff"), Str("Aladdin"), Str("wrong"));
    TestPage page(makeURL(server.url("/p.html")));

    ASSERT_TRUE(start(page)); // no realm yet: stored credentials, no prompt
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(Prompt::asked, 0);
    EXPECT_EQ(delivery.calls.back(), "requeue Staff");

    Prompt::confirm = false;
    ASSERT_TRUE(start(page)); // second 401 on the same page: prompt, cancelled
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(Prompt::asked, 1);
    EXPECT_EQ(delivery.calls.back(), "fail HTTP/1.1 401 Unauthorized");
    Str user, password;
    // After the cancelled prompt, lookupCredentials returns 1 for the realm, and the refusal
    // holds: the next page of the realm fails without a prompt.
    EXPECT_EQ(manager.lookupCredentials(Str("Staff"), user, password), 1);

    TestPage later(makeURL(server.url("/q.html")));
    ASSERT_TRUE(start(later)); // refused realm: fails at once, no prompt
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(Prompt::asked, 1);
    EXPECT_EQ(delivery.calls.back(), "fail HTTP/1.1 401 Unauthorized");

    // clearCredentials forgets the refusal as well, so askCredentials prompts again; the prompt
    // still cancels, so it returns 1.
    manager.clearCredentials();
    EXPECT_EQ(manager.askCredentials(Str("Staff")), 1); // asked again, still cancelled
    EXPECT_EQ(Prompt::asked, 2);
}

TEST_F(AgentManagerTest, AuthenticationSwitchedOffFailsAt401)
{
    FaultServer server(FaultServer::basicAuth("Staff", "u", "p", "HTTP/1.1 200 OK\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    manager.configure(0, 1);
    // With authentication off, a 401 goes straight to failPage and the prompt is never called.
    manager.setAuthEnabled(0);
    manager.setCredentialsPrompt(&Prompt::ask);
    TestPage page(makeURL(server.url("/p.html")));
    ASSERT_TRUE(start(page));
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(Prompt::asked, 0);
    EXPECT_EQ(delivery.calls.back(), "fail HTTP/1.1 401 Unauthorized");
}

TEST_F(AgentManagerTest, BusyPageShowsProgressMessage)
{
    FaultServer server(FaultServer::stallAfter("HTTP/1.1 200 OK\r\n"));
    ASSERT_TRUE(server.ok());
    manager.configure(0, 1);
    TestPage page(makeURL(server.url("/p.html")));
    ASSERT_TRUE(start(page));
    // pump returns 0 while nothing has finished. Status text reaches page.text through showStatus;
    // the loop waits up to about a second for it.
    for (int i = 0; i < 500 && str(page.text) != "receiving data from host"; ++i) {
        EXPECT_EQ(manager.pump(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(str(page.text), "receiving data from host");
    manager.stopAll();
    EXPECT_EQ(manager.pump(), 0); // stopAll recycles without delivering
    EXPECT_TRUE(delivery.calls.empty());
}

TEST_F(AgentManagerTest, WithoutDeliveryResultsAreDroppedAndPagesLeftAlone)
{
    FaultServer server(FaultServer::reply("HTTP/1.1 500 Broken\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    // With no delivery, finished exchanges are dropped: the agent is recycled and the page keeps
    // its waiting state and empty text.
    manager.setDelivery(nullptr);
    manager.configure(0, 1);
    TestPage page(makeURL(server.url("/p.html")));
    FetchAgent* agent = start(page);
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(pumpOne());
    EXPECT_EQ(agent->state.load(), AGENT_IDLE);
    EXPECT_EQ(page.state, 1);
    EXPECT_EQ(str(page.text), "");
}

TEST_F(AgentManagerTest, IdleConnectionPoolKeepsAPlaceForEveryAgent)
{
    // The connection pool is shared through the settings, so the manager's configure changes the
    // same object.
    const std::shared_ptr<ConnectionPool> pool = manager.settings().values().pool;
    manager.configure(1, 9);
    // 1 + 9 agents give a per-server limit of 10, and 9 + 9 give 18: one idle-connection place per
    // agent.
    EXPECT_EQ(pool->perServerLimit(), 10u);
    manager.configure(9, 9);
    EXPECT_EQ(pool->perServerLimit(), 18u);
    // Fewer agents leave the pool's own bounds in force.
    manager.configure(1, 2);
    EXPECT_EQ(pool->perServerLimit(), ConnectionPool::maxPerServer);
    EXPECT_EQ(pool->idleLimit(), ConnectionPool::maxIdle);
}
