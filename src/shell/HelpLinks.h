#pragma once

#include <string>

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

// The help folder for a program started from `programDir`: the first of
// <programDir>/help, <programDir>/../share/trellisway/help and
// <programDir>/../../help (the build tree) that holds index.html; empty when
// none does.
std::string findHelpFolder(const std::string& programDir);

} // namespace HelpLinks
