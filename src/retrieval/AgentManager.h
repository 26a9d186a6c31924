#pragma once

#include "foundation/PtrList.h"
#include "foundation/Str.h"
#include "platform/Socket.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"

class WebPage;

// Where finished exchanges of the crawl go. The crawl engine implements it
// (its takeResponse, failPage and requeuePage); AgentManager calls it on the
// user-interface thread from pump() and when a foreground request pre-empts a
// background agent.
class PageDelivery {
public:
    virtual ~PageDelivery() = default;
    // A response arrived for the page.
    virtual void takeResponse(WebPage* page, const Str& text) = 0;
    // The page failed with `message`.
    virtual void failPage(WebPage* page, const Str& message) = 0;
    // The page goes back to waiting: state 1, size 0, text emptied, notified.
    virtual void requeuePage(WebPage* page) = 0;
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

    // Pool sizes (0 to 9 each); rebalance() applies them.
    void configure(int foregroundCount, int backgroundCount);
    void rebalance();

    // An idle agent, or none (also while suspended). A foreground request may
    // take an idle background agent or pre-empt a busy one.
    FetchAgent* acquireBackground();
    FetchAgent* acquireForeground();
    int busyCount() const;
    // Stops every busy agent and recycles all of them without delivering.
    void stopAll();
    // Delivers one finished exchange; 1 when it did, else 0 (after a rebalance).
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
    void returnToWaiting(WebPage* page);
    void requeueWithRealm(WebPage* page, const Str& realm);
    FetchAgent* firstIdle(const PtrList& pool, int* index) const;

    HttpSettings m_settings;
    int m_pumpGuard = 0;
    int m_foregroundCount = 0;
    int m_backgroundCount = 0;
    PtrList m_foreground; // owned FetchAgent
    PtrList m_background; // owned FetchAgent
    CredentialsPrompt m_prompt = nullptr;
    PageDelivery* m_delivery = nullptr;
};
