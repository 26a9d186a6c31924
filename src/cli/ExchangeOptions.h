#pragma once

#include "url/URL.h"

#include <string>
#include <vector>

class HttpSettings;
class OptionTable;

// The network options of the commands that make one exchange of their own
// (fetch, download): --proxy, --user-agent, --no-user-agent, --user,
// --ca-file and --timeout, read and applied the same way for each.
struct ExchangeOptions {
    std::string proxyHost;
    int proxyPort = 0;
    std::string userAgent = "Trellisway/2.0";
    bool sendUserAgent = true;
    bool haveUser = false;
    std::string user;
    std::string password;
    int timeoutSeconds = 60;
    std::string caFile;
    // How the address is read: fetch asks for what the crawl would (a last
    // segment without a dot names a folder), download for the address as
    // written.
    URL::PathRule pathRule = URL::kDirectoryRule;

    // Adds these options to a command's table; `timeoutHelp` says what
    // --timeout bounds for the command.
    void addTo(OptionTable& table, const char* timeoutHelp);

    // The start of such a command: reads its arguments with its table
    // (--help, these options, the command's own) and `count` operands,
    // `missing` the message when there are fewer, prints `usage` when asked,
    // gives the settings these values and reads the first operand as the
    // address, which must be http or https. -1 to go on, else the exit
    // status; `operands` holds the operands.
    int start(const OptionTable& table, const std::string& usage, const std::vector<std::string>& args,
        size_t count, const char* missing, HttpSettings& settings, URL& url);
    // Prints the message and the hint to the help; the usage error's status.
    static int usageError(const char* command, const std::string& message);

    std::vector<std::string> operands;

    // Gives the settings these values; empty, or the message when they cannot
    // be used.
    std::string apply(HttpSettings& settings) const;
};
