/*
 * Starts the page cache for a command. cacheOptions and parseCacheSize read --cache-dir and
 * --cache-size. startCommandCache lays them over the saved setup, checks the folder, then calls
 * CacheBegin and CacheConfigure in that order. runWithSavedCache loads the saved settings, starts
 * the cache, runs the work and ends the cache. Each step reports a problem as text, which is empty
 * on success.
 */
#include "CommandCache.h"

#include "TerminalText.h"

#include "cache/Cache.h"
#include "core/options/OptionsForm.h"
#include "platform/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Why the page cache cannot live in `folder`, or empty when it can: the
// folder must be an absolute path (a relative one would move with the current
// folder) that exists or can be made, and we must be able to create files in
// it. A relative --cache-dir has already been made absolute.
std::string cacheFolderProblem(const std::string& folder)
{
    const std::string quoted = TerminalText::quoted(folder.c_str());
    if (folder.empty() || folder[0] != '/')
        return "the cache folder " + quoted + " is not an absolute path; give one with --cache-dir";
    std::error_code error;
    // The error is kept but used only when the folder is still not a directory afterwards; an
    // existing folder passes.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder))
        return "cannot use the cache folder " + quoted + ": "
            + (error ? error.message() : std::string("it is not a folder"));
    // The folder ends with '/', added by startCommandCache, so the probe lies inside it. mkstemp
    // replaces the XXXXXX, and the probe is removed at once.
    std::string probe = folder + ".twprobeXXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return "cannot write to the cache folder " + quoted + ": " + std::strerror(errno);
    close(fd);
    unlink(probe.c_str());
    return "";
}

} // namespace

std::string parseCacheSize(const std::string& text, int& megabytes)
{
    const std::string range
        = "from " + std::to_string(Options::kMinCacheSize) + " to " + std::to_string(Options::kMaxCacheSize);
    // At most six digits keeps atoi far from overflow. Empty text, which missingAsEmpty passes on,
    // and non-digits both give 0, which is below the minimum: "abc" is refused, "100" is accepted.
    const bool digits
        = !text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::atoi(text.c_str()) : 0;
    if (value < Options::kMinCacheSize || value > Options::kMaxCacheSize)
        return "--cache-size needs a number of megabytes " + range;
    megabytes = value;
    return "";
}

std::vector<CliOption> cacheOptions(std::string& folder, int& megabytes)
{
    return {
        CliOption::value("--cache-dir", "DIR", "page cache folder (created when missing)",
            [&folder](const std::string& text) {
                folder = text;
                return std::string();
            })
            .ifMissing("--cache-dir needs a folder")
            .refuseEmpty(),
        CliOption::value("--cache-size", "MB", "page cache bound in megabytes, 5 to 2047 (saved: CacheSize)",
            [&megabytes](const std::string& text) { return parseCacheSize(text, megabytes); })
            .missingAsEmpty(),
    };
}

std::string startCommandCache(CacheSetup cache, const std::string& folderOption, int sizeOption)
{
    // Megabytes become bytes by a shift: 2047 << 20 = 2146435072, which still fits an int.
    if (sizeOption > 0)
        cache.maxBytes = sizeOption << 20;
    // A relative --cache-dir is made absolute against the current folder.
    if (!folderOption.empty())
        cache.folder = std::filesystem::absolute(folderOption).c_str();
    if (cache.folder.len() > 0 && cache.folder[cache.folder.len() - 1] != '/')
        cache.folder.cat("/");
    std::string problem = cacheFolderProblem(static_cast<const char*>(cache.folder));
    if (!problem.empty())
        return problem;
    if (CacheBegin() != 0)
        return std::string("cannot use the page cache: ") + CacheErrorText(CacheLastError());
    // Errors matter only for an enabled cache. Then CacheEnd undoes the successful CacheBegin
    // before the problem is returned.
    CacheConfigure(cache.enable, cache.folder, cache.maxBytes, cache.persistent);
    if (cache.enable && CacheLastError() != kCacheOk) {
        problem = CacheErrorText(CacheLastError());
        CacheEnd();
        return "cannot use the cache folder " + TerminalText::quoted(cache.folder) + ": " + problem;
    }
    return "";
}

std::string startSavedCache(const std::string& folderOption, GlobalSettings& settings, int sizeOption)
{
    Registry store;
    CacheSetup cache;
    Settings::startupLoad(store, settings, cache);
    return startCommandCache(cache, folderOption, sizeOption);
}

int runWithSavedCache(const char* command, const std::string& folderOption,
    const std::function<int(const GlobalSettings& settings)>& work, int sizeOption)
{
    GlobalSettings settings;
    std::string problem = startSavedCache(folderOption, settings, sizeOption);
    if (!problem.empty()) {
        std::fprintf(stderr, "trellisway-cli %s: %s\n", command, problem.c_str());
        // 2 is the status for unusable settings.
        return 2;
    }
    int status = work(settings);
    // Reached only after the cache was started, so every successful start is ended.
    CacheEnd();
    return status;
}
