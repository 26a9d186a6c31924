/*
 * Owns the explorer session, the settings store, the site tree, the ratings and the attached parts
 * for one run of the program. The constructor wires these together and sets the static credentials
 * callback. start() loads the settings, the cache, the network and the ratings into them and then
 * starts each part. shutdown(), which the destructor also calls, stops the parts, saves state and
 * tears the rest down in order. Opened map paths are remembered so page text can be looked up in
 * them, newest first.
 */
#include "core/app/Application.h"

#include "cache/Cache.h"
#include "core/app/SiteMapRequest.h"
#include "core/tree/TreeItem.h"
#include "platform/TempFile.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"
#include "url/PageCandidate.h"
#include "url/URL.h"

#include <algorithm>

#include <strings.h>

// Points at the live instance so the static askCredentials can reach it; the destructor clears it
// only when it still points at itself.
Application* Application::s_instance = nullptr;

Application::Application()
    : Application(Setup())
{
}

// m_tree is given m_session's explorer, so m_session must be constructed first, which the members'
// declaration order decides.
Application::Application(const Setup& setup)
    : m_setup(setup)
    , m_store(setup.registryFile)
    , m_tree(m_session.explorer(), m_session)
{
    s_instance = this;
    m_session.agents().setCredentialsPrompt(askCredentials);
}

Application::~Application()
{
    shutdown();
    if (s_instance == this)
        s_instance = nullptr;
}

void Application::start()
{
    if (!m_setup.program.empty())
        Settings::writeFileAssociation(m_setup.program, m_setup.dataHome);
    m_hasWindowKey = Settings::loadWindow(m_store, m_window);
    // Temporary files of our programs that were killed are not needed.
    TempFile::sweepStale();
    // startCache also fills m_settings from the store, so it must run before the network, advanced
    // and tree settings below are applied.
    startCache();
    Settings::applyNetwork(m_settings, m_session.agents(), m_session.explorer());
    Settings::applyAdvanced(m_settings, m_session.agents());
    if (m_settings.caFile.len() != 0) // an unusable file leaves the system's store alone
        m_session.agents().settings().setCaFile(static_cast<const char*>(m_settings.caFile));
    m_tree.setAutoExpand(m_settings.autoExpand);
    m_tree.setDupChildren(m_settings.dupChildren != 0);
    m_ratings.load(m_store);
    m_ratings.publish();
    // The ratings are published before the tree is given the test that reads them.
    m_tree.setViolationTest(RatingsSnapshot::markedPage);
    // From here on, attach starts new parts at once; parts attached earlier are started by the
    // loop below.
    m_started = true;
    for (const std::unique_ptr<ApplicationPart>& part : m_parts)
        part->start();
}

ApplicationPart& Application::attach(std::unique_ptr<ApplicationPart> part)
{
    m_parts.push_back(std::move(part));
    if (m_started && !m_shutDown)
        m_parts.back()->start();
    return *m_parts.back();
}

void Application::startCache()
{
    CacheSetup cache;
    Settings::startupLoad(m_store, m_settings, cache);
    // If the cache cannot begin, m_cacheStarted stays false so shutdown skips CacheEnd, and the
    // problem is only recorded as text.
    if (CacheBegin() != 0) {
        m_cacheProblem = std::string("The page cache cannot be started: ") + CacheErrorText(CacheLastError())
            + ". Pages are explored without the cache, so their HTML source cannot be shown.";
        return;
    }
    m_cacheStarted = true;
    CacheConfigure(cache.enable, cache.folder, cache.maxBytes, cache.persistent);
    // A configuration failure leaves the cache started but records a message for the user.
    if (cache.enable && CacheLastError() != kCacheOk)
        m_cacheProblem = std::string("Cannot use the cache folder '") + static_cast<const char*>(cache.folder)
            + "': " + CacheErrorText(CacheLastError())
            + ". Pages are explored without the cache, so their HTML source cannot be shown. Close the "
              "other program and start Trellisway again, or choose another cache folder in Options.";
}

void Application::shutdown()
{
    // The work runs once, so the destructor's call after an explicit shutdown returns at once.
    if (m_shutDown)
        return;
    m_shutDown = true;
    for (const std::unique_ptr<ApplicationPart>& part : m_parts)
        part->shutdown();
    // The parts are shut down before the window state is saved and the store flushed.
    Settings::saveWindow(m_store, m_window);
    m_store.flush();
    m_tree.select(nullptr);
    if (m_cacheStarted)
        CacheEnd();
    // Halts the workers before any page is deleted.
    m_tree.removeAll();
    m_session.clearAll();
}

