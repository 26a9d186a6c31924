/*
 * Resolves a host string to at most maxAddresses socket addresses. Numeric forms are converted
 * directly, and names go to a test-installed Function or to getaddrinfo. The installed Function is
 * a global guarded by a mutex; resolve copies it out before calling it, so the lock is never held
 * during a lookup.
 */
#include "platform/NameResolver.h"

#include <algorithm>
#include <mutex>
#include <netdb.h>
#include <utility>

namespace NameResolver {

namespace {

    std::mutex g_mutex;
    Function g_installed; // guarded by g_mutex

    Function current()
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        return g_installed;
    }

} // namespace

std::vector<SocketAddress> systemResolve(const std::string& host, uint16_t port, bool numericOnly)
{
    std::vector<SocketAddress> addresses;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // SOCK_STREAM keeps getaddrinfo from listing each address once per socket type. The port is
    // added afterwards with withPort, since no service is passed.
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (addrinfo* entry = found; entry && addresses.size() < maxAddresses; entry = entry->ai_next) {
        SocketAddress address = SocketAddress::fromSystem(entry->ai_addr, entry->ai_addrlen).withPort(port);
        if (address.valid() && std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

std::vector<SocketAddress> resolve(const char* host, uint16_t port)
{
    std::string name(host ? host : "");
    // Brackets are stripped only when both are present: "[::1]" becomes "::1", and "[]" becomes
    // empty and gives no addresses.
    const bool literal = name.size() >= 2 && name.front() == '[' && name.back() == ']';
    if (literal)
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        return {};
    // A numeric address needs no name service, and a literal may be nothing
    // else.
    const SocketAddress numeric = SocketAddress::fromNumeric(name.c_str(), port);
    if (literal)
        return numeric.family() == AF_INET6 ? std::vector<SocketAddress> { numeric }
                                            : std::vector<SocketAddress>();
    if (numeric.valid())
        return { numeric };
    Function installed = current();
    std::vector<SocketAddress> addresses = installed ? installed(name, port) : systemResolve(name, port);
    // The cap also applies to whatever an installed function returns.
    if (addresses.size() > maxAddresses)
        addresses.resize(maxAddresses);
    return addresses;
}

Function install(Function resolver)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Hands back the previous resolver so a test can restore it afterwards.
    return std::exchange(g_installed, std::move(resolver));
}

} // namespace NameResolver
