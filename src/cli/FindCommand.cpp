// trellisway-cli find: searches a freshly crawled site or an opened site map
// with the window's search, prints the results and can write the report.
#include "CliCommand.h"
#include "CommandCache.h"
#include "CrawlRun.h"
#include "OpenedMap.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "cache/Cache.h"
#include "find/FindCriteria.h"
#include "find/FindResultList.h"
#include "find/SiteSearch.h"
#include "foundation/ObjList.h"
#include "ratings/RatingsSnapshot.h"
#include "site/FileTypeTable.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Joined with the table's help text and kUsageTail. The table includes the crawl options added by
// parse.
const char* const kUsageHead
    = "Usage: trellisway-cli find [OPTIONS] URL\n"
      "       trellisway-cli find [OPTIONS] --map FILE.web\n"
      "\n"
      "Searches the site behind URL, crawled first with the crawl's options, or the\n"
      "site map FILE.web, as the Find window does, and prints one line per result:\n"
      "name, type, URL, and the page a link was found on, separated by tabs.\n"
      "The criteria come from --criteria, with the options below over them; without\n"
      "either, every page is a result.\n"
      "\n";
const char* const kUsageTail
    = "\n"
      "Pages whose body cannot be read (not in the page cache, and the server cannot\n"
      "be reached or answers with an error) are searched without it; how many and\n"
      "why is told on stderr and in the report.\n"
      "\n"
      "Exit status: 0 when the search ran (with or without results), 1 when the map,\n"
      "the criteria file or the report could not be read or written, or when no\n"
      "page body that --in body asked for could be read, 2 for unusable arguments\n"
      "or settings.\n";

// A sortColumn of -1 keeps the results in the order found. Empty strings mean the option was not
// given.
struct Options {
    std::string map;
    std::string criteriaFile;
    std::string saveCriteria;
    std::string report;
    int sortColumn = -1;
};

// The column named by --sort, or -1.
int columnNamed(const std::string& name)
{
    // The returned index is what FindResultList::arrangeBy receives. An unknown name gives -1.
    const char* names[] = { "name", "type", "url" };
    for (int i = 0; i < 3; ++i) {
        if (name == names[i])
            return i;
    }
    return -1;
}

// The operator of "OP:N": its index, or -1.
int operatorIndex(const std::string& text)
{
    // Each symbol shares its index with its word, so ">=" and "ge" both give 4. That index is
    // passed on as the operator to setSize and setLinks.
    const char* symbols[] = { "=", "<", "<=", ">", ">=", "<>" };
    const char* words[] = { "eq", "lt", "le", "gt", "ge", "ne" };
    for (int i = 0; i < 6; ++i) {
        if (text == symbols[i] || text == words[i])
            return i;
    }
    return -1;
}

// "OP:N" into (value, operator); false when it is not one.
bool parseComparison(const std::string& text, int& value, int& op)
{
    // Splits at the first colon. For example, "ge:10" gives op 4 and value 10. "10" with no colon,
    // or "x:10", fails.
    size_t colon = text.find(':');
    if (colon == std::string::npos || (op = operatorIndex(text.substr(0, colon))) < 0)
        return false;
    std::string number = text.substr(colon + 1);
    char* end = nullptr;
    long long n = std::strtoll(number.c_str(), &end, 10);
    // An empty number, trailing characters, a negative value or one above INT_MAX is refused, so
    // the cast below cannot overflow.
    if (number.empty() || *end != '\0' || n < 0 || n > 2147483647)
        return false;
    value = static_cast<int>(n);
    return true;
}

// The type list entry named `name` (any case): a fixed entry, else a file
// type's name; false when the name is neither.
bool setType(FindCriteria& criteria, const std::string& name)
{
    // The fixed entries come first, below kFirstFileType. A fixed entry clears the type text.
    for (int i = 0; i < FindCriteria::kFirstFileType; ++i) {
        if (strcasecmp(name.c_str(), FindCriteria::typeListText(i)) == 0) {
            criteria.setTypeIndex(i);
            criteria.setTypeText("");
            return true;
        }
    }
    ObjList<Str> names;
    FileTypeTable::current().listTypeNames(names);
    for (int i = 0; i < names.len(); ++i) {
        if (strcasecmp(name.c_str(), *names.get(i)) == 0) {
            // A file type's index is offset past the fixed entries, and its name is kept as the
            // type text.
            criteria.setTypeIndex(FindCriteria::kFirstFileType + i);
            criteria.setTypeText(*names.get(i));
            return true;
        }
    }
    return false;
}

