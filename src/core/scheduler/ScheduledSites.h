#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

// Sites the user wants opened at a time of day, each once. The times are
// local calendar times; `now` is always passed in, so the rules run under
// any clock (the window's timer gives the real one).
class ScheduledSites {
public:
    struct Entry {
        std::string address;
        std::time_t due = 0;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The next occurrence of the time of day, as the edit dialog's fields
    // give it (hour 1 to 12, or 0 for an empty field; minute; AM or PM), at
    // the current second: today when that is not before `now`, else the same
    // clock time tomorrow on the calendar (a day of 23 or 25 hours across a
    // daylight-saving change).
    static std::time_t dueTime(int hour12, int minute, bool pm, std::time_t now);
    // "h:mm AM" / "h:mm PM" of `due` in local time (hour 0 shows as 12).
    static std::string timeText(std::time_t due);
    // Why `address` cannot be scheduled, or an empty text: it must be the
    // address of an HTML page on the web (http or https), as the explorer
    // starts only from those.
    static std::string checkAddress(const std::string& address);

    void add(Entry entry) { m_entries.push_back(std::move(entry)); }
    void replace(std::vector<Entry> entries) { m_entries = std::move(entries); }
    const std::vector<Entry>& entries() const { return m_entries; }

    // The first entry (in schedule order) due at `now` or earlier, taken
    // out of the schedule; none when nothing is due. One per call: the next
    // due entry waits for the next check.
    std::optional<Entry> takeDue(std::time_t now);

private:
    std::vector<Entry> m_entries;
};
