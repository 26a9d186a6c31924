#pragma once

#include "TempDir.h"

#include <string>
#include <vector>

// The access log of a test's nginx, in a folder of its own: which request
// targets were asked for, in the order nginx answered them.
//
//     AccessLog log;
//     nginx.start(log.directive());
//     ...
//     EXPECT_EQ(log.requests("/robots.txt"), 1);
class AccessLog {
public:
    // The "access_log" directive for nginx's server block.
    std::string directive() const;

    // nginx logs a request just after its answer went out, so a client may
    // be done before the last line is written: the log is read until it
    // stays the same for 50 ms (at most 2 s).
    std::vector<std::string> targets() const;
    // How many requests for exactly this target (path and query) it holds.
    int requests(const std::string& target) const;

private:
    std::vector<std::string> read() const;

    TempDir m_dir { "tw-access-log" };
};
