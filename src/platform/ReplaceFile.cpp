#include "platform/ReplaceFile.h"

#include "platform/TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The start of a temporary file's name, followed by the pid of the process
// that made it, '-' and six letters or digits.
const char kTemporaryPrefix[] = ".trellisway-";

// The limit of symbolic links followed in a row, as the kernel's.
const int kLinkLimit = 40;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a symbolic link at `path` with the text `link` leads.
std::string linkTarget(const std::string& path, const std::string& link)
{
    if (!link.empty() && link.front() == '/')
        return link;
    return folderOf(path) + "/" + link;
}

bool readLink(const std::string& path, std::string& out)
{
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n >= 0 && static_cast<size_t>(n) >= buffer.size())
        errno = ENAMETOOLONG;
    if (n < 0 || static_cast<size_t>(n) >= buffer.size())
        return false;
    out.assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

bool isStreamMode(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

// The character devices that are written through: the null device, the
// virtual consoles and serial lines (major 4), the controlling terminal and
// the console (major 5) and the pseudo-terminals (majors 136 to 143). Any
// other device (/dev/full, /dev/zero, a sound card) is no place for a file.
bool isWrittenThroughDevice(dev_t device)
{
    const unsigned int kind = major(device);
    if (kind == 1)
        return minor(device) == 3;
    return kind == 4 || kind == 5 || (kind >= 136 && kind <= 143);
}

std::string reason(int error)
{
    return std::strerror(error);
}

std::string temporaryName(const std::string& folder)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::minstd_rand pick(std::random_device {}());
    std::string name = folder + "/" + kTemporaryPrefix + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 6; ++i)
        name += letters[pick() % (sizeof letters - 1)];
    return name;
}

} // namespace

// The file a name leads to once its symbolic links are followed.
struct ReplaceFile::Target {
    std::string path; // the name after the last link
    bool exists = false;
    struct stat info { };
};

// Follows the links of `name` and says why it cannot be written, or "".
std::string ReplaceFile::examine(const std::string& name, Target& target)
{
    if (name.empty())
        return "no file name was given";
    if (isFolderName(name))
        return "the name is a folder's, not a file's";
    // A pipe or terminal is opened by the name given: the links of
    // /dev/stdout lead to names such as "pipe:[1234]" that are no paths.
    if (::stat(name.c_str(), &target.info) == 0 && isStreamMode(target.info.st_mode)) {
        target.path = name;
        target.exists = true;
        return kindProblem(target);
    }
    std::string problem = followLinks(name, target);
    if (problem.empty())
        problem = target.exists ? kindProblem(target) : "";
    if (problem.empty() && !isStream(target))
        problem = folderProblem(folderOf(target.path));
    return problem;
}

// Where the chain of symbolic links from `name` ends, and whether a file is
// there.
std::string ReplaceFile::followLinks(const std::string& name, Target& target)
{
    target.path = name;
    for (int hops = 0;; ++hops) {
        if (::lstat(target.path.c_str(), &target.info) != 0) {
            target.exists = false;
            return errno == ENOENT ? "" : reason(errno);
        }
        target.exists = true;
        if (!S_ISLNK(target.info.st_mode))
            return "";
        std::string link;
        if (hops == kLinkLimit)
            return reason(ELOOP);
        if (!readLink(target.path, link))
            return reason(errno);
        target.path = linkTarget(target.path, link);
    }
}

std::string ReplaceFile::kindProblem(const Target& target)
{
    const mode_t kind = target.info.st_mode & S_IFMT;
    if (kind == S_IFDIR)
        return "it is a folder";
    if ((kind != S_IFREG && kind != S_IFIFO && kind != S_IFCHR)
        || (kind == S_IFCHR && !isWrittenThroughDevice(target.info.st_rdev)))
        return "it is not a regular file, a pipe or a terminal";
    // A file the user may not write is not replaced behind its back.
    if (::access(target.path.c_str(), W_OK) != 0)
        return reason(errno);
    return "";
}

// The new file is made in the target's folder, which must exist and take it.
std::string ReplaceFile::folderProblem(const std::string& folder)
{
    struct stat info { };
    if (::stat(folder.c_str(), &info) != 0)
        return reason(errno);
    if (!S_ISDIR(info.st_mode))
        return reason(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return reason(errno);
    return "";
}

bool ReplaceFile::isStream(const Target& target)
{
    return target.exists && isStreamMode(target.info.st_mode);
}

ReplaceFile::ReplaceFile(const std::string& target)
{
    Target found;
    m_problem = examine(target, found);
    if (!m_problem.empty())
        return;
    m_final = found.path;
    m_existed = found.exists;
    m_old = found.info;
    if (isStream(found)) {
        m_through = true;
        m_writePath = m_final;
        return;
    }
    const std::string folder = folderOf(m_final);
    removeLeftovers(folder);
    if (!createTemporary(folder))
        m_problem = reason(errno);
}

int ReplaceFile::removeLeftovers(const std::string& folder)
{
    return TempFile::sweepStale(folder, kTemporaryPrefix);
}

ReplaceFile::~ReplaceFile()
{
    discard();
}

// A new file beside the target. A new target's file is made with 0666 so
// that the umask (and a default ACL of the folder) applies as for any new
// file; one that replaces an existing file is private until commit() gives
// it that file's permissions.
bool ReplaceFile::createTemporary(const std::string& folder)
{
    const mode_t mode = m_existed ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(folder);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_writePath = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplaceFile::commit()
{
    if (!ready())
        return false;
    if (m_through)
        return true;
    if (m_existed) {
        // The owner first: a change of owner clears the set-id bits.
        // Only the superuser may give a file away; anyone else keeps it.
        if ((m_old.st_uid != ::geteuid() || m_old.st_gid != ::getegid())
            && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0) { }
        if (::fchmod(m_fd, m_old.st_mode & 07777) != 0) {
            discard();
            return false;
        }
    }
    if (::fsync(m_fd) != 0 || ::rename(m_writePath.c_str(), m_final.c_str()) != 0) {
        discard();
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    m_writePath.clear();
    return true;
}

void ReplaceFile::discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_writePath.c_str());
    m_writePath.clear();
}

std::string ReplaceFile::problemWith(const std::string& target)
{
    Target found;
    return examine(target, found);
}

bool ReplaceFile::isStreamName(const std::string& name)
{
    struct stat info { };
    return ::stat(name.c_str(), &info) == 0 && isStreamMode(info.st_mode);
}

bool ReplaceFile::isFolderName(const std::string& name)
{
    if (name.empty() || name.back() == '/')
        return true;
    const size_t slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return last == "." || last == "..";
}

bool ReplaceFile::sameFile(const std::string& a, const std::string& b)
{
    struct stat first { };
    struct stat second { };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}
