#include "core/download/TransferRate.h"

void TransferRate::add(int64_t atMs, uint64_t bytes)
{
    m_samples.push_back({ atMs, bytes });
    // The oldest sample kept is the last one at least a span old.
    while (m_samples.size() > 2 && atMs - m_samples[1].atMs >= kSpanMs)
        m_samples.pop_front();
}

double TransferRate::bytesPerSecond() const
{
    if (m_samples.size() < 2)
        return -1;
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    const int64_t span = last.atMs - first.atMs;
    if (span < 500 || last.bytes < first.bytes)
        return -1;
    return static_cast<double>(last.bytes - first.bytes) * 1000.0 / static_cast<double>(span);
}
