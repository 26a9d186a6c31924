#pragma once

#include "platform/Socket.h"

#include <arpa/inet.h>
#include <string>

// Whether this machine has an IPv6 loopback ([::1]) that a test server can
// listen on; tests that need one skip with kNoLoopback6 when it is missing.
inline bool hasLoopback6()
{
    Socket probe;
    return probe.listen(SocketAddress::fromNumeric("::1", 0));
}

inline const char* const kNoLoopback6 = "this machine has no IPv6 loopback address ([::1])";
