/*
 * Keeps the Open Location history by wrapping Settings' history functions around one Registry.
 * accept cuts the text to length, drops any entry equal to it ignoring case, then has
 * Settings::rememberAddress place it and saveHistory store the list.
 */
#include "core/main/OpenLocationHistory.h"

#include "core/app/Settings.h"

#include <vector>

OpenLocationHistory::OpenLocationHistory(Registry& store)
    : m_store(store)
{
}

std::vector<Str> OpenLocationHistory::entries() const
{
    return Settings::loadHistory(m_store);
}

Str OpenLocationHistory::accept(const std::string& text)
{
    // substr cuts at 127 bytes; shorter text passes whole.
    Str address(text.substr(0, kMaxAddress).c_str());
    if (address.len() == 0)
        return address;
    std::vector<Str> history = entries();
    // The same address typed in other letter case moves to the top too.
    std::erase_if(history, [&](const Str& entry) { return entry.icmp(address) == 0; });
    Settings::rememberAddress(history, address);
    Settings::saveHistory(m_store, history);
    return address;
}
