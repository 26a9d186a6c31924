/*
 * Turns a page's state into status texts; for a failed page, the reason is the page's text without
 * its "Error - " prefix.
 */
#include "shell/PageState.h"

#include "site/WebPage.h"

namespace {

constexpr const char kErrorPrefix[] = "Error - ";

} // namespace

bool PageState::failed(const WebPage* page)
{
    return page && page->state == WebPage::kError;
}

std::string PageState::reason(const WebPage& page)
{
    if (!failed(&page))
        return std::string();
    std::string text(static_cast<const char*>(page.text), static_cast<size_t>(page.text.len()));
    if (text.rfind(kErrorPrefix, 0) == 0)
        text.erase(0, sizeof kErrorPrefix - 1);
    return text.empty() ? "No reason was given" : text;
}

std::string PageState::describe(const WebPage& page)
{
    switch (page.state) {
    case WebPage::kWaiting:
        return "Waiting";
    case WebPage::kFetching:
        return "Being fetched";
    case WebPage::kParsing:
    // Parsing and parsed both read as "Being read"; every state not listed reads "Done".
    case WebPage::kParsed:
        return "Being read";
    case WebPage::kError:
        return "Failed: " + reason(page);
    default:
        return "Done";
    }
}
