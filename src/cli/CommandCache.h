#pragma once

#include "CliOption.h"

#include "core/app/Settings.h"

#include <functional>
#include <string>
#include <vector>

// Starts and configures the page cache for a command from the saved cache
// settings, with the folder of --cache-dir when one was given (a relative one
// is taken from the current folder). Returns an empty text when the cache is
// ready (the caller ends it with CacheEnd), else what is wrong, for the user.
// `sizeOption` is the bound of --cache-size in megabytes, 0 when not given.
std::string startCommandCache(CacheSetup cache, const std::string& folderOption, int sizeOption = 0);

// The megabytes of a --cache-size value: a whole number in the range the
// Options allow. Empty when it is one, else what is wrong.
std::string parseCacheSize(const std::string& text, int& megabytes);

// --cache-dir DIR and --cache-size MB of the commands that use the page
// cache, storing the folder and the megabytes.
std::vector<CliOption> cacheOptions(std::string& folder, int& megabytes);

// The same with the saved cache settings; `settings` receives the saved
// Global settings as well.
std::string startSavedCache(const std::string& folderOption, GlobalSettings& settings, int sizeOption = 0);

// Runs a command's work on a site map with the page cache started as above
// and ended afterwards; returns the work's exit status, or 2 when the cache
// could not be started, which is then reported as "trellisway-cli COMMAND: ...".
int runWithSavedCache(const char* command, const std::string& folderOption,
    const std::function<int(const GlobalSettings& settings)>& work, int sizeOption = 0);
