#pragma once

// The growth of the peak resident size while a piece of work runs, measured
// in a child process so that the benchmark's own data and earlier runs do not
// count.
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The peak resident size so far (VmHWM), in KiB; -1 when not known.
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    long value = -1;
    while (status >> field) {
        if (field == "VmHWM:" && status >> value)
            return value;
    }
    return -1;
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
        // Memory the parent freed but kept would be reused unseen; the peak
        // the child inherits from the fork is reset to what it now holds.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = peakResidentKiB();
        const bool worked = work();
        const long after = peakResidentKiB();
        const long grown = worked && before >= 0 ? after - before : -1;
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
