#pragma once

#include "core/app/ApplicationPart.h"
#include "core/app/CrawlSession.h"
#include "core/app/PageTextFetch.h"
#include "core/app/Settings.h"
#include "core/tree/SiteTreeModel.h"
#include "platform/Registry.h"
#include "ratings/RatingsSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SiteMapRequest;

// The window program's one application object: the settings store and the
// settings read from it, the crawl session (agents, explorer, loop), the site
// tree, the page cache's life, and the parts features attach to it (such as
// the scheduled sites). It exists from before the main window until after
// the event loop ends; windows and dialogs are handed it by reference, and
// instance() serves what cannot be (the agents' credentials prompt, a plain
// function).
class Application {
public:
    struct Setup {
        std::string registryFile = Registry::defaultFile();
        // The program registered for "*.web" files; empty: no registration.
        std::string program;
        std::string dataHome; // empty: $XDG_DATA_HOME (default ~/.local/share)
    };
    using CredentialsHandler
        = std::function<bool(const std::string& realm, std::string& user, std::string& password)>;

    Application();
    explicit Application(const Setup& setup);
    ~Application(); // shuts down when that has not happened yet
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance() { return s_instance; }

    // Start-up: registers site maps with the desktop, reads the window and
    // global settings, starts and configures the page cache, gives the agents
    // and the explorer their settings, then starts the attached parts.
    void start();
    // Shutdown: shuts the attached parts down, saves the window settings,
    // ends the page cache, halts every worker and deletes every page. Runs
    // once.
    void shutdown();

    Registry& store() { return m_store; }
    GlobalSettings& settings() { return m_settings; }
    // The content ratings' settings, loaded at start-up.
    RatingsSettings& ratings() { return m_ratings; }
    WindowSettings& window() { return m_window; }
    bool hasWindowPlacement() const { return m_hasWindowKey; }
    // Why the page cache could not be started at start-up, in words for the
    // user; empty when it runs (or is switched off).
    const std::string& cacheProblem() const { return m_cacheProblem; }
    CrawlSession& session() { return m_session; }
    SiteExplorer& explorer() { return m_session.explorer(); }
    SiteTreeModel& tree() { return m_tree; }

    // Who answers the agents' requests for a user name and password.
    void setCredentialsHandler(CredentialsHandler handler) { m_credentials = std::move(handler); }

    // Opens `address` as a new site; null when it names no HTML page or the
    // page limit is reached. A site already open at that address is selected
    // and explored again instead.
    TreeItem* openSite(const Str& address);
    // The open sites that hold a page of the site map at `mapPath` (what
    // keeps it from loading); empty when the map cannot be read.
    std::vector<TreeItem*> sitesSharingPagesWith(const std::string& mapPath);
    // A site map's result code (SiteMapFile::Result).
    int openMap(const std::string& path);
    // Where a page's source or header is looked for when the cache has lost
    // it: the maps opened in this run (the latest first), then the server.
    PageTextFetch::Setup pageTextSetup();
    // Saves the site of `selected` (all sites for the root) as the request
    // says; a SiteMapFile result code, with the text the user is shown for it
    // in `message` (empty for codes that are not reported).
    int saveMap(const SiteMapRequest& request, TreeItem* selected, Str& message);
    // Whether a command-line argument names a site map: it ends in ".web",
    // in any letter case.
    static bool isSiteMapPath(const std::string& argument);

    // The crawl's idle work.
    bool workPending() const { return m_session.explorer().isBusy(); }
    int step() { return m_session.loop().step(); }
    // The exploration is complete: the cache index is saved.
    void explorationCompleted();

    // Attaches a feature's part, which lives as long as the application; a
    // part attached after start() is started at once.
    ApplicationPart& attach(std::unique_ptr<ApplicationPart> part);
    // The attached part of type Part; null when there is none.
    template <class Part> Part* part() const
    {
        for (const std::unique_ptr<ApplicationPart>& attached : m_parts) {
            if (auto* found = dynamic_cast<Part*>(attached.get()))
                return found;
        }
        return nullptr;
    }

private:
    TreeItem* openSiteItem(const URL& start);

    static int askCredentials(const Str& realm, Str& user, Str& password);
    void startCache();

    static Application* s_instance;
    Setup m_setup;
    Registry m_store;
    GlobalSettings m_settings;
    RatingsSettings m_ratings;
    WindowSettings m_window;
    bool m_hasWindowKey = false;
    bool m_cacheStarted = false;
    std::string m_cacheProblem;
    bool m_started = false;
    bool m_shutDown = false;
    CrawlSession m_session;
    SiteTreeModel m_tree; // after the session: destroyed before the pages go
    CredentialsHandler m_credentials;
    std::vector<std::string> m_openedMaps; // oldest first
    std::vector<std::unique_ptr<ApplicationPart>> m_parts; // last: ended first
};