TreeItem* Application::openSite(const Str& address)
{
    // htmlByType is passed to startAddress as a flag.
    const URL start = PageCandidate::startAddress(address, m_settings.htmlByType != 0);
    TreeItem* open = openSiteItem(start);
    if (!open)
        return m_tree.openSite(start);
    // A site already in the tree is explored again rather than shown twice.
    m_tree.select(open);
    m_tree.reloadSite(open);
    return open;
}

TreeItem* Application::openSiteItem(const URL& start)
{
    // Compares the address strings of the top-level sites, so a site without a page or with an
    // empty address never matches.
    Str wanted;
    start.getURLString(wanted, 0);
    for (TreeItem* site : m_tree.root()->children) {
        Str address;
        if (const WebPage* page = SiteTreeModel::pageOf(site))
            page->url.getURLString(address, 0);
        if (address.len() > 0 && address == wanted)
            return site;
    }
    return nullptr;
}

std::vector<TreeItem*> Application::sitesSharingPagesWith(const std::string& mapPath)
{
    // The map is loaded into a scratch explorer so the live one is untouched, and a load failure
    // gives an empty list. Each map page that is also open in the live explorer is followed from
    // each of its view items up to its top-level site, and each site is listed once.
    SiteExplorer scratch;
    SiteMapFile map(scratch);
    map.path = mapPath.c_str();
    std::vector<TreeItem*> sites;
    if (map.load() != SiteMapFile::kOk)
        return sites;
    for (int i = 0; i < scratch.pages.len(); ++i) {
        const WebPage* mapped = static_cast<const WebPage*>(scratch.pages.get(i));
        const WebPage* open = explorer().findPage(mapped->url, 1, 1);
        if (!open)
            continue;
        for (WebPage::ViewHandle handle : open->viewItems) {
            TreeItem* item = SiteTreeModel::itemOf(handle);
            while (item && item->parent && item->parent != m_tree.root())
                item = item->parent;
            if (item && std::find(sites.begin(), sites.end(), item) == sites.end())
                sites.push_back(item);
        }
    }
    return sites;
}

int Application::openMap(const std::string& path)
{
    SiteMapFile map(m_session.explorer());
    map.path = path.c_str();
    const int result = map.load();
    // Only successful loads are remembered for page text lookups.
    if (result == SiteMapFile::kOk)
        m_openedMaps.push_back(path);
    return result;
}

PageTextFetch::Setup Application::pageTextSetup()
{
    PageTextFetch::Setup setup;
    setup.http = &m_session.agents().settings();
    // The list is reversed, so the map opened last is searched first.
    setup.maps.assign(m_openedMaps.rbegin(), m_openedMaps.rend());
    return setup;
}

int Application::saveMap(const SiteMapRequest& request, TreeItem* selected, Str& message)
{
    SiteMapFile map(m_session.explorer());
    map.path = request.mapPath().c_str();
    // Author and description are assigned only when the request gives them.
    if (!request.author.empty())
        map.author = request.author.c_str();
    if (!request.description.empty())
        map.description = request.description.c_str();
    // With the root selected, no start page is passed to save.
    WebPage* start = selected == m_tree.root() ? nullptr : SiteTreeModel::pageOf(selected);
    int result = map.save(start, request.includeSource ? 1 : 0);
    message = map.message(result);
    return result;
}

bool Application::isSiteMapPath(const std::string& argument)
{
    // Case-insensitive suffix test: "site.WEB" passes, and so does ".web" alone, since 4
    // characters are enough.
    const size_t n = argument.size();
    return n >= 4 && strcasecmp(argument.c_str() + n - 4, ".web") == 0;
}

void Application::explorationCompleted()
{
    CacheAutosave();
}

int Application::askCredentials(const Str& realm, Str& user, Str& password)
{
    // Returns 1 when there is no instance, no prompt is set or the prompt declines, and returns 0
    // with user and password filled.
    if (!s_instance || !s_instance->m_credentials)
        return 1;
    std::string name;
    std::string secret;
    if (!s_instance->m_credentials(static_cast<const char*>(realm), name, secret))
        return 1;
    user = name.c_str();
    password = secret.c_str();
    return 0;
}
