#pragma once

#include "foundation/PtrList.h"
#include "foundation/Str.h"
#include "platform/Socket.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "url/URL.h"

// The crawl's page. Retrieval never looks inside one: it only hands the
// pointer back through PageDelivery.
class WebPage;

// Where finished exchanges and progress of the crawl go: every change that
// retrieval makes to a page goes through here. The crawl engine implements
// it; AgentManager calls it on the user-interface thread from pump() and when
// a foreground request pre-empts a background agent.
class PageDelivery {
public:
    virtual ~PageDelivery() = default;
    // A response arrived for the page. `finalUrl` is the address it was
    // finally fetched from (after redirects): its relative links resolve
    // against that, while the page keeps its own address. `measures` holds
    // what the exchange measured on the way.
    virtual void takeResponse(
        WebPage* page, const Str& text, const URL& finalUrl, const ExchangeMeasures& measures)
        = 0;
    // The page's exchange ended without a page: `statusCode` is that of the
    // error response (0 when none came), `message` the failure (an error
    // response's status line), `finalUrl` the address last asked and
    // `measures` what the exchange measured. Comes just before failPage.
    virtual void noteFailure(WebPage* page, int statusCode, const Str& message, const URL& finalUrl,
        const ExchangeMeasures& measures)
        = 0;
    // The page failed with `message`.
    virtual void failPage(WebPage* page, const Str& message) = 0;
    // The page goes back to waiting: state 1, size 0, text emptied, notified.
    virtual void requeuePage(WebPage* page) = 0;
    // The server wants credentials of `realm` for the page; its next request
    // carries them.
    virtual void setRealm(WebPage* page, const Str& realm) = 0;
    // The page's exchange reached a new step ("connecting to host", ...).
    virtual void showStatus(WebPage* page, const Str& text) = 0;
    // A robots.txt exchange (FetchAgent::robotsFile) ended: the agent, not
    // yet recycled, holds its state, status and response, and its
    // requestedUrl names the file asked for. A cancelled one brought nothing.
    virtual void takeRobotsFile(const FetchAgent& agent) = 0;
};

// The login prompt: given the realm, fills user and password and returns 0
// when the user confirmed, non-zero when they cancelled.
using CredentialsPrompt = int (*)(const Str& realm, Str& user, Str& password);

// The two pools of fetch agents (foreground for pages the user asks for,
// background for the crawl), the delivery of finished exchanges, and the HTTP
// settings and credentials every exchange reads. Everything but the settings
// is used on the user-interface thread only.
class AgentManager {
public:
    AgentManager();
    ~AgentManager(); // stops every agent, then deletes agents and credentials
    AgentManager(const AgentManager&) = delete;
    AgentManager& operator=(const AgentManager&) = delete;

    // Stores the pool sizes (0 to 9 each) and rebalances.
    void configure(int foregroundCount, int backgroundCount);
    // Brings the pools towards the configured sizes: adds agents (foreground
    // first), deletes idle agents beyond the total, and moves idle agents
    // between the pools. Busy agents are never deleted or moved, so a pool
    // may stay above its size until a later rebalance (pump() runs one
    // whenever it has nothing to deliver).
    void rebalance();

    // An idle agent, or none (also while suspended). A foreground request may
    // take an idle background agent or pre-empt a busy one.
    FetchAgent* acquireBackground();
    FetchAgent* acquireForeground();
    int busyCount() const;
    // Stops every busy agent and recycles all of them without delivering.
    void stopAll();
    // How many times stopAll() ran: an exchange started before the count
    // changed will never be delivered.
    int stopCount() const { return m_stopCount; }
    // Shows the new progress messages of busy agents, then delivers one
    // finished exchange; 1 when it delivered, else 0 (after a rebalance).
    // Without a delivery set, results are dropped and the agents recycled.
    int pump();

    void setUserAgent(int send, const Str& text) { m_settings.setUserAgent(send, text); }
    void setProxy(IPv4Address address, int port) { m_settings.setProxy(address, port); }
    void setAuthEnabled(int flag) { m_settings.setAuthEnabled(flag); }
    // Fails an exchange that makes no progress for this long; -1 (the
    // default) waits without limit.
    void setStallTimeout(int milliseconds) { m_settings.setStallTimeout(milliseconds); }
    void setCredentialsPrompt(CredentialsPrompt prompt) { m_prompt = prompt; }
    void setDelivery(PageDelivery* delivery) { m_delivery = delivery; }

    int lookupCredentials(const Str& realm, Str& user, Str& password) const
    {
        return m_settings.lookupCredentials(realm, user, password);
    }
    // Prompts for the realm's credentials unless the user refused them before;
    // 0 when the user gave them.
    int askCredentials(const Str& realm);
    void clearCredentials() { m_settings.clearCredentials(); }

    // The settings shared with agents made elsewhere (downloads, search).
    HttpSettings& settings() { return m_settings; }
    const HttpSettings& settings() const { return m_settings; }

    int foregroundCount() const { return m_foregroundCount; }
    int backgroundCount() const { return m_backgroundCount; }
    int foregroundSize() const { return m_foreground.len(); }
    int backgroundSize() const { return m_background.len(); }
    FetchAgent* foregroundAgent(int i) const { return static_cast<FetchAgent*>(m_foreground.get(i)); }
    FetchAgent* backgroundAgent(int i) const { return static_cast<FetchAgent*>(m_background.get(i)); }

    // While 1 no agent is handed out; the shell sets it around stop, clear and
    // refresh operations.
    int suspended = 0;

private:
    void deliver(FetchAgent* agent);
    void deliverFailure(FetchAgent* agent);
    void returnToWaiting(FetchAgent* agent);
    void requeueWithRealm(WebPage* page, const Str& realm);
    FetchAgent* firstIdle(const PtrList& pool, int* index) const;

    HttpSettings m_settings;
    int m_pumpGuard = 0;
    int m_stopCount = 0;
    int m_foregroundCount = 0;
    int m_backgroundCount = 0;
    PtrList m_foreground; // owned FetchAgent
    PtrList m_background; // owned FetchAgent
    CredentialsPrompt m_prompt = nullptr;
    PageDelivery* m_delivery = nullptr;
};
