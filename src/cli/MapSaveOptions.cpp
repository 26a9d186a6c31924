/*
 * Builds crawl's site-map options and then writes the map. options() returns value options whose
 * checking closures store into this object's fields. complete() runs once every argument is read:
 * it checks the combination and appends ".web" to the path. save() hands the explorer's pages to
 * SiteMapFile and reports the outcome on standard error. The closures hold references to the
 * fields and to this object, so the object must outlive the option list and stay where it is.
 */
#include "MapSaveOptions.h"

#include "OutputFile.h"
#include "TerminalText.h"

#include "platform/ReplaceFile.h"
#include "site/SiteMapFile.h"

#include <cstdio>

namespace {

// The Create Site Map dialog's field lengths.
const size_t kPathLimit = 259;
// The limits are compared with std::string::size, so they count bytes: a non-ASCII character
// stored as UTF-8 takes several of them.
const size_t kAuthorLimit = 40;
const size_t kDescriptionLimit = 100;

// Bytes 0x80 and up pass, because the loop reads unsigned char; only bytes below 0x20 and DEL
// (0x7f) count as control bytes.
bool hasControlBytes(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// The size test comes first, so the offset text.size() - end.size() cannot wrap around below zero.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// A text stored in the map: at most `limit` bytes and no control bytes.
CliOption::Store MapSaveOptions::text(std::string& target, const char* name, size_t limit)
{
    // The closure keeps `target` by reference, and every later call of the Store writes into that
    // field of this object.
    return [&target, name, limit](const std::string& value) {
        if (value.size() > limit || hasControlBytes(value))
            return std::string(name) + " takes at most " + std::to_string(limit)
                + " characters and no control characters";
        target = value;
        return std::string();
    };
}

std::vector<CliOption> MapSaveOptions::options()
{
    // text() lets an empty value through. The --save-map closure below therefore tests for an
    // empty name first, to give its own message, and only then applies the length and control-byte
    // check.
    CliOption::Store storePath = text(path, "--save-map", kPathLimit);
    return {
        CliOption::value("--save-map", "FILE",
            "when the crawl ends, save every site as a site map\n"
            "(\".web\" is appended unless FILE ends in it)",
            [storePath](const std::string& value) {
                return value.empty() ? std::string("--save-map needs a file name") : storePath(value);
            }),
        CliOption::flag(
            "--with-source", "include each page's HTML text in the map", [this] { withSource = true; }),
        CliOption::value("--author", "TEXT", "author stored in the map (at most 40 characters)",
            text(author, "--author", kAuthorLimit)),
        CliOption::value("--description", "TEXT",
            "description stored in the map (at most 100\n"
            "characters; default \"Trellisway Site map\")",
            text(description, "--description", kDescriptionLimit)),
    };
}

bool MapSaveOptions::complete(std::string& error)
{
    // A description is map-only when it differs from the default text. "--description" given with
    // exactly the default text therefore needs no --save-map.
    bool mapOnly = withSource || !author.empty() || description != "Trellisway Site map";
    if (path.empty() && mapOnly) {
        error = "--with-source, --author and --description need --save-map FILE";
        return false;
    }
    if (path.empty())
        return true;
    // Checked before ".web" is added, which would make "dir/" a hidden file.
    if (ReplaceFile::isFolderName(path)) {
        error = "cannot write the site map " + TerminalText::quoted(path.c_str()) + ": "
            + ReplaceFile::problemWith(path);
        return false;
    }
    // A pipe or /dev/stdout is written through under its own name.
    if (!endsWith(path, ".web") && !ReplaceFile::isStreamName(path))
        path += ".web";
    // The check applies to the final name: "out" becomes "out.web", "out.web" stays as it is, and
    // a stream name such as /dev/stdout keeps its own name.
    error = outputFileProblem("the site map", path);
    return error.empty();
}

int MapSaveOptions::save(SiteExplorer& explorer) const
{
    SiteMapFile map(explorer);
    map.path = path.c_str();
    map.author = author.c_str();
    map.description = description.c_str();
    // Page texts are written only with --with-source, which passes 1 instead of 0.
    int result = map.save(nullptr, withSource ? 1 : 0);
    if (result == SiteMapFile::kOk) {
        std::fprintf(stderr, "Site map saved: %d pages in %s\n", map.pageCount,
            TerminalText::clean(path.c_str()).c_str());
        return 0;
    }
    Str message = map.message(result);
    // When SiteMapFile has no text for this result, a plain message that names the path is printed
    // instead. Either way the result is 1.
    if (message.len() == 0)
        std::fprintf(stderr, "Could not write the site map %s\n", TerminalText::quoted(path.c_str()).c_str());
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(message));
    return 1;
}
