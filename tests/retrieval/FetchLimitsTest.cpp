// What a misbehaving server may cost: a host that never answers costs two
// time-outs, not one per page, and endless bodies are held within the page cap
// of each agent and within the bound all agents share.
#include "retrieval/BodyBudget.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"

#include "ResponseText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sends a head and then body bytes until the client goes away (at most
// 64 MiB).
FaultHandler endlessBody()
{
    return [](FaultConnection& c) {
        c.readRequest();
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"))
            return;
        const std::string block(16384, 'x');
        for (int i = 0; i < 4096 && c.send(block); ++i) { }
    };
}

} // namespace

TEST(FetchLimits, AHostThatNeverAnswersIsSkippedAfterTwoTimeOuts)
{
    FaultServer silent(FaultServer::silent());
    FaultServer answering(FaultServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    ASSERT_TRUE(silent.ok() && answering.ok());
    HttpSettings settings;
    settings.setStallTimeout(300);
    FetchAgent agent(&settings);
    std::vector<std::string> errors;
    for (int i = 0; i < 4; ++i) {
        agent.recycle();
        EXPECT_EQ(agent.fetchNow(makeURL(silent.url("/p" + std::to_string(i) + ".html"))), 1);
        errors.push_back(str(agent.errorText));
    }
    EXPECT_EQ(errors,
        std::vector<std::string>({ "Error - Timed out waiting for host", "Error - Timed out waiting for host",
            "Error - Host did not answer (skipped after 2 time-outs)",
            "Error - Host did not answer (skipped after 2 time-outs)" }));
    EXPECT_EQ(silent.connectionCount(), 2);
    EXPECT_EQ(settings.skippedForSilence(), 2);
    // Other hosts are asked as before; a new start asks the silent one again.
    agent.recycle();
    EXPECT_EQ(agent.fetchNow(makeURL(answering.url("/a.html"))), 0);
    settings.forgetSilentHosts();
    agent.recycle();
    EXPECT_EQ(agent.fetchNow(makeURL(silent.url("/p.html"))), 1);
    EXPECT_EQ(str(agent.errorText), "Error - Timed out waiting for host");
}

TEST(FetchLimits, AnAnswerClearsTheHostsTimeOuts)
{
    std::atomic<int> connections { 0 };
    FaultServer server([&](FaultConnection& c) {
        c.readRequest();
        if (++connections % 2 == 0)
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        else
            c.stall();
    });
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    settings.setStallTimeout(300);
    settings.setReuseConnections(0);
    FetchAgent agent(&settings);
    // Time-out, answer, time-out, answer: never two in a row.
    for (int i = 0; i < 4; ++i) {
        agent.recycle();
        EXPECT_EQ(agent.fetchNow(makeURL(server.url("/a.html"))), i % 2 == 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(server.connectionCount(), 4);
    EXPECT_EQ(settings.skippedForSilence(), 0);
}

// Three agents with endless bodies and a bound far below their caps: one
// goes past the bound to its cap at a time, the others wait, every page
// fails at its cap, and everything is given back. The budget counts what the
// agents hold, the copy of a growing buffer included.
TEST(FetchLimits, EndlessBodiesStayWithinTheCapAndTheSharedBound)
{
    FaultServer server(endlessBody());
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    const size_t bound = 64 * 1024;
    const size_t cap = 600 * 1000;
    settings.setResponseBudget(bound);
    const std::shared_ptr<BodyBudget> budget = settings.values().budget;
    std::vector<std::unique_ptr<FetchAgent>> agents;
    for (int i = 0; i < 3; ++i) {
        agents.push_back(std::make_unique<FetchAgent>(&settings));
        agents.back()->responseCap = cap;
        ASSERT_EQ(
            agents.back()->startFetch(makeURL(server.url("/e" + std::to_string(i) + ".html")), nullptr), 0);
    }
    for (auto& agent : agents) {
        agent->waitForThread();
        EXPECT_EQ(agent->state.load(), AGENT_FAILED);
        EXPECT_EQ(str(agent->errorText), "Error - Page too large");
    }
    // One agent past the bound: its buffer, and while that grows, the one
    // it is copied from (neither larger than the cap).
    EXPECT_LE(budget->peak(), bound + 2 * (cap + 1));
    EXPECT_GT(budget->peak(), bound);
    EXPECT_EQ(budget->held(), 0u);
}

TEST(FetchLimits, ABufferNeverGrowsPastTheCap)
{
    FaultServer server(endlessBody());
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    FetchAgent agent(&settings);
    agent.responseCap = 1000 * 1000;
    EXPECT_EQ(agent.fetchNow(makeURL(server.url("/e.html"))), 1);
    EXPECT_EQ(str(agent.errorText), "Error - Page too large");
    // The buffer, and while it grows the one it is copied from.
    EXPECT_LE(settings.values().budget->peak(), 2 * (agent.responseCap + 1));
    EXPECT_EQ(settings.values().budget->held(), 0u);
}

TEST(FetchLimits, AWaitingAgentEndsAtAStop)
{
    HttpSettings settings;
    settings.setResponseBudget(1000);
    BodyBudget& budget = *settings.values().budget;
    std::atomic<int> noStop { 0 };
    int first = 0, second = 0;
    ASSERT_TRUE(budget.take(&first, 5000, noStop)); // past the bound: the first one may
    std::atomic<int> stop { 0 };
    std::atomic<bool> taken { true };
    std::thread waiting([&] { taken = budget.take(&second, 10, stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = 1;
    waiting.join();
    EXPECT_FALSE(taken.load());
    budget.endResponse(&first);
    budget.give(5000);
    EXPECT_TRUE(budget.take(&second, 10, noStop));
    EXPECT_EQ(budget.held(), 10u);
}