// All or nothing: each place named sets its flag and every other place is cleared. For example,
// "url,body" gives url 1, title 0, body 1. An empty list or a trailing comma produces an empty
// place and is refused, leaving the criteria unchanged.
bool setPlaces(FindCriteria& criteria, const std::string& list)
{
    int url = 0;
    int title = 0;
    int body = 0;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string place
            = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (place == "url")
            url = 1;
        else if (place == "title")
            title = 1;
        else if (place == "body")
            body = 1;
        else
            return false;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    criteria.inUrl = url;
    criteria.inTitle = title;
    criteria.inBody = body;
    return true;
}

// The criteria options are applied after --criteria is loaded, in the
// order given: each is a change to the loaded record.
struct CriteriaChange {
    std::string option;
    std::string value;
};

// Applies one change; an empty text when it applied, else the problem.
std::string applyChange(FindCriteria& c, const CriteriaChange& change)
{
    const std::string& option = change.option;
    const std::string& value = change.value;
    int number = 0;
    int op = 0;
    if (option == "--text")
        c.text = value.c_str();
    else if (option == "--in" && !setPlaces(c, value))
        return "--in takes a comma list of url, title and body";
    else if (option == "--whole-word")
        c.wholeWord = 1;
    else if (option == "--match-case")
        c.matchCase = 1;
    else if (option == "--all-words")
        c.allWords = 1;
    else if (option == "--no-duplicates")
        c.noDuplicates = 1;
    else if (option == "--reference")
        c.setReferenceUrl(value.c_str());
    else if (option == "--type" && !setType(c, value))
        return "unknown type " + TerminalText::quoted(value.c_str()) + "; see 'trellisway-cli find --help'";
    else if ((option == "--size" || option == "--links") && !parseComparison(value, number, op))
        return option + " needs OP:N with OP one of = < <= > >= <> (or eq lt le gt ge ne), e.g. ge:10";
    else if (option == "--size")
        c.setSize(number, op);
    else if (option == "--links")
        c.setLinks(number, op);
    else if (option == "--max" && !parseComparison("=:" + value, number, op))
        return "--max needs a number of results";
    else if (option == "--max")
        c.setMaxResults(number);
    return "";
}

