/*
 * Decides whether and how to open an address: plan fills out with the address and, when one is
 * set, the custom browser program.
 */
#include "shell/BrowserLaunch.h"

namespace BrowserLaunch {

bool ratingAllows(const WebPage* /*page*/)
{
    return true;
}

bool plan(const Str& address, const WebPage* page, const Str& customBrowser, BrowserCommand& out)
{
    if (address.len() == 0 || !ratingAllows(page))
        return false;
    out.custom = customBrowser.len() > 0;
    out.program = out.custom ? static_cast<const char*>(customBrowser) : "";
    out.address = static_cast<const char*>(address);
    return true;
}

} // namespace BrowserLaunch
