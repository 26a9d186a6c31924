// trellisway-cli fetch: one HTTP exchange through the same fetch agent the
// crawl uses, bounded by the same time-out. The body goes to standard output, a failure's message to
// standard error; the exit status is 0 only when the exchange succeeded.
#include "CliCommand.h"
#include "NetworkOptions.h"
#include "TerminalText.h"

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
                     "  --ca-file FILE        for https, also trust the CA certificates in FILE (PEM)\n"
                     "  --timeout SECONDS     fail when the page has not arrived after this long, or\n"
                     "                        the server sent nothing for this long (default 60,\n"
                     "                        0: wait for ever)\n"
                     "  --headers             print the whole response, status line and headers included\n"
                     "  --help                show this help\n";

struct Options {
    std::string url;
    std::string proxyHost;
    int proxyPort = 0;
    std::string userAgent = "Trellisway/2.0";
    bool sendUserAgent = true;
    bool haveUser = false;
    std::string user;
    std::string password;
    int timeoutSeconds = 60;
    bool headers = false;
    std::string caFile;
};

int usageError(const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli fetch: %s\n", message.c_str());
    std::fprintf(stderr, "Run 'trellisway-cli fetch --help' for the options.\n");
    return 2;
}

bool parseSeconds(const std::string& text, int& seconds)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    seconds = std::stoi(text);
    return seconds <= 86400;
}

// Reads one option that takes a value. Empty when it is usable, else the
// message.
std::string parseValue(const std::string& option, const std::string& value, Options& options)
{
    if (option == "--proxy")
        return NetworkOptions::parseProxy(value, options.proxyHost, options.proxyPort);
    if (option == "--user-agent") {
        options.userAgent = value;
        options.sendUserAgent = true;
        return NetworkOptions::checkUserAgent(value);
    }
    if (option == "--user") {
        options.haveUser = true;
        return NetworkOptions::parseUser(value, options.user, options.password);
    }
    if (option == "--ca-file") {
        options.caFile = value;
        return value.empty() ? "--ca-file needs a file" : std::string();
    }
    if (!parseSeconds(value, options.timeoutSeconds))
        return "--timeout needs a number of seconds (0 to wait for ever)";
    return {};
}

// 0 when the arguments are usable, else the exit status to return.
int parse(const std::vector<std::string>& args, Options& options, bool& help)
{
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return 0;
        } else if (arg == "--headers") {
            options.headers = true;
        } else if (arg == "--no-user-agent") {
            options.sendUserAgent = false;
        } else if (arg == "--proxy" || arg == "--user-agent" || arg == "--user" || arg == "--timeout"
            || arg == "--ca-file") {
            std::string value = i + 1 < args.size() ? args[++i] : std::string();
            if (std::string problem = parseValue(arg, value, options); !problem.empty())
                return usageError(problem);
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else if (options.url.empty()) {
            options.url = arg;
        } else {
            return usageError("more than one address: " + arg);
        }
    }
    if (options.url.empty())
        return usageError("no address given");
    return 0;
}

// The HTTP settings of this run. 0, or the exit status when they cannot be
// used.
int applySettings(const Options& options, HttpSettings& settings)
{
    settings.setUserAgent(options.sendUserAgent ? 1 : 0, Str(options.userAgent.c_str()));
    settings.setAuthEnabled(1);
    settings.setStallTimeout(options.timeoutSeconds > 0 ? options.timeoutSeconds * 1000 : -1);
    if (!options.caFile.empty()) {
        if (std::string problem = settings.setCaFile(options.caFile); !problem.empty())
            return usageError(problem);
    }
    if (options.proxyHost.empty())
        return 0;
    IPv4Address address = resolveIPv4(options.proxyHost.c_str());
    if (address == 0)
        return usageError("cannot resolve the proxy host '" + options.proxyHost + "'");
    settings.setProxy(address, options.proxyPort);
    return 0;
}

// The body of a response: what follows its head.
const char* bodyOf(const Str& response)
{
    return static_cast<const char*>(response) + responseBodyStart(response);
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
    if (int status = applySettings(options, settings))
        return status;

    URL url;
    url.setURL(Str(options.url.c_str()));
    if (!url.isWeb())
        return usageError("not an http or https address: " + options.url);

    FetchAgent agent(&settings);
    agent.fetchNow(url);
    // A Basic authentication demand is answered once with the given user,
    // under the realm the server named.
    if (agent.state.load() == AGENT_FAILED && agent.statusCode == 401 && agent.authRealm.len() > 0
        && options.haveUser) {
        Str realm(agent.authRealm);
        settings.storeCredentials(realm, Str(options.user.c_str()), Str(options.password.c_str()));
        agent.recycle();
        agent.setRealm(realm);
        agent.fetchNow(url);
    }
    if (agent.state.load() != AGENT_DONE) {
        // The error text may quote the server's status line.
        std::fprintf(stderr, "%s\n", TerminalText::clean(agent.errorText).c_str());
        return 1;
    }
    const char* out = options.headers ? static_cast<const char*>(agent.response) : bodyOf(agent.response);
    std::fwrite(out, 1, std::strlen(out), stdout);
    std::fflush(stdout);
    return 0;
}

const CliCommandRegistration registration({ "fetch", "retrieve one page over HTTP and print it", &runFetch });

} // namespace
