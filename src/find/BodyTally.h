#pragma once

#include <string>
#include <utility>
#include <vector>

// The page bodies a search was to look into, and those it could not read,
// counted by reason (a page neither in the page cache nor retrievable is
// searched with an empty body, so without this tally a missing body would
// look like a page without the words).
class BodyTally {
public:
    // One more page whose body is to be searched.
    void wanted() { ++m_wanted; }
    // Its body could not be read, for `reason`.
    void missed(const std::string& reason);

    int wantedCount() const { return m_wanted; }
    int missedCount() const { return m_missed; }
    // Bodies were to be searched and not one could be read.
    bool noneRead() const { return m_wanted > 0 && m_missed == m_wanted; }

    // For the user, e.g. "the body of 3 of 7 pages could not be searched: 3
    // not in the page cache, and fetching failed (Error - Could not connect
    // to host)"; reasons in the order first met. Empty when none was missed.
    std::string summary() const;

private:
    int m_wanted = 0;
    int m_missed = 0;
    std::vector<std::pair<std::string, int>> m_reasons;
};
