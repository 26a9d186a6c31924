#include "cache/CacheFolderLease.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CacheFolderLease::~CacheFolderLease()
{
    release();
}

// Only closes: a forked child shares its parent's open folder, and unlocking
// it would take the parent's hold away too.
void CacheFolderLease::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CacheFolderLease::take(const Str& folder)
{
    release();
    m_fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // An exclusive lock is granted only when nobody else holds the folder;
    // either way the hold kept is a shared one.
    const bool alone = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    ::flock(m_fd, LOCK_SH | LOCK_NB);
    return alone;
}
