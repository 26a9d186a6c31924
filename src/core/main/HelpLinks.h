#pragma once

#include <string>
#include <vector>

// Where the help pages are and which page and anchor answer a help context.
// The pages are HTML files in one folder (help/ in the source tree,
// share/trellisway/help when installed); the window opens them in the web
// browser.
namespace HelpLinks {

// Context of the table of contents (Help Topics).
constexpr int kContents = 0;
// Context of the frequently asked questions.
constexpr int kFaq = 1048;

// The page (file name) and anchor of a help context; an unknown context
// gives the contents page and an empty anchor.
struct Topic {
    std::string page;
    std::string anchor;
};
Topic topicFor(int context);

// "file://<folder>/<page>#<anchor>" (no "#" without an anchor). The folder is
// an absolute path, with or without a trailing '/'.
std::string helpUrl(const std::string& folder, int context);

// The help folders recorded when the build was configured, in the order
// they are tried: where `cmake --install` puts the pages
// (<install prefix>/share/trellisway/help), then help/ of the source tree the
// program was built from.
std::vector<std::string> configuredHelpFolders();

// The help folder for a program started from `programDir`: the first that
// holds index.html of <programDir>/help, <programDir>/../share/trellisway/help,
// <programDir>/../../help (a build folder inside the source tree), and then
// of `otherFolders`; empty when none does.
std::string findHelpFolder(const std::string& programDir, const std::vector<std::string>& otherFolders);
// The same with the configured folders: so a program built in a folder of
// its own, outside the sources, finds its help too.
std::string findHelpFolder(const std::string& programDir);

} // namespace HelpLinks
