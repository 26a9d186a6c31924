/*
 * Turns a page's state into short texts for the views. describe names the state and, for a failed
 * page, adds reason. reason takes the page's own text, strips the engine's "Error - " prefix and
 * rewrites an HTTP status line into words followed by the code.
 */
#include "core/tree/PageState.h"

#include "site/WebPage.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char kErrorPrefix[] = "Error - ";

// "HTTP/1.1 404 Not Found" as "Not Found (404)"; any other text as it is.
std::string fromStatusLine(const std::string& text)
{
    if (text.rfind("HTTP/", 0) != 0)
        return text;
    const size_t code = text.find(' ');
    if (code == std::string::npos || text.size() < code + 4)
        return text;
    const std::string number = text.substr(code + 1, 3);
    if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return text;
    // The check above ensures a space and three more characters exist; "HTTP/1.1 404 Not Found"
    // has its space at 8, words starting at 13, and gives "Not Found (404)", while "HTTP/1.1 200"
    // gives "Status 200".
    const size_t words = text.find_first_not_of(' ', code + 4);
    return words == std::string::npos ? "Status " + number : text.substr(words) + " (" + number + ")";
}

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
    // The prefix is stripped only at the start of the text; sizeof counts the terminating null,
    // hence minus one.
    if (text.rfind(kErrorPrefix, 0) == 0)
        text.erase(0, sizeof kErrorPrefix - 1);
    if (text.empty())
        return "No reason was given";
    return fromStatusLine(text);
}

std::string PageState::describe(const WebPage& page)
{
    switch (page.state) {
    case WebPage::kWaiting:
        return "Waiting";
    case WebPage::kFetching:
        return "Being fetched";
    case WebPage::kParsing:
    case WebPage::kParsed:
        return "Being read";
    case WebPage::kError:
        return "Failed: " + reason(page);
    // Any state not listed above, kDone included, reads as "Done".
    default:
        return "Done";
    }
}
