#pragma once

#include "foundation/ObjList.h"
#include "foundation/Str.h"

#include <atomic>
#include <mutex>
#include <vector>

class MimeTypes;
class URL;
class WebLink;

// One known file type: an extension and what is shown for it.
struct FileTypeInfo {
    Str extension; // with its dot, lower case (".html")
    Str typeName; // display name ("Html Page")
    Str iconFile; // icon named by the system; empty for built-in entries
    int iconNumber = 0; // icon number within iconFile; 0 for built-in entries
    int imageIndex = 0; // index in the shell's image lists; 0 when none
};

// The shell's icon lookup for a newly met extension: it adds the system's
// icons for (extension, icon file, icon number) to its image lists and
// returns the new index, or 0 or less when it has none.
using TypeIconCallback = int (*)(const Str& extension, const Str& iconFile, int iconNumber);

// The file-type table: display names and icons of link types and of the file
// extensions of HTTP pages and images. It starts with the built-in web page
// types and learns the descriptions the system gives for further extensions
// as links are made. Links are made on several threads, so one lock guards
// every lookup and addition (and the call of onTypeIcon, which therefore also
// serialises the shell's image lists).
class FileTypeTable {
public:
    // A table with the built-in entries, describing further extensions from
    // the system's shared-MIME database.
    FileTypeTable();
    // The same with another source of descriptions (not owned; null: none).
    explicit FileTypeTable(const MimeTypes* system);
    ~FileTypeTable();

    FileTypeTable(const FileTypeTable&) = delete;
    FileTypeTable& operator=(const FileTypeTable&) = delete;

    // The table that links consult: the installed one, else a process-wide
    // table made on first use. The crawl engine installs its own table before
    // any link is made and removes it (install(nullptr)) before it goes.
    static FileTypeTable& current();
    static void install(FileTypeTable* table);

    void setTypeIconCallback(TypeIconCallback callback);

    // Name, icon file and icon number for an HTTP (11) or image (20) link:
    // the table entry for its extension, else the system's description,
    // which is then added to the table. 0 on success, 1 when the link is of
    // another type, has no extension, or its extension is not described. A
    // link whose media type the server named takes the extension the system
    // gives for that type, and none when it knows none.
    int resolveType(const WebLink& link, Str& name, Str& iconFile, int& iconNumber);

    // The first entry for the extension: 0 and its fields, or 1.
    int findByExtension(const Str& extension, Str& name, Str& iconFile, int& iconNumber) const;

    // The image index of the entry for the URL's extension, or of the first
    // entry with that type name; -1 when there is none.
    int imageIndexForURL(const URL& url) const;
    int imageIndexForTypeName(const Str& name) const;

    // Empties `out` and fills it with the distinct type names, in table order.
    void listTypeNames(ObjList<Str>& out) const;

    // Appends an entry without icon.
    void addBuiltinType(const Str& extension, const Str& name);
    // Appends an entry and asks onTypeIcon for its image index.
    void addDiscoveredType(const Str& extension, const Str& name, const Str& iconFile, int iconNumber);

    // Display name and icon number of a link by its effective type.
    void typeName(const WebLink& link, Str& out);
    int imageIndex(const WebLink& link) const;

    int count() const;

private:
    const FileTypeInfo* find(const Str& extension) const; // caller holds m_lock
    void linkExtension(const WebLink& link, Str& out) const;
    void addBuiltins();

    mutable std::recursive_mutex m_lock;
    std::vector<FileTypeInfo> m_types;
    const MimeTypes* m_system;
    TypeIconCallback m_onTypeIcon = nullptr;

    static std::atomic<FileTypeTable*> s_installed;
};
