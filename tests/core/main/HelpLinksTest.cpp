/*
 * Checks that a help context maps to a file URL of a help page and its anchor, falling back to
 * index.html. Every context in kContexts, and every link between the shipped help pages, must land
 * on an existing id="…" in the files under TW_SOURCE_DIR/help. The help folder is searched for
 * from the program's folder and then from a list of other candidates. A temporary tree lets each
 * search order be tested without the installed files.
 */
#include "core/main/HelpLinks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// These contexts are the only ones checked against the shipped pages.
const int kContexts[] = { 1048, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4013, 4014 };

// A file that cannot be opened reads as an empty string, and callers treat an empty string as a
// missing page.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HelpLinksTest, UrlNamesThePageAndAnchorOfAContext)
{
    const struct {
        std::string folder;
        int context;
        std::string url;
    } cases[] = {
        { "/usr/share/trellisway/help", HelpLinks::kContents,
            "file:///usr/share/trellisway/help/index.html" },
        { "/usr/share/trellisway/help/", HelpLinks::kFaq,
            "file:///usr/share/trellisway/help/faq.html#context-1048" },
        { "/opt/help", 4003, "file:///opt/help/dialogs.html#context-4003" },
        { "/opt/help", 9999, "file:///opt/help/index.html" },
    };
    // A trailing slash on the folder adds no second slash. kContents and an unknown context such
    // as 9999 both give index.html with no anchor.
    for (const auto& c : cases)
        EXPECT_EQ(HelpLinks::helpUrl(c.folder, c.context), c.url) << c.context;
}

// Every context the program opens leads to a page of the help folder that
// has the anchor.
TEST(HelpLinksTest, EveryContextHasItsAnchorInTheShippedPages)
{
    const std::filesystem::path folder = std::filesystem::path(TW_SOURCE_DIR) / "help";
    for (int context : kContexts) {
        const HelpLinks::Topic topic = HelpLinks::topicFor(context);
        SCOPED_TRACE(context);
        ASSERT_FALSE(topic.anchor.empty());
        const std::string page = readFile(folder / topic.page);
        ASSERT_FALSE(page.empty()) << topic.page;
        // The check is a raw text search for id="anchor", so an id written with single quotes or
        // extra spaces would not count.
        EXPECT_NE(page.find("id=\"" + topic.anchor + "\""), std::string::npos) << topic.page;
    }
}

struct HelpLink {
    std::string page; // "name.html"
    std::string anchor; // empty when the link has none
};

// The links of a help page to other help pages: href="name.html" or
// href="name.html#anchor", with a name of lower-case letters and hyphens.
std::vector<HelpLink> linksToHelpPages(const std::string& text)
{
    std::vector<HelpLink> links;
    const std::string opening = "href=\"";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const size_t start = at + opening.size();
        const size_t close = text.find('"', start);
        if (close == std::string::npos)
            break;
        const std::string target = text.substr(start, close - start);
        const size_t hash = target.find('#');
        HelpLink link { target.substr(0, hash), hash == std::string::npos ? "" : target.substr(hash + 1) };
        // Where ".html" would start; for "faq.html" (8 characters) that is 3. find_first_not_of
        // must also stop at 3, so every character before it is a lower-case letter or a hyphen.
        // "a.b.html" stops at 1 and is skipped, and so is an external address, at its ':'. suffix
        // > 0 rejects ".html" alone.
        const size_t suffix = link.page.size() >= 5 ? link.page.size() - 5 : 0;
        const bool named = suffix > 0 && link.page.compare(suffix, 5, ".html") == 0
            && link.page.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == suffix;
        if (named)
            links.push_back(link);
    }
    return links;
}

// Links between the help pages lead to pages and anchors that exist.
TEST(HelpLinksTest, LinksBetweenHelpPagesResolve)
{
    const std::filesystem::path folder = std::filesystem::path(TW_SOURCE_DIR) / "help";
    int checked = 0;
    // Every entry of the folder is scanned, whatever its kind.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        for (const HelpLink& link : linksToHelpPages(readFile(entry.path()))) {
            const std::string target = readFile(folder / link.page);
            SCOPED_TRACE(entry.path().filename().string() + " -> " + link.page + "#" + link.anchor);
            ASSERT_FALSE(target.empty());
            if (!link.anchor.empty()) {
                EXPECT_NE(target.find("id=\"" + link.anchor + "\""), std::string::npos);
            }
            ++checked;
        }
    }
    // At least one link must have been checked, so a scan that finds nothing fails instead of
    // passing.
    EXPECT_GT(checked, 0);
}

// The test program's folder is in the build folder, inside the source tree
// or anywhere else: either way the sources' help is found.
TEST(HelpLinksTest, FindsTheHelpFolderBesideOrAboveTheProgram)
{
    const std::filesystem::path source(TW_SOURCE_DIR);
    // The result is compared with the weakly_canonical form of the path, so different spellings of
    // one folder still compare equal.
    EXPECT_EQ(HelpLinks::findHelpFolder(TW_BINARY_DIR),
        std::filesystem::weakly_canonical(source / "help").string());
    // When the program folder does not exist and there are no other candidates, the result is an
    // empty string.
    EXPECT_EQ(HelpLinks::findHelpFolder("/nonexistent/bin", {}), "");
}

TEST(HelpLinksTest, ConfiguredFoldersAreTheInstalledOneThenTheSources)
{
    const std::vector<std::string> folders = HelpLinks::configuredHelpFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].substr(0, 1), "/");
    EXPECT_EQ(std::filesystem::path(folders[0]).filename(), "help");
    EXPECT_EQ(std::filesystem::path(folders[0]).parent_path().filename(), "trellisway");
    // The second entry is the source tree's help folder; the first is an absolute path ending in
    // trellisway/help.
    EXPECT_EQ(folders[1], std::string(TW_SOURCE_DIR) + "/help");
}

TEST(HelpLinksTest, FolderOrder)
{
    TempDir tree("tw-help");
    for (const char* folder :
        { "prefix/share/trellisway/help", "app/help", "src/help", "both/help", "both/share/trellisway/help" })
        ASSERT_TRUE(tree.write(std::string(folder) + "/index.html", "<html></html>"));
    std::filesystem::create_directories(tree.file("prefix/bin"));
    std::filesystem::create_directories(tree.file("build/src"));
    const struct {
        const char* name;
        std::string programDir;
        std::vector<std::string> others;
        std::string found;
    } cases[] = {
        { "installed beside the program", tree.file("prefix/bin"), { tree.file("src/help") },
            tree.file("prefix/share/trellisway/help") },
        { "help beside the program first", tree.file("both"), {}, tree.file("both/help") },
        { "program built outside the sources", tree.file("build/src"),
            { tree.file("missing/help"), tree.file("src/help"), tree.file("app/help") },
            tree.file("src/help") },
        { "nowhere", tree.file("build/src"), { tree.file("missing/help") }, "" },
    };
    // From prefix/bin, share/trellisway/help wins over the others list. A help folder inside the
    // program's own folder wins over its share/trellisway/help. From build/src, the others are
    // tried in order: a missing one is skipped, and src/help wins over the later app/help. If
    // nothing exists, the result is "".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected path is canonicalised in the same way, so symbolic links in the temporary
        // folder cannot make the two paths differ.
        const std::string expected
            = c.found.empty() ? "" : std::filesystem::weakly_canonical(c.found).string();
        EXPECT_EQ(HelpLinks::findHelpFolder(c.programDir, c.others), expected);
    }
}

} // namespace
