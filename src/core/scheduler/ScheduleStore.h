#pragma once

#include "core/scheduler/ScheduledSites.h"

class Registry;

// The schedule kept in the settings store, so that sites still waiting are
// there again after the program ends or crashes. Each change is written
// whole and flushed at once; the store replaces its file in one step.
class ScheduleStore {
public:
    // The stored entries; a missing or damaged entry is left out.
    static std::vector<ScheduledSites::Entry> load(const Registry& store);
    // False when the store could not be written.
    static bool save(Registry& store, const ScheduledSites& schedule);
};
