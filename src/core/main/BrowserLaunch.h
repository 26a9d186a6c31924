#pragma once

#include "foundation/Str.h"

#include <functional>
#include <string>

class WebPage;

// How an address is opened in the web browser: by the desktop's handler for
// it, or by the custom browser program of the settings, started with the
// address as its one argument (never through a shell).
struct BrowserCommand {
    bool custom = false;
    std::string program; // the custom browser, when `custom`
    std::string address;
};

namespace BrowserLaunch {

// The rating gate the window installs (RatingGate::mayOpen); it may ask
// for the supervisor password. None installed: every page may be opened.
using RatingCheck = std::function<bool(const WebPage* page)>;
void setRatingCheck(RatingCheck check);

// Whether the page may be opened in the browser or saved: asks the
// installed rating gate; no page is always allowed. Callers that save a
// link's target ask this before saving.
bool ratingAllows(const WebPage* page);

// The command that opens `address` (with `page`, possibly null, for the
// rating check), using `customBrowser` unless it is empty. False when nothing
// is to be started: an empty address or a page the ratings refuse.
bool plan(const Str& address, const WebPage* page, const Str& customBrowser, BrowserCommand& out);

// Which browser could not be started, and where to choose another.
std::string problem(const BrowserCommand& command);

// What the user is told when the command's browser could not be started.
std::string failureMessage(const BrowserCommand& command);

} // namespace BrowserLaunch
