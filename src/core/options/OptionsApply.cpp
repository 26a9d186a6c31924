// Applying the Options sheet to the running program.
#include "core/options/OptionsApply.h"

#include "cache/Cache.h"
#include "core/app/Application.h"
#include "retrieval/AgentManager.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Options {

// Creates the folder, including missing parents, then proves that files can be written in it by
// writing and removing a probe file. Returns an empty string on success, else a message.
std::string prepareCacheFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        return "The cache directory " + folder + " cannot be created.";
    fs::path probe = fs::path(folder) / ".trellisway-probe";
    // The stream's state after the write decides success; the temporary stream is closed before
    // the file is removed.
    bool written = static_cast<bool>(std::ofstream(probe) << "probe\n");
    fs::remove(probe, error);
    if (!written)
        return "Files cannot be written in the cache directory " + folder + ".";
    return {};
}

namespace {

    void handOverCache(const GlobalSettings& s, const OptionsEffects& effects)
    {
        // Nothing reaches the cache unless some cache option changed; when one did, the persist
        // flag is always handed over.
        if (!effects.cacheFlags)
            return;
        CacheConfigPersist(s.persistantCache);
        if (effects.cacheSizeChanged)
            CacheConfigMaxSize(s.cacheSize << 20);
        if (effects.cacheFolderChanged)
            CacheConfigSetPath(s.cacheDir);
    }

    void handOver(Application& app, const GlobalSettings& s, const OptionsEffects& effects)
    {
        if (effects.dupChildrenChanged)
            app.tree().setDupChildren(s.dupChildren != 0);
        // Auto-expand is handed over every time, unlike the settings that are gated on a change.
        app.tree().setAutoExpand(s.autoExpand);
        if (effects.network)
            Settings::applyNetwork(s, app.session().agents(), app.explorer());
        if (effects.caFileChanged)
            app.session().agents().settings().setCaFile(static_cast<const char*>(s.caFile));
        if (effects.advanced)
            Settings::applyAdvanced(s, app.session().agents());
        handOverCache(s, effects);
    }

} // namespace

Problem applyOptions(
    Application& app, const OptionsForm& form, const std::vector<bool>& shown, OptionsEffects& effects)
{
    // Validation comes first, so an invalid page leaves the settings and `effects` untouched.
    if (Problem problem = validatePages(form, shown); !problem.text.empty())
        return problem;
    // Changes go into a copy; the running settings are replaced only after the save succeeds.
    GlobalSettings next = app.settings();
    OptionsEffects changes;
    // Only pages the sheet showed are applied; an index into `shown` is the page number.
    for (int page = 0; page < static_cast<int>(shown.size()); ++page) {
        if (shown[page])
            apply(form, page, next, changes);
    }
    if (changes.cacheFolderChanged) {
        // The new cache folder is checked before saving, so a failure saves nothing and reports
        // the problem against the cache page.
        if (std::string problem = prepareCacheFolder(static_cast<const char*>(next.cacheDir));
            !problem.empty())
            return { kOptionsCache, problem + " The cache stays where it is." };
    }
    // A nonzero result is taken as failure; the application's settings and `effects` keep their
    // old values.
    if (Settings::saveGlobal(app.store(), next) != 0)
        return { -1, "The settings could not be saved; nothing was changed." };
    app.settings() = next;
    handOver(app, next, changes);
    // The caller sees the changes only once they are saved and handed over.
    effects = changes;
    return {};
}

} // namespace Options
