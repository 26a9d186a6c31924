/*
 * Checks the network option values that crawl and fetch share. Each parser returns an empty string
 * when the value is usable, or else the message to show. The host, the user and the password are
 * assigned only when the value passes.
 */
#include "NetworkOptions.h"

namespace {

bool hasControlByte(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::string controlByteMessage(const char* option)
{
    return std::string(option) + " must not hold control characters (such as a line break or a tab)";
}

// At most five digits keeps std::stoi within int range. The range test then rejects 0 and 65536 to
// 99999, so "99999" fails here.
bool parsePort(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

} // namespace

namespace NetworkOptions {

std::string parseProxy(const std::string& text, std::string& host, int& port)
{
    if (hasControlByte(text))
        return controlByteMessage("--proxy");
    // The last colon splits host from port, so "a:b:3128" gives host "a:b". A colon at position 0
    // would leave an empty host and is refused.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || !parsePort(text.substr(colon + 1), port))
        return "--proxy needs HOST:PORT, e.g. proxy.example:3128";
    host = text.substr(0, colon);
    return {};
}

std::string checkUserAgent(const std::string& text)
{
    if (text.empty())
        return "--user-agent needs a text";
    return hasControlByte(text) ? controlByteMessage("--user-agent") : std::string();
}

std::string parseUser(const std::string& text, std::string& user, std::string& password)
{
    if (hasControlByte(text))
        return controlByteMessage("--user");
    // The first colon splits the value, so the name cannot hold a colon but the password can.
    // "alice:" is accepted and gives an empty password.
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return "--user needs NAME:PASSWORD";
    user = text.substr(0, colon);
    password = text.substr(colon + 1);
    return {};
}

} // namespace NetworkOptions
