// Reloading a site that failed, against a real server on the loopback
// interface: the start page is fetched again and the stored passwords are
// forgotten, so they are asked for again.
#include "support/SiteTreeFixture.h"

#include "support/FaultServer.h"

#include "core/app/WorkLoop.h"
#include "retrieval/AgentManager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The site is marked failed by hand with failPage, not by a real connection attempt, so the one
// request the server is expected to see at the end is the one the reload makes.
TEST(SiteTreeReload, AFailedSiteIsFetchedAgainWithoutItsPasswords)
{
    FaultServer server(
        FaultServer::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"
                           "<html><head><title>Back again</title></head><body></body></html>"));
    ASSERT_TRUE(server.ok());
    AgentManager agents;
    SiteExplorer explorer;
    explorer.setAgentManager(&agents);
    agents.configure(1, 1);
    // A stored password gives the reload something to forget: the count checked just after
    // reloadSite must drop from one to zero.
    agents.settings().storeCredentials("realm", "user", "secret");
    DirectEngineControl engine(explorer, &agents);
    {
        SiteTreeModel model(explorer, engine);
        URL address;
        address.setURL(Str(server.url("/a.html").c_str()));
        TreeItem* site = model.openSite(address);
        WebPage* page = SiteTreeModel::pageOf(site);
        explorer.failPage(page, "Error - Could not connect to host");
        ASSERT_EQ(model.itemImage(site), SiteTreeModel::kImageFailed);

        model.reloadSite(site);
        EXPECT_EQ(agents.settings().credentialCount(), 0);
        EXPECT_EQ(page->state, WebPage::kFetching) << "fetched at once, ahead of the queue";

        WorkLoop loop(agents, explorer);
        // The work loop is pumped by hand until the page is done or ten seconds have passed,
        // whichever comes first; when a step does no work it waits briefly rather than spinning.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (page->state != WebPage::kDone && std::chrono::steady_clock::now() < deadline) {
            if (loop.step() == 0)
                WorkLoop::waitForWork(50);
        }
        EXPECT_EQ(page->state, WebPage::kDone);
        EXPECT_STREQ(model.itemText(site), "Back again");
        EXPECT_EQ(server.requests().size(), 1u);
    }
    // The model's scope has closed here, so the tree is destroyed before the explorer and agents
    // are stopped.
    explorer.stopped = 1;
    agents.suspended = 1;
    agents.stopAll();
}

} // namespace
