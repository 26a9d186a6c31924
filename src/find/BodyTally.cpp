/*
 * Counts the page bodies a search could not read and groups them by reason text, then builds one
 * sentence for the user from the counts.
 */
#include "find/BodyTally.h"

void BodyTally::missed(const std::string& reason)
{
    ++m_missed;
    for (auto& [text, count] : m_reasons) {
        if (text == reason) {
            ++count;
            return;
        }
    }
    m_reasons.emplace_back(reason, 1);
}

std::string BodyTally::summary() const
{
    if (m_missed == 0)
        return "";
    std::string out = "the body of " + std::to_string(m_missed) + " of " + std::to_string(m_wanted)
        + (m_wanted == 1 ? " page" : " pages") + " could not be searched: ";
    for (size_t i = 0; i < m_reasons.size(); ++i) {
        if (i > 0)
            out += "; ";
        // Each reason comes after its own count, e.g. "2 not in the page cache".
        out += std::to_string(m_reasons[i].second) + " " + m_reasons[i].first;
    }
    return out;
}
