#pragma once

// The growth of the peak resident size while a piece of work runs, measured
// in a child process so that the benchmark's own data and earlier runs do not
// count.
#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` (which returns false when it failed) in a child; the KiB the
// peak resident size grew by, or -1 when the work failed.
template <typename Work> long childPeakGrowthKiB(Work work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        // Memory the parent freed but kept would be reused unseen.
        malloc_trim(0);
        const long before = residentKiB();
        const bool worked = work();
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const long grown = worked ? usage.ru_maxrss - before : -1;
        _exit(write(channel[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
    }
    close(channel[1]);
    long grownKiB = -1;
    if (read(channel[0], &grownKiB, sizeof grownKiB) != sizeof grownKiB)
        grownKiB = -1;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return grownKiB;
}
