#include "core/main/HelpLinks.h"

#include <filesystem>

namespace HelpLinks {

namespace {

    struct ContextTopic {
        int context;
        const char* page;
        const char* anchor;
    };

    // Every context the program opens help at. The Options pages, the ratings
    // sheet and the dialogs share one page of dialogs; each has its anchor.
    constexpr ContextTopic kTopics[] = {
        { kFaq, "faq.html", "context-1048" },
        { 4001, "dialogs.html", "context-4001" },
        { 4002, "dialogs.html", "context-4002" },
        { 4003, "dialogs.html", "context-4003" },
        { 4004, "dialogs.html", "context-4004" },
        { 4005, "dialogs.html", "context-4005" },
        { 4006, "dialogs.html", "context-4006" },
        { 4007, "dialogs.html", "context-4007" },
        { 4008, "dialogs.html", "context-4008" },
        { 4009, "dialogs.html", "context-4009" },
        { 4010, "dialogs.html", "context-4010" },
        { 4013, "dialogs.html", "context-4013" },
        { 4014, "dialogs.html", "context-4014" },
    };

} // namespace

// Contexts missing from the table, kContents (0) among them, give index.html with no anchor;
// topicFor(4005) gives dialogs.html and "context-4005".
Topic topicFor(int context)
{
    for (const ContextTopic& topic : kTopics)
        if (topic.context == context)
            return { topic.page, topic.anchor };
    return { "index.html", "" };
}

std::string helpUrl(const std::string& folder, int context)
{
    const Topic topic = topicFor(context);
    std::string url = "file://" + folder;
    if (url.empty() || url.back() != '/')
        url += '/';
    url += topic.page;
    if (!topic.anchor.empty())
        url += "#" + topic.anchor;
    return url;
}

std::vector<std::string> configuredHelpFolders()
{
    // Both values are strings fixed by the build, so this list has exactly two entries.
    return { TW_INSTALLED_HELP_DIR, TW_SOURCE_HELP_DIR };
}

std::string findHelpFolder(const std::string& programDir, const std::vector<std::string>& otherFolders)
{
    namespace fs = std::filesystem;
    const fs::path base(programDir);
    std::vector<fs::path> candidates { base / "help", base / ".." / "share" / "trellisway" / "help",
        base / ".." / ".." / "help" };
    candidates.insert(candidates.end(), otherFolders.begin(), otherFolders.end());
    // The first candidate holding index.html wins, so program-relative folders take precedence
    // over the configured ones.
    for (const fs::path& candidate : candidates) {
        // A fresh error_code per candidate makes an unreadable folder count as absent rather than
        // throw.
        std::error_code error;
        if (fs::is_regular_file(candidate / "index.html", error))
            return fs::weakly_canonical(candidate, error).string();
    }
    return {};
}

std::string findHelpFolder(const std::string& programDir)
{
    return findHelpFolder(programDir, configuredHelpFolders());
}

} // namespace HelpLinks
