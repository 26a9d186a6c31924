#pragma once

#include "core/app/Settings.h"

#include <functional>
#include <string>
#include <vector>

class HttpSettings;
class OptionTable;
class SiteExplorer;
class URL;

// A crawl run for a command (crawl, find): the saved settings with the
// command line's crawl options over them, the checks of the start address
// and settings, the page cache, the session and its loop with the progress
// line and Ctrl-C handling. What the command does with the finished site is
// its own.
class CrawlRun {
public:
    // `command` names the command in messages ("crawl").
    explicit CrawlRun(const char* command);

    // Adds the crawl options, which give the settings of this run, to a
    // command's table.
    void addOptions(OptionTable& table);

    // What runs once the crawl has ended or was stopped, while the pages
    // still exist, with the network settings the crawl used; it returns the
    // command's exit status.
    using Finished = std::function<int(
        SiteExplorer& explorer, const HttpSettings& http, bool interrupted, double seconds)>;
    // Checks the address and settings, starts the cache, crawls and calls
    // `finished`. Returns its status, or 2 (after a message) when the
    // address, settings or cache are unusable.
    int run(const Finished& finished);

    // An argument that no option took: the start address. Empty when it was
    // taken, else what is wrong (a second address).
    std::string takeOperand(const std::string& arg);
    // Reads the command line with the command's table, the operand being
    // the start address: -1 to go on, 0 after printing `usage` for --help,
    // else 2 after a message.
    int readArguments(
        const OptionTable& table, const std::vector<std::string>& args, const std::string& usage);
    // Once all arguments are read: -1 when a start address was given, else 2
    // after a message.
    int requireAddress() const;

    // True once Ctrl-C was pressed during the run; for work the command does
    // after the crawl.
    static bool interrupted();

    // Prints an error message for the command and returns `status`.
    int fail(const std::string& message, int status = 2) const;

    // The page cache folder of --cache-dir; empty when not given.
    const std::string& cacheDir() const { return m_cacheDir; }
    // The bound of --cache-size in megabytes; 0 when not given.
    int cacheSize() const { return m_cacheSize; }

    std::string address;
    GlobalSettings settings;

private:
    int checkStart(URL& start) const;
    bool addSitemapPages(SiteExplorer& explorer, const HttpSettings& http, const URL& start) const;
    std::string takeAgents(const std::string& text);
    void addNetworkOptions(OptionTable& table);
    void addCrawlSwitches(OptionTable& table);

    const char* m_command;
    CacheSetup m_cache;
    int m_timeoutSeconds = 60;
    bool m_haveUser = false;
    std::string m_user;
    std::string m_password;
    bool m_explicitProxy = false;
    std::string m_cacheDir;
    int m_cacheSize = 0;
    std::string m_caFile;
    std::string m_sitemap; // --sitemap: an address or a file; empty when none
};

// "N pages: D done, F failed, in S s (R pages/s)" on stderr, after "Stopped."
// for an interrupted crawl.
void printCrawlSummary(const SiteExplorer& explorer, bool interrupted, double seconds);
// The number of pages the crawl retrieved (those that did not fail).
int retrievedPages(const SiteExplorer& explorer);
// "TLS handshakes: F full, R resumed" on stderr, when the crawl made any.
void printHandshakeSummary(const HttpSettings& http);
// "Connections: N opened for M exchanges" on stderr, when the crawl sent any.
void printConnectionSummary(const HttpSettings& http);
// How many exchanges failed at once because their host had not answered.
void printSilentHostSummary(const HttpSettings& http);
