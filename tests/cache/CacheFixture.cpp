#include "CacheFixture.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "cache/PageCache.h"

namespace {

int s_now = 1000000;

int fakeClock()
{
    return s_now;
}

// Points the runtime folder, where the cache mutex keeps its lock file, at a
// folder of this test program before any test runs, and removes it at exit.
struct PrivateRuntimeDir {
    std::string dir;
    PrivateRuntimeDir()
    {
        dir = makeTempFolder();
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~PrivateRuntimeDir() { removeTree(dir); }
};
PrivateRuntimeDir s_runtimeDir;

} // namespace

std::string makeTempFolder()
{
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tw-cache-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return {};
    return tmpl + "/";
}

void removeTree(const std::string& path)
{
    if (path.empty())
        return;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    struct stat st;
    if (lstat(p.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        chmod(p.c_str(), 0700);
        if (DIR* d = opendir(p.c_str())) {
            while (const dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..")
                    removeTree(p + "/" + name);
            }
            closedir(d);
        }
        rmdir(p.c_str());
    } else {
        unlink(p.c_str());
    }
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void CacheTest::SetUp()
{
    m_folder = makeTempFolder();
    ASSERT_FALSE(m_folder.empty());
    s_now = 1000000;
    PageCache::setClock(fakeClock);
    CacheEnd();
    ASSERT_EQ(CacheBegin(), 0);
}

void CacheTest::TearDown()
{
    CacheEnd();
    PageCache::setClock(nullptr);
    removeTree(m_folder);
}

void CacheTest::configure(int maxBytes, int persistent, int enable)
{
    ASSERT_EQ(CacheConfigure(enable, Str(m_folder.c_str()), maxBytes, persistent), 0);
}

void CacheTest::restart()
{
    EXPECT_EQ(CacheEnd(), 0);
    EXPECT_EQ(CacheBegin(), 0);
}

URL CacheTest::url(const char* text)
{
    URL u;
    u.setURL(Str(text));
    return u;
}

void CacheTest::setNow(int seconds)
{
    s_now = seconds;
}

CacheState CacheTest::state()
{
    CacheState s;
    EXPECT_EQ(CacheGetState(s), 0);
    return s;
}

std::vector<std::string> CacheTest::filesInFolder() const
{
    std::vector<std::string> names;
    if (DIR* d = opendir(m_folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void CacheTest::expectConsistent()
{
    CacheState s = state();
    long long total = 0;
    std::vector<std::string> pageFiles;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        const CacheEntryInfo& e = s.entries[i];
        if (i > 0) {
            EXPECT_LT(s.entries[i - 1].key.cmp(e.key), 0) << "index not sorted at " << i;
        }
        total += (e.size + 1023LL) / 1024 * 1024;
        struct stat st;
        std::string file = path(static_cast<const char*>(e.fileName));
        ASSERT_EQ(stat(file.c_str(), &st), 0) << "missing page file " << file;
        EXPECT_EQ(st.st_size, e.size) << file;
        pageFiles.push_back(static_cast<const char*>(e.fileName));
    }
    EXPECT_EQ(s.totalSize, total);
    std::sort(pageFiles.begin(), pageFiles.end());
    std::vector<std::string> onDisk;
    for (const std::string& name : filesInFolder())
        if (name.rfind("VN", 0) == 0)
            onDisk.push_back(name);
    EXPECT_EQ(onDisk, pageFiles) << "page files without entries";
}
