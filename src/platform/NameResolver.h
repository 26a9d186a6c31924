#pragma once

#include "platform/SocketAddress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Turns the host of an address into the socket addresses a connection tries,
// in the order to try them. The system's resolver (getaddrinfo, IPv6 and
// IPv4) is used unless a test installs a function of its own, so a test can
// make a name stand for any list of loopback addresses.
//
// Name resolution cannot be interrupted; it is kept out of the cancellable
// socket calls.
namespace NameResolver {

// Gets the bare host (no brackets) and the port; gives the addresses.
using Function = std::function<std::vector<SocketAddress>(const std::string& host, uint16_t port)>;

// More addresses than this are dropped: each costs a connection attempt.
constexpr size_t maxAddresses = 16;

// The addresses of `host` as an address writes it: a name, a dotted IPv4
// address or an IPv6 literal in brackets. A numeric address is converted as
// it is (only an IPv6 one is taken from inside brackets); a name goes to the
// installed function or the system. Empty when the host is empty or cannot
// be resolved.
std::vector<SocketAddress> resolve(const char* host, uint16_t port);

// getaddrinfo with AF_UNSPEC, in the order it gives, duplicates dropped.
// `numericOnly` refuses to ask the name service.
std::vector<SocketAddress> systemResolve(const std::string& host, uint16_t port, bool numericOnly = false);

// Replaces the resolver that resolve() uses and gives back the one it
// replaced; an empty function means the system's.
Function install(Function resolver);

} // namespace NameResolver
