/*
 * Decides whether and how an address is opened in a browser. A single process-wide rating check,
 * set by setRatingCheck(), gates plan(), which fills a BrowserCommand. problem() and
 * failureMessage() word the error when the browser cannot be started.
 */
#include "core/main/BrowserLaunch.h"

namespace BrowserLaunch {

namespace {

    RatingCheck& installedCheck()
    {
        // A function-local static, so the check exists at its first use whatever the order of
        // static initialization.
        static RatingCheck check;
        return check;
    }

} // namespace

void setRatingCheck(RatingCheck check)
{
    installedCheck() = std::move(check);
}

bool ratingAllows(const WebPage* page)
{
    return !page || !installedCheck() || installedCheck()(page);
}

bool plan(const Str& address, const WebPage* page, const Str& customBrowser, BrowserCommand& out)
{
    if (address.len() == 0 || !ratingAllows(page))
        return false;
    out.custom = customBrowser.len() > 0;
    // With no custom browser the program stays empty, and the desktop's handler is what opens the
    // address.
    out.program = out.custom ? static_cast<const char*>(customBrowser) : "";
    out.address = static_cast<const char*>(address);
    return true;
}

std::string problem(const BrowserCommand& command)
{
    const std::string how = command.custom ? "the web browser set for Trellisway (" + command.program + ")"
                                           : "the desktop's web browser";
    return how + " could not be started. Choose another on the Browser page of View > Options.";
}

std::string failureMessage(const BrowserCommand& command)
{
    return "Could not open " + command.address + ": " + problem(command);
}

} // namespace BrowserLaunch
