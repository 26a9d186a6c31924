/*
 * Tests HelpLinks. helpUrl turns a help folder and a numeric context into a file URL naming a page
 * and anchor. topicFor gives the page and anchor of a context, and findHelpFolder looks for the
 * help folder starting from a program's directory. Two of the tests read the help pages shipped
 * under TW_SOURCE_DIR and check that every listed context's anchor, and every link between pages,
 * points at something that exists.
 */
#include "shell/HelpLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Every context here must map to a topic with a non-empty anchor, and its page must carry an
// element with that id.
const int kContexts[] = { 1048, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4013, 4014 };

// Reads a whole file into a string. A file that cannot be opened yields an empty string, which the
// tests treat as a page that does not exist.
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
    // A trailing slash on the folder is not doubled. A context with no topic, such as 9999, falls
    // back to index.html with no anchor.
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
        EXPECT_NE(page.find("id=\"" + topic.anchor + "\""), std::string::npos) << topic.page;
    }
}

// Links between the help pages lead to pages and anchors that exist.
TEST(HelpLinksTest, LinksBetweenHelpPagesResolve)
{
    const std::filesystem::path folder = std::filesystem::path(TW_SOURCE_DIR) / "help";
    // Only targets made of lower-case letters and hyphens ending in .html are matched, with the
    // file name in group 1 and an optional anchor in group 3. Links with a folder, a scheme or
    // other characters are not checked.
    const std::regex link("href=\"([a-z-]+\\.html)(#([A-Za-z0-9-]+))?\"");
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = readFile(folder / (*it)[1].str());
            SCOPED_TRACE(entry.path().filename().string() + " -> " + (*it)[0].str());
            ASSERT_FALSE(target.empty());
            // A link without an anchor only needs its target page to exist.
            if ((*it)[3].matched) {
                EXPECT_NE(target.find("id=\"" + (*it)[3].str() + "\""), std::string::npos);
            }
            ++checked;
        }
    }
    // Keeps the test from passing when the regex or the folder matches nothing at all.
    EXPECT_GT(checked, 0);
}

TEST(HelpLinksTest, FindsTheHelpFolderBesideOrAboveTheProgram)
{
    const std::filesystem::path source(TW_SOURCE_DIR);
    // The expected path goes through weakly_canonical, so findHelpFolder must return a normalised
    // path. A start with no help folder beside or above it gives an empty string.
    EXPECT_EQ(HelpLinks::findHelpFolder(TW_BINARY_DIR),
        std::filesystem::weakly_canonical(source / "help").string());
    EXPECT_EQ(HelpLinks::findHelpFolder("/nonexistent/bin"), "");
}

} // namespace