// Writes one line per result with four tab-separated fields: name, type, URL and the page the link
// was found on. Each field goes through TerminalText::print.
void printResults(const FindResultList& list)
{
    for (int i = 0; i < list.count(); ++i) {
        const WebLink& row = list.row(i);
        Str type;
        Str address;
        FindResultList::columnText(row, FindResultList::kType, type);
        FindResultList::columnText(row, FindResultList::kUrl, address);
        for (const char* field : { static_cast<const char*>(row.name), static_cast<const char*>(type),
                 static_cast<const char*>(address) }) {
            TerminalText::print(stdout, field);
            std::fputc('\t', stdout);
        }
        TerminalText::print(stdout, row.foundOn().c_str());
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

// Holds one run of the command. parse must come first, then prepareCriteria, then either searchMap
// or crawl.run calling searchSite.
class FindRun {
public:
    CrawlRun crawl { "find" };
    Options options;
    FindCriteria criteria;
    // Collected in command-line order and replayed over the loaded criteria, so a later option
    // overrides an earlier one.
    std::vector<CriteriaChange> changes;

    int parse(const std::vector<std::string>& args);
    void addCriteriaOptions(OptionTable& table);
    void addOutputOptions(OptionTable& table);
    int checkOutputs();
    int prepareCriteria();
    int searchSite(SiteExplorer& explorer, const HttpSettings* http);
    int searchMap();
};

// Stores a file name; an empty one is refused.
CliOption fileOption(const char* name, const char* valueName, const char* help, std::string& target)
{
    return CliOption::value(name, valueName, help,
        [&target](const std::string& value) {
            target = value;
            return std::string();
        })
        .ifMissing(std::string(name) + " needs a file")
        .refuseEmpty();
}

void FindRun::addCriteriaOptions(OptionTable& table)
{
    // Each criteria option only records its name and value. Validation waits until
    // prepareCriteria, after --criteria has been loaded.
    const auto change = [this](const char* name, const char* valueName, const char* help) {
        return CliOption::value(name, valueName, help, [this, name](const std::string& value) {
            changes.push_back({ name, value });
            return std::string();
        });
    };
    const auto flag = [this](const char* name, const char* help) {
        return CliOption::flag(name, help, [this, name] { changes.push_back({ name, "" }); });
    };
    table.group("Criteria:\n", 23);
    table.add({
        fileOption(
            "--criteria", "FILE.ifc", "start from the criteria saved in this file", options.criteriaFile),
        change("--text", "TEXT", "words to look for (a phrase in double quotes is one word)"),
        change("--in", "WHERE",
            "where to look: a comma list of url, title, body\n"
            "(default title)"),
        flag("--whole-word", "a word matches only as a whole word"),
        flag("--match-case", "a word matches only with the same case"),
        flag("--all-words", "every word must be found (default: any word)"),
        change("--type", "NAME",
            "what to find: \"All pages\", \"Invalid pages\", \"All links\",\n"
            "\"FTP links\", \"HTTP links\", \"Images\", \"ImageMap links\",\n"
            "\"News links\", \"Mail links\", \"Gopher links\", \"Frames\",\n"
            "\"Java Applets\", \"ActiveX controls\" or a file type's name"),
        change("--size", "OP:KB",
            "page size in KB compared with OP: = < <= > >= <>\n"
            "(or eq lt le gt ge ne), e.g. --size ge:10"),
        change("--links", "OP:N", "number of anchor links on the page, e.g. --links gt:20"),
        change("--reference", "URL", "pages with a link to exactly this URL"),
        change("--max", "N", "stop after N results"),
        flag("--no-duplicates", "skip a result with the URL and name of an earlier one"),
        fileOption("--save-criteria", "FILE.ifc", "save the criteria to this file", options.saveCriteria),
    });
}

void FindRun::addOutputOptions(OptionTable& table)
{
    table.group("\nOutput (results come in the order found, which follows the crawl):\n", 23);
    table.add(
        CliOption::value("--sort", "name|type|url", "list and report the results in this column's order",
            [this](const std::string& name) {
                // oneOf limits the value to the three names, so the stored column is never -1 once
                // --sort is given.
                options.sortColumn = columnNamed(name);
                return std::string();
            })
            .ifMissing("--sort needs name, type or url")
            .oneOf({ "name", "type", "url" }));
    table.add(fileOption("--report", "OUT.html", "write the results as an HTML report", options.report));
    table.add(fileOption("--map", "FILE.web", "search this site map instead of crawling", options.map));
    table.add(CliOption::helpLine("show this help"));
}

// -1 to go on, else the exit status.
int FindRun::parse(const std::vector<std::string>& args)
{
    OptionTable table("find");
    addCriteriaOptions(table);
    addOutputOptions(table);
    table.group("\nCrawl options (with URL):\n", 23);
    crawl.addOptions(table);
    // The crawl's reader also takes the start address and the crawl options, and prints the full
    // usage when asked.
    if (int status = crawl.readArguments(table, args, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    // Exactly one source is required: both given or both missing makes the two empty states equal.
    if (crawl.address.empty() == options.map.empty())
        return crawl.fail("give either a start address or --map FILE.web; see 'trellisway-cli find --help'");
    return checkOutputs();
}

// Refuses a report or criteria file that cannot be written, or that would
// replace a file the search reads, before any work. -1 to go on, else the
// exit status.
int FindRun::checkOutputs()
{
    // The report may replace neither the map nor the criteria file that the search reads.
    const std::vector<std::string> reads { options.map, options.criteriaFile };
    std::string problem;
    if (!options.report.empty())
        problem = outputFileProblem("the report", options.report, reads);
    // Saving the criteria over the file they were loaded from is an update.
    if (problem.empty() && !options.saveCriteria.empty())
        problem = outputFileProblem("the criteria", options.saveCriteria, { options.map });
    return problem.empty() ? -1 : crawl.fail(problem);
}

// Loads --criteria, applies the options and saves --save-criteria. -1 to go
// on, else the exit status.
int FindRun::prepareCriteria()
{
    // Loading comes first so that the command-line changes apply on top of the loaded criteria.
    // The saved file therefore holds the combined criteria.
    if (!options.criteriaFile.empty()) {
        criteria.setFileName(options.criteriaFile.c_str());
        if (criteria.load() != 0)
            return crawl.fail("could not read the criteria file "
                    + TerminalText::quoted(options.criteriaFile.c_str())
                    + " (missing, unreadable, damaged or not a criteria file)",
                1);
    }
    for (const CriteriaChange& change : changes) {
        if (std::string problem = applyChange(criteria, change); !problem.empty())
            return crawl.fail(problem);
    }
    if (!options.saveCriteria.empty()) {
        criteria.setFileName(options.saveCriteria.c_str());
        if (criteria.save() != 0)
            return crawl.fail(
                "could not save the criteria to " + TerminalText::quoted(options.saveCriteria.c_str()), 1);
    }
    return -1;
}

int FindRun::searchSite(SiteExplorer& explorer, const HttpSettings* http)
{
    // For a map, http is null because there is no crawl connection.
    SiteSearch search(&explorer, criteria, nullptr, http);
    search.setBlockUnrated(RatingsSnapshot::current()->switches.blockUnrated);
    if (search.start() != 0)
        return crawl.fail("could not start the search", 1);
    // Blocks until the search has finished, and only then takes the results.
    search.wait();
    std::vector<std::unique_ptr<WebLink>> results;
    search.takeResults(results);
    FindResultList list;
    list.append(results);
    if (options.sortColumn >= 0)
        list.arrangeBy(options.sortColumn);
    printResults(list);
    // The count goes to stderr, so stdout carries result lines only.
    std::fprintf(stderr, "%d %s\n", list.count(), list.count() == 1 ? "result" : "results");
    // Pages whose body could not be read were searched without it: say so,
    // and fail when no body at all could be searched.
    const BodyTally& bodies = search.bodies();
    std::string unread = bodies.summary();
    if (!unread.empty()) {
        crawl.fail(TerminalText::clean(unread.c_str()));
        // The note on stderr keeps its first letter as written, while the report's copy is
        // capitalised. The summary is non-empty here, so index 0 exists.
        unread[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(unread[0])));
        list.setNote(unread);
    }
    if (!options.report.empty() && list.saveHtml(options.report.c_str()) != 0)
        return crawl.fail("could not write the report " + TerminalText::quoted(options.report.c_str()), 1);
    // Returns 1 when no page body could be read, even after results were printed and the report
    // was written.
    return bodies.noneRead() ? 1 : 0;
}

int FindRun::searchMap()
{
    // The saved cache is started before the map is opened. The map lives in the inner block so
    // that it is destroyed before CacheEnd.
    GlobalSettings saved;
    std::string cacheProblem = startSavedCache(crawl.cacheDir(), saved, crawl.cacheSize());
    if (!cacheProblem.empty())
        return crawl.fail(cacheProblem);
    int result = 0;
    {
        OpenedMap map;
        std::string error;
        if (map.open(options.map, error) != 0)
            result = crawl.fail(error, 1);
        else
            result = searchSite(map.explorer(), nullptr);
    }
    CacheEnd();
    return result;
}

int runFind(const std::vector<std::string>& args)
{
    FindRun run;
    if (int status = run.parse(args); status >= 0)
        return status;
    // The criteria are prepared before any crawl, so a bad criteria file or option fails before
    // network work begins.
    if (int status = run.prepareCriteria(); status >= 0)
        return status;
    if (!run.options.map.empty())
        return run.searchMap();
    // After the crawl, the summary is printed first and the search then runs on the crawled
    // explorer with the crawl's HTTP settings.
    return run.crawl.run(
        [&](SiteExplorer& explorer, const HttpSettings& http, bool interrupted, double seconds) {
            printCrawlSummary(explorer, interrupted, seconds);
            return run.searchSite(explorer, &http);
        });
}

CliCommandRegistration registration({ "find", "search a crawled site or a site map", runFind });

} // namespace
