#include "platform/WorkSignal.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace WorkSignal {

namespace {

    // Made on first use; lives until the process ends, so a worker that finishes
    // during shutdown can still signal safely.
    int theDescriptor()
    {
        static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        return fd;
    }

} // namespace

void notify()
{
    int fd = theDescriptor();
    if (fd < 0)
        return;
    uint64_t one = 1;
    // A full counter (never reached in practice) already means "pending".
    ssize_t ignored = write(fd, &one, sizeof one);
    (void)ignored;
}

int wait(int timeoutMs)
{
    int fd = theDescriptor();
    if (fd < 0) {
        // Without a descriptor the loop degrades to a short sleep.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(timeoutMs < 0 || timeoutMs > 10 ? 10 : timeoutMs));
        return 0;
    }
    pollfd entry { fd, POLLIN, 0 };
    int ready;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR && timeoutMs < 0);
    if (ready <= 0)
        return 0;
    uint64_t count = 0;
    ssize_t ignored = read(fd, &count, sizeof count);
    (void)ignored;
    return 1;
}

int descriptor()
{
    return theDescriptor();
}

} // namespace WorkSignal
