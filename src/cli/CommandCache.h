#pragma once

#include "shell/Settings.h"

#include <string>

// Starts and configures the page cache for a command from the saved cache
// settings, with the folder of --cache-dir when one was given (a relative one
// is taken from the current folder). Returns an empty text when the cache is
// ready (the caller ends it with CacheEnd), else what is wrong, for the user.
std::string startCommandCache(CacheSetup cache, const std::string& folderOption);

// The same with the saved cache settings; `settings` receives the saved
// Global settings as well.
std::string startSavedCache(const std::string& folderOption, GlobalSettings& settings);
