/*
 * Maps link types and file extensions to display names and image indexes. The table starts with
 * the built-in entries, and resolveType adds what the MimeTypes source describes for each new
 * extension. addDiscoveredType asks the shell's icon callback under the lock, so an entry is
 * complete before any other thread can find it. Lookups scan the vector in order, so the first
 * entry for an extension wins. One table can be installed for the whole process; current falls
 * back to a static table, and a table's destructor uninstalls only itself.
 */
#include "site/FileTypeTable.h"

#include "platform/MimeTypes.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <string>

// The pointer is atomic so that current and install need no table lock.
std::atomic<FileTypeTable*> FileTypeTable::s_installed { nullptr };

FileTypeTable::FileTypeTable()
    : FileTypeTable(&MimeTypes::system())
{
}

FileTypeTable::FileTypeTable(const MimeTypes* system)
    : m_system(system)
{
    addBuiltins();
}

FileTypeTable::~FileTypeTable()
{
    FileTypeTable* self = this;
    // The exchange clears the pointer only while it still names this table, so destroying a table
    // that is not installed leaves the installed one alone.
    s_installed.compare_exchange_strong(self, nullptr);
}

void FileTypeTable::addBuiltins()
{
    // Several extensions share one type name, and listTypeNames reports each name once. Built-in
    // entries have no icon, so their imageIndex stays 0.
    static const char* const kBuiltins[][2] = {
        { ".htm", "Html Page" },
        { ".html", "Html Page" },
        { ".com", "Html Page" },
        { ".shtm", "Html (SSI) Page" },
        { ".shtml", "Html (SSI) Page" },
        { ".cgi", "CGI-bin" },
        { ".exe", "CGI-bin" },
        { ".pl", "CGI-bin" },
        { ".dll", "CGI-bin" },
        { ".map", "Server ImageMap" },
        { ".asp", "Active Server Page" },
        { ".aspx", "Active Server Page" },
        { ".msnw", "Active Server Page (MSN)" },
        { ".cfm", "Cold Fusion Page" },
    };
    for (const auto& entry : kBuiltins)
        addBuiltinType(Str(entry[0]), Str(entry[1]));
}

FileTypeTable& FileTypeTable::current()
{
    if (FileTypeTable* table = s_installed.load())
        return *table;
    // This table is made on the first call that finds none installed.
    static FileTypeTable fallback;
    return fallback;
}

void FileTypeTable::install(FileTypeTable* table)
{
    // The table is not owned. It must live until it is replaced or destroyed, and its destructor
    // uninstalls it.
    s_installed.store(table);
}

void FileTypeTable::setTypeIconCallback(TypeIconCallback callback)
{
    // The lock keeps the callback from being swapped while addDiscoveredType is calling it.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_onTypeIcon = callback;
}

const FileTypeInfo* FileTypeTable::find(const Str& extension) const
{
    // The caller must hold m_lock. The search is linear, and the first matching entry is returned.
    for (const FileTypeInfo& info : m_types) {
        if (info.extension.cmp(extension) == 0)
            return &info;
    }
    return nullptr;
}

int FileTypeTable::resolveType(const WebLink& link, Str& name, Str& iconFile, int& iconNumber)
{
    // A link of another type, ftp for one, returns 1 and leaves the outputs untouched.
    const int type = link.effectiveType();
    if (type != WebLink::kHttp && type != WebLink::kImage)
        return 1;
    Str extension;
    linkExtension(link, extension);
    if (extension.len() == 0)
        return 1;

    // The lock is recursive because addDiscoveredType takes it again while it is held here.
    // Holding it across the system lookup and the append means two threads cannot both add the
    // same extension.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (const FileTypeInfo* info = find(extension)) {
        name = info->typeName;
        iconFile = info->iconFile;
        iconNumber = info->iconNumber;
        return 0;
    }
    // Not known yet: ask the system, and remember what it says. A failed
    // lookup is not remembered, so the extension is asked for again.
    if (!m_system)
        return 1;
    MimeTypeInfo described;
    if (m_system->describe(std::string(extension), described) != 0)
        return 1;
    // A type needs both a description and an icon. Without both it is not cached, so the system is
    // asked again on every call.
    if (described.description.empty() || described.iconName.empty())
        return 1;
    name = described.description.c_str();
    iconFile = described.iconName.c_str();
    iconNumber = 0;
    addDiscoveredType(extension, name, iconFile, iconNumber);
    return 0;
}

