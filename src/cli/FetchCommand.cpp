// trellisway-cli fetch: one HTTP exchange through the same fetch agent the
// crawl uses, bounded by the same time-out. The body goes to standard output, a failure's message to
// standard error; the exit status is 0 only when the exchange succeeded.
#include "CliCommand.h"
#include "ExchangeOptions.h"
#include "OptionTable.h"
#include "TerminalText.h"

#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "retrieval/ResponseHelpers.h"
#include "url/URL.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kUsageHead = "Usage: trellisway-cli fetch [OPTIONS] URL\n"
                               "\n"
                               "Retrieves one page and prints its body (text up to the first zero byte).\n"
                               "\n";

const char* const kTimeoutHelp = "fail when the page has not arrived after this long, or\n"
                                 "the server sent nothing for this long (default 60,\n"
                                 "0: wait for ever)";

// The body of a response: what follows its head.
const char* bodyOf(const Str& response)
{
    return static_cast<const char*>(response) + responseBodyStart(response);
}

int runFetch(const std::vector<std::string>& args)
{
    ExchangeOptions options;
    HttpSettings settings;
    URL url;
    bool headers = false;
    OptionTable table("fetch");
    table.group("Options:\n", 24);
    options.addTo(table, kTimeoutHelp);
    table.add(CliOption::flag("--headers", "print the whole response, status line and headers included",
        [&headers] { headers = true; }));
    table.add(CliOption::helpLine("show this help"));
    if (int status
        = options.start(table, kUsageHead + table.helpText(), args, 1, "no address given", settings, url);
        status >= 0)
        return status;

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
    const char* out = headers ? static_cast<const char*>(agent.response) : bodyOf(agent.response);
    std::fwrite(out, 1, std::strlen(out), stdout);
    std::fflush(stdout);
    return 0;
}

const CliCommandRegistration registration({ "fetch", "retrieve one page over HTTP and print it", &runFetch });

} // namespace
