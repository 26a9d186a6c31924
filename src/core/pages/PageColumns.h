#pragma once

#include <string>
#include <string_view>
#include <vector>

// The columns of the Pages view, which of them are shown and in which order;
// kept in the settings as a comma list of their keys ("address,status,...").
enum class PageColumn { Address, Status, Type, Size, Time, Depth, LinksIn, LinksOut, Title, RedirectTarget };

class PageColumns {
public:
    static const std::vector<PageColumn>& all();
    static std::string_view key(PageColumn column);
    static std::string_view caption(PageColumn column);
    // Numbers sort by value and align right.
    static bool isNumber(PageColumn column);

    // The shown columns from their stored text: unknown keys and repeats are
    // left out, the address is always there (first when it was not listed),
    // and an empty result means every column in the default order.
    static std::vector<PageColumn> fromText(std::string_view text);
    static std::string toText(const std::vector<PageColumn>& columns);
};
