#pragma once

#include "core/options/OptionsForm.h"

#include <string>
#include <vector>

class Application;

namespace Options {

// Makes sure `folder` exists and takes files: creates it when missing and
// writes and removes a probe file. An empty text, or why it cannot be used.
std::string prepareCacheFolder(const std::string& folder);

// OK or Apply on the Options sheet: checks every page in `shown`, stores them
// in page order, writes the settings and then hands the new values to the
// running parts (agents, crawl limits, tree, page cache). On any problem
// nothing changes and the problem names the page to show. `effects` tells
// the caller what else to refresh (the fonts of the views).
Problem applyOptions(
    Application& app, const OptionsForm& form, const std::vector<bool>& shown, OptionsEffects& effects);

} // namespace Options
