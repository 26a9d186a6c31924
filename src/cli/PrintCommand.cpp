// trellisway-cli print: opens a site map offline and prints its tree, the
// links of one page or its HTML source into a PDF file, in the layout the
// window prints, without a printer or a display.
#include "CliCommand.h"
#include "CommandCache.h"
#include "OpenedMap.h"
#include "OptionReader.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "core/app/PageTextFetch.h"
#include "core/app/Settings.h"
#include "core/tree/LinkListModel.h"
#include "core/tree/TreeItem.h"
#include "platform/Registry.h"
#include "printing/PageLayout.h"
#include "printing/PageMargins.h"
#include "printing/PdfPrint.h"
#include "printing/Printouts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// When the usage is printed, the option table's help text is placed between this head and the
// tail.
const char* const kUsageHead
    = "Usage: trellisway-cli print --what tree|links|source [OPTIONS] --map FILE.web --pdf OUT.pdf\n"
      "\n"
      "Opens a site map without the network and prints into OUT.pdf, as the window's\n"
      "Print does: the whole site tree, the link list of one page, or the HTML source\n"
      "of one page (stored in the map or in the page cache). The margins are those of\n"
      "Page Setup. OUT.pdf is replaced whole, or left as it was when nothing is printed.\n"
      "\n";
const char* const kUsageTail
    = "\n"
      "Exit status: 0 when the file was printed, 1 when the map could not be opened,\n"
      "the page was not found, there was nothing to print or the file could not be\n"
      "written, 2 for unusable arguments.\n";

// Both the --what value check and checkOptions use this text, so the two errors read the same.
const char* const kWhatChoices = "--what must be tree, links or source; see 'trellisway-cli print --help'";

// The option callbacks fill this while the arguments are read, and checkOptions then checks it as
// a whole.
struct Options {
    std::string what;
    bool urls = false;
    std::string mapPath;
    std::string page;
    std::string pdfPath;
    std::string cacheDir;
    int cacheSize = 0; // megabytes; 0: the saved size
};

// Writes the message under the command's prefix and returns the status, so callers can return
// fail(...) directly.
int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli print: %s\n", message.c_str());
    return status;
}

// Stores an option's value in `target`; an empty value is refused.
CliOption valueInto(const char* name, const char* valueName, const char* help, std::string& target)
{
    // The lambda holds a reference to target, which must outlive the reading of the arguments;
    // here target is a field of the caller's Options.
    return CliOption::value(name, valueName, help, [&target](const std::string& value) {
        target = value;
        return std::string();
    }).refuseEmpty();
}

void addOptions(OptionTable& table, Options& options)
{
    // Help texts of this group start at column 19.
    table.group("Options:\n", 19);
    table.add(valueInto("--what", "KIND", "tree, links or source", options.what)
                  .oneOf({ "tree", "links", "source" },
                      [](const std::string&) { return std::string(kWhatChoices); }));
    table.add(CliOption::flag(
        "--urls", "with tree: each page's address after its title", [&options] { options.urls = true; }));
    table.add(valueInto("--map", "FILE.web", "the site map to print from", options.mapPath));
    table.add(
        valueInto("--page", "URL", "with links or source: the page (default: the first site)", options.page));
    table.add(valueInto("--pdf", "OUT.pdf", "the file to print into", options.pdfPath));
    table.add(cacheOptions(options.cacheDir, options.cacheSize));
    table.add(CliOption::helpLine("show this help"));
}

// Checks what single option callbacks cannot see: a missing --what (oneOf only checks a value that
// was given), options that fit only some kinds, and missing paths. Returns -1 to go on, else 2.
int checkOptions(Options& options)
{
    if (options.what != "tree" && options.what != "links" && options.what != "source")
        return fail(2, kWhatChoices);
    if (options.urls && options.what != "tree")
        return fail(2, "--urls goes with --what tree only");
    if (!options.page.empty() && options.what == "tree")
        return fail(2, "--page goes with --what links or source only");
    if (options.mapPath.empty() || options.pdfPath.empty())
        return fail(2, "give --map and --pdf; see 'trellisway-cli print --help'");
    // The PDF path is checked against the map before anything is opened, so the output cannot
    // replace the map it is printed from.
    if (std::string problem = outputFileProblem("the PDF file", options.pdfPath, { options.mapPath });
        !problem.empty())
        return fail(2, problem);
    return -1;
}

