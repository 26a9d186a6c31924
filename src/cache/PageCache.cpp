#include "cache/PageCache.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cache/Cache.h"
#include "cache/CacheEntry.h"
#include "cache/CacheFolder.h"
#include "cache/CacheIndexFile.h"
#include "cache/CacheIndexMerge.h"
#include "foundation/BoskFile.h"

namespace {

int systemClock()
{
    return static_cast<int>(std::time(nullptr));
}

int (*s_clock)() = systemClock;

Str withTrailingSlash(const Str& folder)
{
    Str f(folder);
    if (f.len() > 0 && f[f.len() - 1] != '/')
        f.cat("/");
    return f;
}

int flag(int v)
{
    return v ? 1 : 0;
}

// Writes every byte of `content` to the descriptor.
bool writeWhole(int fd, const Str& content)
{
    const char* p = content;
    size_t left = static_cast<size_t>(content.len());
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

void PageCache::setClock(int (*now)())
{
    s_clock = now ? now : systemClock;
}

PageCache::PageCache() = default;

PageCache::~PageCache()
{
    dropEntries();
}

CacheEntry* PageCache::entry(int i) const
{
    return static_cast<CacheEntry*>(m_entries.get(i));
}

Str PageCache::pathOf(const Str& name) const
{
    Str path(m_folder);
    path.cat(name);
    return path;
}

int PageCache::find(const Str& key, int* insertAt) const
{
    int lo = 0;
    int hi = m_entries.len();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = entry(mid)->key.cmp(key);
        if (c == 0) {
            if (insertAt)
                *insertAt = mid + 1;
            return mid;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (insertAt)
        *insertAt = lo;
    return -1;
}

void PageCache::dropEntries()
{
    for (int i = 0; i < m_entries.len(); ++i)
        delete entry(i);
    m_entries.clear();
    m_total = 0;
}

void PageCache::removeAt(int i, int deleteFile)
{
    std::unique_ptr<CacheEntry> e(static_cast<CacheEntry*>(m_entries.del(i)));
    if (!e)
        return;
    m_total -= cacheRoundedSize(e->size);
    if (deleteFile)
        discardFile(e->fileName);
    m_dirty = 1;
}

void PageCache::discardFile(const Str& name)
{
    const std::string file(static_cast<const char*>(name));
    if (m_persistent && m_indexedFiles.count(file))
        m_discarded.push_back(file);
    else
        ::unlink(pathOf(name));
}

// A discarded file that an entry uses again (an index read back after a
// failed write still names it) stays.
void PageCache::deleteDiscardedFiles()
{
    if (m_discarded.empty())
        return;
    const std::unordered_set<std::string> used = fileNames();
    for (const std::string& name : m_discarded)
        if (!used.count(name))
            ::unlink(pathOf(name.c_str()));
    m_discarded.clear();
}

std::unordered_set<std::string> PageCache::fileNames() const
{
    std::unordered_set<std::string> names;
    for (int i = 0; i < m_entries.len(); ++i)
        names.insert(std::string(static_cast<const char*>(entry(i)->fileName)));
    return names;
}

void PageCache::recountTotal()
{
    m_total = 0;
    for (int i = 0; i < m_entries.len(); ++i)
        m_total += cacheRoundedSize(entry(i)->size);
}

// Drops least recently used entries while the bound is exceeded. Among equal
// times the entry earliest in key order goes first. `keep`, the page just
// saved, goes last: with times counted in whole seconds it may share its time
// with older pages.
void PageCache::evict(const CacheEntry* keep)
{
    while (m_entries.len() > 0 && m_total > m_maxSize) {
        int victim = -1;
        int keepIndex = -1;
        for (int i = 0; i < m_entries.len(); ++i) {
            const CacheEntry* e = entry(i);
            if (e == keep) {
                keepIndex = i;
                continue;
            }
            if (victim < 0 || e->lastUsed < entry(victim)->lastUsed)
                victim = i;
        }
        removeAt(victim >= 0 ? victim : keepIndex, 1);
    }
}

void PageCache::sweepTmpFiles() const
{
    if (m_folder.len() == 0)
        return;
    DIR* dir = ::opendir(m_folder);
    if (!dir)
        return;
    while (const dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        const size_t n = std::char_traits<char>::length(name);
        // Hidden files and files without write permission are left alone,
        // like folders and anything that is not a plain file.
        if (n < 4 || name[0] == '.' || strcasecmp(name + n - 4, ".tmp") != 0)
            continue;
        Str path = pathOf(name);
        struct stat st;
        if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
            continue;
        ::unlink(path);
    }
    ::closedir(dir);
}

// The index goes first, so that a crash part of the way never leaves an
// index naming deleted pages.
void PageCache::clearAll()
{
    if (m_persistent)
        ::unlink(pathOf(CacheIndexFile::kName));
    m_indexStamp = CacheIndexStamp();
    m_indexedFiles.clear();
    for (int i = 0; i < m_entries.len(); ++i)
        ::unlink(pathOf(entry(i)->fileName));
    dropEntries();
    deleteDiscardedFiles();
    sweepTmpFiles();
    m_dirty = 0;
}

bool PageCache::readIndex()
{
    dropEntries();
    m_indexStamp = CacheIndexStamp::of(pathOf(CacheIndexFile::kName));
    const bool read = CacheIndexFile::read(m_folder, m_entries, m_total) == 0;
    m_indexedFiles = fileNames();
    m_dirty = 0;
    return read || !m_indexStamp.exists;
}

void PageCache::rememberIndexOnDisk()
{
    m_indexStamp = CacheIndexStamp::of(pathOf(CacheIndexFile::kName));
    m_indexedFiles = fileNames();
}

void PageCache::writeIndex()
{
    if (!(m_configured && m_enabled && m_persistent))
        return;
    if (!(CacheIndexStamp::of(pathOf(CacheIndexFile::kName)) == m_indexStamp))
        mergeWithDiskIndex();
    if (CacheIndexFile::write(m_folder, m_entries, m_total) != 0)
        return;
    rememberIndexOnDisk();
    deleteDiscardedFiles();
}

// Another process has written the index since this one last read or wrote
// it: take its entries in, then bring the merged index back within the bound.
// Files that lose out are named by the index on disk, so they are deleted only
// after the merged index has been written.
void PageCache::mergeWithDiskIndex()
{
    PtrList theirs;
    long long theirTotal = 0;
    CacheIndexFile::read(m_folder, theirs, theirTotal);
    m_indexedFiles.clear();
    for (int i = 0; i < theirs.len(); ++i)
        m_indexedFiles.insert(
            std::string(static_cast<const char*>(static_cast<CacheEntry*>(theirs.get(i))->fileName)));

    const std::unordered_set<std::string> removedHere(m_discarded.begin(), m_discarded.end());
    const Str folder = m_folder;
    CacheIndexMerge::merge(
        m_entries, theirs, removedHere,
        [&folder](const Str& name) { return CacheFolder::hasPageFile(folder, name); }, m_discarded);
    recountTotal();
    m_dirty = 1;
    evict(nullptr);
}

int PageCache::dropEntriesWithoutFiles()
{
    int dropped = 0;
    for (int i = m_entries.len() - 1; i >= 0; --i) {
        if (!CacheFolder::hasPageFile(m_folder, entry(i)->fileName)) {
            removeAt(i, 0);
            ++dropped;
        }
    }
    return dropped;
}

// What a crash can leave behind: entries whose page file is gone, and page
// files that no entry names (pages saved or removed after the last index
// write). Stray files are only swept when no other process uses the folder,
// since another cache may hold pages its index does not name yet, and not
// when the index could not be read: its pages stay until a clear.
void PageCache::repairFolder(bool aloneInFolder, bool indexUsable)
{
    if (dropEntriesWithoutFiles() > 0)
        writeIndex();
    if (aloneInFolder && indexUsable)
        CacheFolder::sweepPageFiles(m_folder, fileNames());
    m_dirty = 0;
}

void PageCache::useFolder(const Str& folder)
{
    m_folder = folder;
    m_folderError = CacheFolder::prepare(m_folder);
    m_indexStamp = CacheIndexStamp();
    m_indexedFiles.clear();
}

void PageCache::autosave()
{
    if (m_configured && m_persistent && m_dirty)
        writeIndex();
    m_dirty = 0;
}

int PageCache::createPageFile(Str& name, int& fd) const
{
    if (m_folder.len() == 0)
        return 1;
    std::string path(static_cast<const char*>(m_folder));
    const size_t nameStart = path.size();
    path += "VNXXXXXX.tmp";
    fd = ::mkostemps(path.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return 1;
    name = path.c_str() + nameStart;
    return 0;
}

int PageCache::configure(int enable, const Str& folder, int maxBytes, int persistent)
{
    if (m_configured)
        return 1;
    m_enabled = flag(enable);
    useFolder(withTrailingSlash(folder));
    m_maxSize = maxBytes;
    m_persistent = flag(persistent);
    m_configured = 1;
    const bool alone = m_lease.take(m_folder);
    if (m_enabled && m_persistent)
        repairFolder(alone, readIndex());
    m_dirty = 0;
    return 0;
}

int PageCache::setEnabled(int on)
{
    on = flag(on);
    if (!m_configured || on == m_enabled)
        return 1;
    m_dirty = 1;
    autosave();
    m_enabled = on;
    if (on && m_persistent)
        readIndex();
    return 0;
}

int PageCache::setPersistent(int on)
{
    on = flag(on);
    if (!m_configured || on == m_persistent)
        return 1;
    if (on) {
        m_persistent = 1;
        m_dirty = 1;
        autosave();
    } else {
        ::unlink(pathOf(CacheIndexFile::kName));
        m_indexStamp = CacheIndexStamp();
        m_indexedFiles.clear();
        m_persistent = 0;
        deleteDiscardedFiles();
    }
    return 0;
}

int PageCache::setMaxSize(int maxBytes)
{
    if (!m_configured || maxBytes == m_maxSize)
        return 1;
    m_maxSize = maxBytes;
    if (m_enabled)
        evict(nullptr);
    return 0;
}

bool PageCache::isOtherFolder(const Str& folder) const
{
    return withTrailingSlash(folder).cmp(m_folder) != 0;
}

int PageCache::setFolder(const Str& folder)
{
    const Str f = withTrailingSlash(folder);
    if (!m_configured || !isOtherFolder(f))
        return 1;
    clearAll();
    useFolder(f);
    m_lease.take(m_folder);
    return 0;
}

int PageCache::loadPage(const Str& key, Str& out)
{
    out.clear();
    if (!pageOpsAllowed())
        return 1;
    const int i = find(key, nullptr);
    if (i < 0)
        return 1;
    CacheEntry* e = entry(i);
    const Str path = pathOf(e->fileName);
    InputBoskFile file;
    if (file.open(path) != 0 || e->size <= 0)
        return 1;
    // The index's size is only trusted as far as the file really holds
    // bytes, so a damaged index cannot make us allocate more than that.
    struct stat st;
    if (::stat(path, &st) != 0 || st.st_size < e->size)
        return 1;
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(e->size) + 1]);
    if (file.readExact(bytes.get(), e->size) != 0)
        return 1;
    bytes[e->size] = '\0';
    out = bytes.get();
    e->lastUsed = s_clock();
    m_dirty = 1;
    return out.len() > 0 ? 0 : 1;
}

int PageCache::getPageDate(const Str& key, Str& out) const
{
    out.clear();
    if (!pageOpsAllowed())
        return 1;
    const int i = find(key, nullptr);
    if (i < 0)
        return 1;
    out = entry(i)->date;
    return 0;
}

int PageCache::savePage(const Str& key, const Str& date, const Str& content)
{
    if (!pageOpsAllowed())
        return 1;
    int insertAt = 0;
    const int i = find(key, &insertAt);
    CacheEntry* e = i >= 0 ? entry(i) : nullptr;
    std::unique_ptr<CacheEntry> fresh;
    // A new page is written through the descriptor that created its file:
    // no other program knows the file yet, so it needs no lock of its own.
    int freshFd = -1;
    if (!e) {
        Str name;
        if (createPageFile(name, freshFd) != 0)
            return 1;
        fresh = std::make_unique<CacheEntry>();
        fresh->key = key;
        fresh->fileName = name;
        fresh->date = date;
        fresh->size = content.len();
        e = fresh.get();
    }

    // A tab in the key would break the index record apart; a text that does
    // not fit one record could not be written to the index. Such a page is
    // not cached at all (an older copy is dropped, like on a failed write).
    int ok = key.find('\t', 0, 1) < 0 && CacheIndexFile::fits(key, e->fileName, date);
    if (ok && freshFd >= 0) {
        ok = writeWhole(freshFd, content);
    } else if (ok) {
        OutputBoskFile file;
        ok = file.open(pathOf(e->fileName)) == 0 && (content.len() == 0 || file.write(content) == 0);
    }
    if (freshFd >= 0)
        ok = ::close(freshFd) == 0 && ok;
    if (!ok) {
        ::unlink(pathOf(e->fileName));
        if (i >= 0)
            removeAt(i, 0);
        return 1;
    }

    e->date = date;
    e->lastUsed = s_clock();
    m_dirty = 1;
    if (i >= 0)
        m_total -= cacheRoundedSize(e->size);
    e->size = content.len();
    m_total += cacheRoundedSize(e->size);
    if (fresh)
        m_entries.ins(fresh.release(), insertAt);
    if (m_total > m_maxSize)
        evict(e);
    return 0;
}

int PageCache::freePage(const Str& key)
{
    if (!pageOpsAllowed())
        return 1;
    const int i = find(key, nullptr);
    if (i < 0)
        return 1;
    removeAt(i, 1);
    return 0;
}

int PageCache::clear()
{
    if (!m_configured)
        return 1;
    clearAll();
    if (m_persistent)
        writeIndex();
    return 0;
}

void PageCache::shutdown()
{
    if (!m_configured)
        return;
    if (m_persistent)
        autosave();
    else
        clearAll();
}

void PageCache::getState(CacheState& out, int withEntries) const
{
    out.configured = m_configured;
    out.enabled = m_enabled;
    out.persistent = m_persistent;
    out.dirty = m_dirty;
    out.maxSize = m_maxSize;
    out.totalSize = m_total;
    out.folder = m_folder;
    out.entries.clear();
    if (!withEntries)
        return;
    out.entries.reserve(static_cast<size_t>(m_entries.len()));
    for (int i = 0; i < m_entries.len(); ++i) {
        const CacheEntry* e = entry(i);
        out.entries.push_back(CacheEntryInfo { e->key, e->fileName, e->date, e->size, e->lastUsed });
    }
}