// The extension a link is typed by: that of its address, or that of the
// media type the server named for it.
void FileTypeTable::linkExtension(const WebLink& link, Str& out) const
{
    // A link with no server-named type uses its address's extension. A media type the system knows
    // no extension for leaves the output empty, so resolveType returns 1.
    if (link.contentType().len() == 0) {
        link.url.getFileExt(out);
        return;
    }
    out = "";
    std::string extension;
    if (m_system && m_system->extensionFor(std::string(link.contentType().c_str()), extension) == 0)
        out = extension.c_str();
}

int FileTypeTable::findByExtension(const Str& extension, Str& name, Str& iconFile, int& iconNumber) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const FileTypeInfo* info = find(extension);
    if (!info)
        return 1;
    name = info->typeName;
    iconFile = info->iconFile;
    iconNumber = info->iconNumber;
    return 0;
}

int FileTypeTable::imageIndexForURL(const URL& url) const
{
    Str extension;
    url.getFileExt(extension);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const FileTypeInfo* info = find(extension);
    // An entry without an icon gives 0, and a missing entry gives -1.
    return info ? info->imageIndex : -1;
}

int FileTypeTable::imageIndexForTypeName(const Str& name) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const FileTypeInfo& info : m_types) {
        if (info.typeName.cmp(name) == 0)
            return info.imageIndex;
    }
    return -1;
}

void FileTypeTable::listTypeNames(ObjList<Str>& out) const
{
    out.clear();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A name is kept only if no earlier entry has it, so the list keeps first-occurrence order.
    // The check is quadratic in the table size.
    for (size_t i = 0; i < m_types.size(); i++) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; j++)
            seen = m_types[j].typeName.cmp(m_types[i].typeName) == 0;
        if (!seen)
            out.add(m_types[i].typeName);
    }
}

void FileTypeTable::addBuiltinType(const Str& extension, const Str& name)
{
    FileTypeInfo info;
    info.extension = extension;
    info.typeName = name;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_types.push_back(std::move(info));
}

void FileTypeTable::addDiscoveredType(
    const Str& extension, const Str& name, const Str& iconFile, int iconNumber)
{
    FileTypeInfo info;
    info.extension = extension;
    info.typeName = name;
    info.iconFile = iconFile;
    info.iconNumber = iconNumber;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The entry is complete, image index included, before it is appended.
    if (m_onTypeIcon) {
        // A result of 0 or less leaves imageIndex at 0.
        const int index = m_onTypeIcon(extension, iconFile, iconNumber);
        if (index > 0)
            info.imageIndex = index;
    }
    m_types.push_back(std::move(info));
}

void FileTypeTable::typeName(const WebLink& link, Str& out)
{
    const int type = link.effectiveType();
    Str iconFile;
    int iconNumber = 0;
    switch (type) {
    case WebLink::kHttp:
        // Resolving may add a table entry as a side effect. When it fails, "Unknown" is the
        // fallback name.
        if (resolveType(link, out, iconFile, iconNumber) != 0)
            out = "Unknown";
        return;
    case WebLink::kImage:
        if (resolveType(link, out, iconFile, iconNumber) != 0)
            out = "Image";
        return;
    case WebLink::kFtp:
        out = "Ftp";
        return;
    case WebLink::kMail:
        out = "Mail";
        return;
    case WebLink::kNews:
        out = "News";
        return;
    case WebLink::kGopher:
        out = "Gopher";
        return;
    case WebLink::kFile:
        out = "File";
        return;
    case WebLink::kImageMap:
        out = "ImageMap";
        return;
    case WebLink::kApplet:
        out = "Java Applet";
        return;
    case WebLink::kFrame:
        out = "Frame";
        return;
    case WebLink::kObject:
        out = "ActiveX";
        return;
    default:
        out = "Unknown";
        return;
    }
}

int FileTypeTable::imageIndex(const WebLink& link) const
{
    switch (link.effectiveType()) {
    case WebLink::kHttp: {
        Str extension;
        linkExtension(link, extension);
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        const FileTypeInfo* info = find(extension);
        // An HTTP link whose extension has no entry, or whose entry has no image index, gets 1.
        // The other types use fixed indexes.
        return info && info->imageIndex > 0 ? info->imageIndex : 1;
    }
    case WebLink::kFtp:
        return 3;
    case WebLink::kMail:
        return 6;
    case WebLink::kNews:
        return 5;
    case WebLink::kGopher:
        return 4;
    case WebLink::kFile:
        return 2;
    case WebLink::kImage:
        return 7;
    case WebLink::kImageMap:
        return 8;
    case WebLink::kApplet:
        return 9;
    case WebLink::kFrame:
        return 10;
    case WebLink::kObject:
        return 11;
    default:
        return 0;
    }
}

int FileTypeTable::count() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The count includes entries that share a type name.
    return static_cast<int>(m_types.size());
}
