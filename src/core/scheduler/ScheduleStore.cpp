/*
 * Writes the schedule under one settings key as a count plus numbered Site and Due values. It
 * reads them back and drops entries that are missing, unreadable or no longer valid addresses.
 */
#include "core/scheduler/ScheduleStore.h"

#include "core/app/Settings.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <string>

namespace {

const std::string kKey = std::string(Settings::kMainKey) + "\\Scheduler";

std::string siteName(size_t index)
{
    return "Site" + std::to_string(index);
}
std::string dueName(size_t index)
{
    return "Due" + std::to_string(index);
}

// A due time as written: decimal seconds; nothing for any other text.
bool readDue(const std::string& text, std::time_t& due)
{
    // The text must be a whole decimal number of at most 19 characters and not negative: "600"
    // reads as 600 seconds, while "60s" and "-1" are refused.
    if (text.empty() || text.size() > 19)
        return false;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < 0)
        return false;
    due = static_cast<std::time_t>(value);
    return true;
}

} // namespace

std::vector<ScheduledSites::Entry> ScheduleStore::load(const Registry& store)
{
    std::vector<ScheduledSites::Entry> entries;
    unsigned count = 0;
    if (store.getDword(kKey.c_str(), "Count", count) != 0)
        return entries;
    // At most 1000 entries are read whatever the count says; bad entries are skipped, so the
    // result can be shorter.
    for (size_t i = 0; i < count && i < 1000; ++i) {
        ScheduledSites::Entry entry;
        std::string due;
        if (store.getString(kKey.c_str(), siteName(i).c_str(), entry.address, 2048) != 0
            || store.getString(kKey.c_str(), dueName(i).c_str(), due) != 0 || !readDue(due, entry.due))
            continue;
        if (ScheduledSites::checkAddress(entry.address).empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool ScheduleStore::save(Registry& store, const ScheduledSites& schedule)
{
    // Removing the key first drops values beyond the new count. The results are ORed, so any
    // failure makes the save false, yet every later write still runs.
    int failed = store.removeKey(kKey.c_str());
    const auto& entries = schedule.entries();
    failed |= store.setDword(kKey.c_str(), "Count", static_cast<unsigned>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        failed |= store.setString(kKey.c_str(), siteName(i).c_str(), entries[i].address);
        failed |= store.setString(
            kKey.c_str(), dueName(i).c_str(), std::to_string(static_cast<long long>(entries[i].due)));
    }
    failed |= store.flush();
    return failed == 0;
}
