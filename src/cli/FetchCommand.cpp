// trellisway-cli fetch: one HTTP exchange through the same fetch agent the
// crawl uses. The body goes to standard output, a failure's message to
// standard error; the exit status is 0 only when the exchange succeeded.
#include "CliCommand.h"

#include "platform/Socket.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "retrieval/ResponseHelpers.h"
#include "url/URL.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char usage[] = "Usage: trellisway-cli fetch [OPTIONS] URL\n"
                     "\n"
                     "Retrieves one page and prints its body (text up to the first zero byte).\n"
                     "\n"
                     "Options:\n"
                     "  --proxy HOST:PORT     connect through this HTTP proxy\n"
                     "  --user-agent TEXT     send TEXT as the User-Agent (default Trellisway/2.0)\n"
                     "  --no-user-agent       send no User-Agent header\n"
                     "  --user NAME:PASSWORD  answer a Basic authentication demand with these\n"
                     "  --headers             print the whole response, status line and headers included\n"
                     "  --help                show this help\n";

struct Options {
    std::string url;
    std::string proxy;
    std::string userAgent = "Trellisway/2.0";
    bool sendUserAgent = true;
    std::string user;
    bool headers = false;
};

int usageError(const char* message, const std::string& detail = "")
{
    std::fprintf(stderr, "trellisway-cli fetch: %s%s\n", message, detail.c_str());
    std::fprintf(stderr, "Run 'trellisway-cli fetch --help' for the options.\n");
    return 2;
}

// 0 when the arguments are usable, else the exit status to return.
int parse(const std::vector<std::string>& args, Options& options, bool& help)
{
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            help = true;
            return 0;
        } else if (arg == "--headers") {
            options.headers = true;
        } else if (arg == "--no-user-agent") {
            options.sendUserAgent = false;
        } else if (arg == "--proxy" || arg == "--user-agent" || arg == "--user") {
            if (!hasValue)
                return usageError("missing value for ", arg);
            const std::string& value = args[++i];
            if (arg == "--proxy")
                options.proxy = value;
            else if (arg == "--user-agent")
                options.userAgent = value, options.sendUserAgent = true;
            else
                options.user = value;
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError("unknown option ", arg);
        } else if (options.url.empty()) {
            options.url = arg;
        } else {
            return usageError("more than one address: ", arg);
        }
    }
    if (options.url.empty())
        return usageError("no address given");
    return 0;
}

int applyProxy(const std::string& proxy, HttpSettings& settings)
{
    size_t colon = proxy.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == proxy.size())
        return usageError("--proxy needs HOST:PORT, not ", proxy);
    std::string host = proxy.substr(0, colon);
    std::string portText = proxy.substr(colon + 1);
    if (portText.find_first_not_of("0123456789") != std::string::npos || portText.size() > 5
        || std::stoi(portText) < 1 || std::stoi(portText) > 65535)
        return usageError("bad proxy port: ", portText);
    IPv4Address address = resolveIPv4(host.c_str());
    if (address == 0) {
        std::fprintf(stderr, "trellisway-cli fetch: cannot resolve proxy host %s\n", host.c_str());
        return 1;
    }
    settings.setProxy(address, std::stoi(portText));
    return 0;
}

// The body of a response: what follows the blank line after the headers of an
// HTTP response; the whole text otherwise.
const char* bodyOf(const Str& response)
{
    const char* text = response;
    if (!isHttpResponse(response))
        return text;
    const char* crlf = std::strstr(text, "\r\n\r\n");
    const char* lf = std::strstr(text, "\n\n");
    if (crlf && (!lf || crlf < lf))
        return crlf + 4;
    return lf ? lf + 2 : text + response.len();
}

int runFetch(const std::vector<std::string>& args)
{
    Options options;
    bool help;
    if (int status = parse(args, options, help))
        return status;
    if (help) {
        std::fputs(usage, stdout);
        return 0;
    }

    HttpSettings settings;
    settings.setUserAgent(options.sendUserAgent ? 1 : 0, Str(options.userAgent.c_str()));
    settings.setAuthEnabled(1);
    if (!options.proxy.empty()) {
        if (int status = applyProxy(options.proxy, settings))
            return status;
    }
    std::string user, password;
    if (!options.user.empty()) {
        size_t colon = options.user.find(':');
        if (colon == std::string::npos)
            return usageError("--user needs NAME:PASSWORD");
        user = options.user.substr(0, colon);
        password = options.user.substr(colon + 1);
    }

    URL url;
    url.setURL(Str(options.url.c_str()));
    if (url.getType() != 1)
        return usageError("not an http address: ", options.url);

    FetchAgent agent(&settings);
    agent.fetchNow(url);
    // A Basic authentication demand is answered once with the given user,
    // under the realm the server named.
    if (agent.state.load() == AGENT_FAILED && agent.statusCode == 401 && agent.authRealm.len() > 0
        && !options.user.empty()) {
        Str realm(agent.authRealm);
        settings.storeCredentials(realm, Str(user.c_str()), Str(password.c_str()));
        agent.recycle();
        agent.setRealm(realm);
        agent.fetchNow(url);
    }
    if (agent.state.load() != AGENT_DONE) {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(agent.errorText));
        return 1;
    }
    const char* out = options.headers ? static_cast<const char*>(agent.response) : bodyOf(agent.response);
    std::fwrite(out, 1, std::strlen(out), stdout);
    std::fflush(stdout);
    return 0;
}

const CliCommandRegistration registration(
    { "fetch", "retrieve one page over HTTP and print it", &runFetch });

} // namespace