// -1 to go on, else the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    OptionTable table("print");
    addOptions(table, options);
    const auto operand = [](const std::string& word) {
        return "unknown argument '" + word + "'; see 'trellisway-cli print --help'";
    };
    // A status of 0 or more ends the command before checkOptions runs.
    if (int status
        = OptionReader::readOrExit(table, args, operand, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    return checkOptions(options);
}

// The page whose links or source are printed: the one --page names, else the
// first site's. Null with `error` set when there is none.
WebPage* chosenPage(OpenedMap& map, const std::string& address, std::string& error)
{
    if (!address.empty()) {
        // With an address, the page is looked up in the opened map's tree, and pageItem sets the
        // error when nothing matches.
        const TreeItem* item = map.pageItem(address, error);
        return item ? SiteTreeModel::pageOf(item) : nullptr;
    }
    const TreeItem* root = map.model().root();
    // Without --page, the first top-level item of the tree gives the page.
    if (!root->hasChildren()) {
        error = "the site map has no pages";
        return nullptr;
    }
    return SiteTreeModel::pageOf(root->children.front());
}

// The printout, or an empty one with `error` set.
Printout printoutOf(OpenedMap& map, const Options& options, std::string& error)
{
    // Only the tree printout needs no single page, and an empty tree means the map has no pages.
    if (options.what == "tree") {
        Printout tree = Printouts::siteTree(map.model(), options.urls);
        if (tree.empty())
            error = "the site map has no pages";
        return tree;
    }
    WebPage* page = chosenPage(map, options.page, error);
    if (!page)
        return Printout();
    if (options.what == "source") {
        // From the cache, else from the map's own stored text: the cache may
        // be too small to hold every page of the map.
        PageTextFetch::Setup offline;
        // Only the map being printed is searched and the network is off, so the fetch never goes
        // online.
        offline.maps = { options.mapPath };
        offline.network = false;
        PageTextFetch fetch(page->url, offline);
        const PageTextFetch::Result& text = fetch.takeCached() ? fetch.result() : fetch.runHere();
        // A text that was not found is passed on as an empty string; if the printout is then
        // empty, the fetch's problem, when it has one, becomes the error.
        Printout source = Printouts::htmlSource(*page, text.found ? text.response : Str());
        if (source.empty())
            error = "Could not get HTML for specified page: "
                + (text.problem.empty() ? std::string("it has no text") : text.problem);
        return source;
    }
    // The links printout is built from a LinkListModel that shows the chosen page.
    LinkListModel list;
    list.showPage(page);
    Printout links = Printouts::linkSummary(list, *page);
    if (links.empty())
        error = "the page has no links to print";
    return links;
}

// Exit status 1 covers every failure after the arguments were accepted: the map not opened,
// nothing to print, or the PDF not written.
int printMap(const Options& options, bool dupChildren)
{
    OpenedMap map;
    // dupChildren comes from the saved settings that runWithSavedCache passes in.
    map.setDupChildren(dupChildren);
    std::string error;
    if (map.open(options.mapPath, error) != 0)
        return fail(1, error);
    const Printout printout = printoutOf(map, options, error);
    if (printout.empty())
        return fail(1, error);
    // The margins are read from the stored Page Setup values.
    const PageMargins margins = PageMargins::load(Registry());
    switch (PdfPrint::print(printout, options.pdfPath, margins, error)) {
    case PrintRenderer::Result::kPrinted:
        return 0;
    // kNoRoom gets a fixed message from PageLayout, and every other result is reported as a write
    // failure with PdfPrint's error.
    case PrintRenderer::Result::kNoRoom:
        return fail(1, PageLayout::kNoRoomMessage);
    default:
        return fail(1, "could not write " + TerminalText::quoted(options.pdfPath.c_str()) + ": " + error);
    }
}

// The arguments are read and checked before runWithSavedCache is reached, so help and argument
// errors return without it. A cacheSize of 0 is passed through as given.
int runPrint(const std::vector<std::string>& args)
{
    Options options;
    int status = parseOptions(args, options);
    if (status >= 0)
        return status;
    return runWithSavedCache(
        "print", options.cacheDir,
        [&](const GlobalSettings& settings) { return printMap(options, settings.dupChildren != 0); },
        options.cacheSize);
}

// Gives the command word, the synopsis and runPrint as the function that receives the arguments
// after the command word.
CliCommandRegistration registration({ "print", "print a site map's tree, links or source to PDF", runPrint });

} // namespace
