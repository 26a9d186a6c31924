/*
 * Test doubles for file-type lookups. FakeMimeTypes answers describe and extensionFor from two
 * maps that tests may extend, and counts describe calls. ScopedFileTypes builds a FileTypeTable
 * over it and installs that table as the current one for its lifetime.
 */
#pragma once

#include "platform/MimeTypes.h"
#include "site/FileTypeTable.h"

#include <atomic>
#include <map>
#include <string>

// A source of file-type descriptions with fixed answers, counting the
// questions it was asked.
class FakeMimeTypes : public MimeTypes {
public:
    FakeMimeTypes()
    {
        known[".png"] = { "PNG image", "image-png" };
        known[".pdf"] = { "PDF document", "application-pdf" };
        known[".txt"] = { "plain text document", "text-plain" };
        extensions["image/png"] = ".png";
        extensions["application/pdf"] = ".pdf";
        // This media type maps to an extension that known does not describe, so a lookup through
        // the media type finds an extension that describe then rejects.
        extensions["application/x-undescribed"] = ".qqzx";
    }

    // Returns 0 and fills out on a hit; returns 1 and leaves out untouched on a miss. Every call
    // is counted, hits and misses alike.
    int describe(const std::string& extension, MimeTypeInfo& out) const override
    {
        asked++;
        const auto it = known.find(extension);
        if (it == known.end())
            return 1;
        out = it->second;
        return 0;
    }

    int extensionFor(const std::string& mediaType, std::string& out) const override
    {
        const auto it = extensions.find(mediaType);
        if (it == extensions.end())
            return 1;
        out = it->second;
        return 0;
    }

    std::map<std::string, MimeTypeInfo> known;
    std::map<std::string, std::string> extensions;
    // Atomic and mutable because describe is const and tests call it from several threads at once.
    mutable std::atomic<int> asked { 0 };
};

// Installs a table over FakeMimeTypes as the current one for one scope.
class ScopedFileTypes {
public:
    ScopedFileTypes()
        : table(&mime)
    {
        FileTypeTable::install(&table);
    }
    // Installs nullptr on exit, so no table outlives the scope as the current one.
    ~ScopedFileTypes() { FileTypeTable::install(nullptr); }

    // mime is declared before table, so it is built first and destroyed last; the table holds its
    // address.
    FakeMimeTypes mime;
    FileTypeTable table;
};
