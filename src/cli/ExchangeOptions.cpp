/*
 * Reads the network options shared by fetch and download into an ExchangeOptions record, then
 * turns them into HttpSettings and a checked URL. addTo registers options whose callbacks fill the
 * record's fields. start then runs the option reader, collecting every non-option word into
 * operands, checks the operand count, calls apply and finally parses the first operand as the
 * address. addTo must therefore run on the same table before start. The record must outlive the
 * table, because the callbacks capture this.
 */
#include "ExchangeOptions.h"

#include "NetworkOptions.h"
#include "OptionReader.h"
#include "OptionTable.h"

#include "platform/Socket.h"
#include "retrieval/HttpSettings.h"
#include "url/URL.h"

#include <cstdio>

namespace {

// Accepts only 1 to 5 digits, so std::stoi cannot overflow (at most 99999), and then caps the
// value at 86400. An empty string, a sign or "1.5" is refused at once. "90000" parses but returns
// false.
bool parseSeconds(const std::string& text, int& seconds)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    seconds = std::stoi(text);
    return seconds <= 86400;
}

} // namespace

void ExchangeOptions::addTo(OptionTable& table, const char* timeoutHelp)
{
    table.add(CliOption::value(
        "--proxy", "HOST:PORT", "connect through this HTTP proxy", [this](const std::string& value) {
            return NetworkOptions::parseProxy(value, proxyHost, proxyPort);
        }).missingAsEmpty());
    // The callback turns sending back on. Of --user-agent and --no-user-agent, the one given last
    // therefore decides.
    table.add(CliOption::value("--user-agent", "TEXT", "send TEXT as the User-Agent (default Trellisway/2.0)",
        [this](const std::string& value) {
            userAgent = value;
            sendUserAgent = true;
            return NetworkOptions::checkUserAgent(value);
        }).missingAsEmpty());
    table.add(
        CliOption::flag("--no-user-agent", "send no User-Agent header", [this] { sendUserAgent = false; }));
    table.add(CliOption::value("--user", "NAME:PASSWORD", "answer a Basic authentication demand with these",
        [this](const std::string& value) {
            haveUser = true;
            return NetworkOptions::parseUser(value, user, password);
        }).missingAsEmpty());
    table.add(CliOption::value("--ca-file", "FILE", "for https, also trust the CA certificates in FILE (PEM)",
        [this](const std::string& value) {
            caFile = value;
            return std::string();
        })
                  .ifMissing("--ca-file needs a file")
                  .refuseEmpty());
    // The value lands in timeoutSeconds. apply converts it later.
    table.add(CliOption::value("--timeout", "SECONDS", timeoutHelp, [this](const std::string& value) {
        return parseSeconds(value, timeoutSeconds)
            ? std::string()
            : std::string("--timeout needs a number of seconds (0 to wait for ever)");
    }).missingAsEmpty());
}

// Authentication is always enabled here. Whether credentials are sent is left to each command,
// through haveUser.
std::string ExchangeOptions::apply(HttpSettings& settings) const
{
    settings.setUserAgent(sendUserAgent ? 1 : 0, Str(userAgent.c_str()));
    settings.setAuthEnabled(1);
    // Seconds become milliseconds, for example 60 becomes 60000. A timeout of 0 becomes -1, which
    // is what "wait for ever" maps to.
    settings.setStallTimeout(timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1);
    // A CA file problem is returned before the proxy is looked at.
    if (!caFile.empty()) {
        if (std::string problem = settings.setCaFile(caFile); !problem.empty())
            return problem;
    }
    if (proxyHost.empty())
        return {};
    // The proxy host is resolved once, here, to an IPv4 address. A result of 0 is treated as
    // "could not resolve".
    IPv4Address address = resolveIPv4(proxyHost.c_str());
    if (address == 0)
        return "cannot resolve the proxy host '" + proxyHost + "'";
    settings.setProxy(address, proxyPort);
    return {};
}

// Always returns 2, the status that the usage texts give for unusable arguments.
int ExchangeOptions::usageError(const char* command, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli %s: %s\n", command, message.c_str());
    std::fprintf(stderr, "Run 'trellisway-cli %s --help' for the options.\n", command);
    return 2;
}

int ExchangeOptions::start(const OptionTable& table, const std::string& usage,
    const std::vector<std::string>& args, size_t count, const char* missing, HttpSettings& settings, URL& url)
{
    const char* command = table.command().c_str();
    // Every non-option word is accepted here. Too many or too few operands are judged only after
    // the whole command line has been read.
    const OptionReader::Result read = OptionReader::read(table, args, [this](const std::string& word) {
        operands.push_back(word);
        return std::string();
    });
    // The message of an unknown option already points to the help; the
    // others get the hint.
    if (read.outcome == OptionReader::Outcome::Unusable && !read.unknownOption)
        return usageError(command, read.problem);
    // A non-negative value from OptionReader::answer, such as after printing the usage, ends the
    // command with that status.
    if (int status = OptionReader::answer(read, table, usage); status >= 0)
        return status;
    if (operands.size() < count)
        return usageError(command, missing);
    // Only the first surplus word is named. For example, with count 2 and three operands, the
    // message quotes operands[2].
    if (operands.size() > count)
        return usageError(command, "one argument too many: " + operands[count]);
    // apply runs before the address is parsed, so a bad CA file or an unresolvable proxy is
    // reported even when the address is also unusable.
    if (std::string problem = apply(settings); !problem.empty())
        return usageError(command, problem);
    // operands[0] exists here because the count checks above passed and every command asks for at
    // least one operand.
    url.setURL(Str(operands[0].c_str()), pathRule);
    if (!url.isWeb())
        return usageError(command, "not an http or https address: " + operands[0]);
    return -1;
}
