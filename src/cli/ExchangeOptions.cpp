#include "ExchangeOptions.h"

#include "NetworkOptions.h"

#include "platform/Socket.h"
#include "retrieval/HttpSettings.h"
#include "url/URL.h"

#include <cstdio>

namespace {

bool parseSeconds(const std::string& text, int& seconds)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    seconds = std::stoi(text);
    return seconds <= 86400;
}

} // namespace

const char ExchangeOptions::helpLines[]
    = "  --proxy HOST:PORT     connect through this HTTP proxy\n"
      "  --user-agent TEXT     send TEXT as the User-Agent (default Trellisway/2.0)\n"
      "  --no-user-agent       send no User-Agent header\n"
      "  --user NAME:PASSWORD  answer a Basic authentication demand with these\n"
      "  --ca-file FILE        for https, also trust the CA certificates in FILE (PEM)\n";

bool ExchangeOptions::take(const std::vector<std::string>& args, size_t& i, std::string& problem)
{
    const std::string& option = args[i];
    if (option == "--no-user-agent") {
        sendUserAgent = false;
        return true;
    }
    if (option != "--proxy" && option != "--user-agent" && option != "--user" && option != "--timeout"
        && option != "--ca-file")
        return false;
    const std::string value = i + 1 < args.size() ? args[++i] : std::string();
    if (option == "--proxy") {
        problem = NetworkOptions::parseProxy(value, proxyHost, proxyPort);
    } else if (option == "--user-agent") {
        userAgent = value;
        sendUserAgent = true;
        problem = NetworkOptions::checkUserAgent(value);
    } else if (option == "--user") {
        haveUser = true;
        problem = NetworkOptions::parseUser(value, user, password);
    } else if (option == "--ca-file") {
        caFile = value;
        problem = value.empty() ? "--ca-file needs a file" : std::string();
    } else if (!parseSeconds(value, timeoutSeconds)) {
        problem = "--timeout needs a number of seconds (0 to wait for ever)";
    }
    return true;
}

std::string ExchangeOptions::apply(HttpSettings& settings) const
{
    settings.setUserAgent(sendUserAgent ? 1 : 0, Str(userAgent.c_str()));
    settings.setAuthEnabled(1);
    settings.setStallTimeout(timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1);
    if (!caFile.empty()) {
        if (std::string problem = settings.setCaFile(caFile); !problem.empty())
            return problem;
    }
    if (proxyHost.empty())
        return {};
    IPv4Address address = resolveIPv4(proxyHost.c_str());
    if (address == 0)
        return "cannot resolve the proxy host '" + proxyHost + "'";
    settings.setProxy(address, proxyPort);
    return {};
}

int ExchangeOptions::usageError(const char* command, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli %s: %s\n", command, message.c_str());
    std::fprintf(stderr, "Run 'trellisway-cli %s --help' for the options.\n", command);
    return 2;
}

int ExchangeOptions::start(const char* command, const std::string& usage,
    const std::vector<std::string>& args, const Flag& flag, size_t count, const char* missing,
    HttpSettings& settings, URL& url)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string problem;
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage.c_str(), stdout);
            return 0;
        } else if (take(args, i, problem)) {
            if (!problem.empty())
                return usageError(command, problem);
        } else if (flag(arg)) {
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError(command, "unknown option " + arg);
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() < count)
        return usageError(command, missing);
    if (operands.size() > count)
        return usageError(command, "one argument too many: " + operands[count]);
    if (std::string problem = apply(settings); !problem.empty())
        return usageError(command, problem);
    url.setURL(Str(operands[0].c_str()), pathRule);
    if (!url.isWeb())
        return usageError(command, "not an http or https address: " + operands[0]);
    return -1;
}
