// trellisway-cli ratings: the verdict of a page label text against the
// limits of a rating-system file.
#include "CliCommand.h"
#include "OptionReader.h"
#include "OptionTable.h"
#include "TerminalText.h"

#include "platform/Registry.h"
#include "ratings/LabelEvaluation.h"
#include "ratings/RatingsFiles.h"
#include "ratings/RatingsSettings.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const char* const kUsageHead
    = "Usage: trellisway-cli ratings [--rat FILE] [--limit CATEGORY=LEVEL ...] --labels TEXT\n"
      "\n"
      "Evaluates a PICS label text, as pages carry it, against the limits of a rating\n"
      "system and prints the verdict: \"within\" (every category found is within its\n"
      "limit), \"violates\" (one exceeds it) or \"unmatched\" (no category of the rating\n"
      "system occurs in the labels). Then one line per category: its name, transmit\n"
      "name and limit, separated by tabs (\"-\": no limit).\n"
      "\n";
const char* const kUsageTail = "\n"
                               "Exit status: 0 when a verdict was printed, 2 for unusable arguments or an\n"
                               "unreadable rating-system file.\n";

// Every failure of this command exits with 2, including an unreadable rating-system file and a bad
// --limit.
int fail(const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli ratings: %s\n", message.c_str());
    return 2;
}

// haveLabels is kept apart from labels so that an empty --labels text still counts as given.
struct Options {
    std::string rat;
    std::vector<std::string> limits;
    std::string labels;
    bool haveLabels = false;
};

// Stores an option's value in `target`.
CliOption::Store into(std::string& target)
{
    return [&target](const std::string& value) {
        target = value;
        return std::string();
    };
}

// Reads the arguments; -1 to go on, or the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    OptionTable table("ratings");
    // Help texts of this group start at column 27, and the multi-line helps below continue
    // indented to that column.
    table.group("Options:\n", 27);
    table.add(CliOption::value("--rat", "FILE",
        "the rating-system file (.rat); default: the one the\n"
        "settings name, else the shipped BRAMBLEDON.RAT",
        into(options.rat)));
    // Each occurrence is kept in order, and setLimits applies them in that order, so a later limit
    // for the same category overrides an earlier one.
    table.add(CliOption::value("--limit", "CATEGORY=LEVEL",
        "the highest level allowed for a category, named by\n"
        "its name or transmit name; may be repeated. Other\n"
        "categories keep the limits of the settings (for\n"
        "the settings' file) or their lowest level",
        [&options](const std::string& value) {
            options.limits.push_back(value);
            return std::string();
        }));
    table.add(CliOption::value("--labels", "TEXT",
        "the label text: groups such as \"(v 0 s 2)\",\n"
        "separated by tabs",
        [&options](const std::string& value) {
            options.labels = value;
            options.haveLabels = true;
            return std::string();
        }));
    table.add(CliOption::helpLine("show this help"));
    const auto operand = [](const std::string& word) {
        return "unknown argument '" + word + "'; see 'trellisway-cli ratings --help'";
    };
    if (int status
        = OptionReader::readOrExit(table, args, operand, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    // --labels is the only required option; --rat and --limit fall back to the settings.
    if (!options.haveLabels)
        return fail("no label text; see 'trellisway-cli ratings --help'");
    return -1;
}

// Only a regular file counts, so a directory or a missing path is looked up through
// RatingsFiles::find instead.
bool isFile(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The limits of the settings when they are for this file; otherwise each
// category at its lowest level.
void loadSystem(const Options& options, RatingsSettings& ratings, Registry& store)
{
    // This runs before the system is chosen, and the limits are loaded last, after the system they
    // apply to.
    ratings.loadFileAndPassword(store);
    if (!options.rat.empty()) {
        // A file named on the command line is found as the shell names it.
        const std::string path = isFile(options.rat) ? options.rat : RatingsFiles::find(options.rat);
        // The system is cleared even when no file is found, so an unknown name leaves no
        // categories and runRatings reports it.
        ratings.system.clear();
        if (!path.empty())
            ratings.system.loadFile(path);
    } else {
        ratings.loadSystem();
    }
    ratings.loadLimits(store);
}

// Matches either the name or the transmit name; with several matches the last category in system
// order wins. The limit entry is looked up by the category's name, and when it is absent a new
// entry with only the name and transmit name is appended.
RatingCategory* limitFor(RatingsSettings& ratings, const std::string& name)
{
    const RatingCategory* category = nullptr;
    for (const RatingCategory& each : ratings.system.categories)
        if (each.name == name.c_str() || each.transmitName == name.c_str())
            category = &each;
    if (!category)
        return nullptr;
    RatingCategory* limit = ratings.limits.categoryNamed(category->name);
    if (limit)
        return limit;
    RatingCategory added;
    added.name = category->name;
    added.transmitName = category->transmitName;
    ratings.limits.categories.push_back(added);
    return &ratings.limits.categories.back();
}

int setLimits(const Options& options, RatingsSettings& ratings)
{
    for (const std::string& text : options.limits) {
        // rfind lets the category itself contain '=': "a=b=3" gives category "a=b" and level 3,
        // while "=3", "v=" and "v" are refused.
        const size_t equals = text.rfind('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
            return fail("--limit takes CATEGORY=LEVEL, not '" + text + "'");
        char* end = nullptr;
        // strtol must consume the whole rest, so "v=2x" is refused; values outside the int range
        // are refused before the cast.
        const long level = std::strtol(text.c_str() + equals + 1, &end, 10);
        if (*end != '\0' || level < INT_MIN || level > INT_MAX)
            return fail("the level in '" + text + "' is not a number");
        RatingCategory* limit = limitFor(ratings, text.substr(0, equals));
        if (!limit)
            return fail("the rating system has no category '" + text.substr(0, equals) + "'");
        limit->level = static_cast<int>(level);
    }
    return -1;
}

// Lists every category of the system in its own order, with "-" when the limits hold no entry for
// it. Names go through TerminalText because they come from the file.
void printLimits(const RatingsSettings& ratings)
{
    for (const RatingCategory& category : ratings.system.categories) {
        const RatingCategory* limit = ratings.limits.categoryNamed(category.name);
        TerminalText::print(stdout, category.name);
        std::fputc('\t', stdout);
        TerminalText::print(stdout, category.transmitName);
        if (limit)
            std::printf("\t%d\n", limit->level);
        else
            std::printf("\t-\n");
    }
}

// The order matters: limits can only be set once the system's categories are loaded, and an empty
// system is refused before any --limit is checked.
int runRatings(const std::vector<std::string>& args)
{
    Options options;
    if (int status = parseOptions(args, options); status >= 0)
        return status;
    Registry store;
    RatingsSettings ratings;
    loadSystem(options, ratings, store);
    if (ratings.system.categories.empty())
        return fail("no rating system could be read from '"
            + (options.rat.empty() ? std::string(static_cast<const char*>(ratings.ratingsFile)) : options.rat)
            + "'");
    if (int status = setLimits(options, ratings); status >= 0)
        return status;
    const RatingResult result = LabelEvaluation::evaluate(ratings.limits, Str(options.labels.c_str()));
    // Verdict 1 prints within, 0 prints violates and anything else prints unmatched.
    std::printf("%s\n", result.verdict == 1 ? "within" : result.verdict == 0 ? "violates" : "unmatched");
    printLimits(ratings);
    return 0;
}

CliCommandRegistration registration(
    { "ratings", "rate a page label text against rating limits", runRatings });

} // namespace
