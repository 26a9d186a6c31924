/*
 * Builds the status texts for an exploration. start snapshots the counts and the time, and addSite
 * collects the run's sites. finish turns the differences from the snapshot into a summary and
 * stores it for each site of the run. text and siteText choose between the live counts and those
 * summaries. All differences are clamped at zero.
 */
#include "core/app/ExplorationStatus.h"

#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <algorithm>
#include <cstdio>

namespace {

// Below a second the rate says little.
constexpr std::int64_t kRateAfterMs = 1000;

std::string pagesText(int count)
{
    return ExplorationStatus::grouped(count) + (count == 1 ? " page" : " pages");
}

} // namespace

ExplorationStatus::Counts ExplorationStatus::countsOf(const SiteExplorer& explorer)
{
    Counts counts;
    // The finished count includes failed pages, which stay in pages; waiting pages are in their
    // own list.
    counts.finished = explorer.pages.len();
    counts.waiting = explorer.waiting.len();
    for (int i = 0; i < explorer.pages.len(); ++i) {
        // Only pages in state kError count as failed.
        if (static_cast<const WebPage*>(explorer.pages.get(i))->state == WebPage::kError)
            ++counts.failed;
    }
    return counts;
}

void ExplorationStatus::start(const Counts& now, std::int64_t ms)
{
    m_atStart = now;
    m_startMs = ms;
    m_running = true;
    m_stopped = false;
    // Only the run summary and the run's sites are cleared; per-site summaries stay until finish
    // overwrites the ones of this run's sites.
    m_summary.clear();
    m_runSites.clear();
}

void ExplorationStatus::addSite(const std::string& site)
{
    // Ignored outside a run, and a site added twice is kept once.
    if (m_running && std::find(m_runSites.begin(), m_runSites.end(), site) == m_runSites.end())
        m_runSites.push_back(site);
}

void ExplorationStatus::finish(const Counts& now, std::int64_t ms)
{
    if (!m_running)
        return;
    m_running = false;
    // Clamped: when fewer pages exist than at the start, the count is 0, not negative.
    const int finished = std::max(now.finished - m_atStart.finished, 0);
    const int failed = std::max(now.failed - m_atStart.failed, 0);
    // 1936 pages in 1400 ms with 12 failures gives "Explored 1,936 pages in 1.4 s, 12 failed";
    // after stopRequested it begins "Stopped after".
    m_summary = (m_stopped ? "Stopped after " : "Explored ") + pagesText(finished) + " in "
        + duration(ms - m_startMs);
    if (failed > 0)
        m_summary += ", " + grouped(failed) + " failed";
    // Every site of the run gets the same run-wide summary, not counts of its own pages.
    for (const std::string& site : m_runSites)
        m_siteSummaries[site] = m_summary;
}

std::string ExplorationStatus::text(const Counts& now, std::int64_t ms) const
{
    return m_running ? liveText(now, ms) : m_summary;
}

std::string ExplorationStatus::siteText(const std::string& site, const Counts& now, std::int64_t ms) const
{
    // A site of the running run shows the whole run's live counts.
    if (m_running && std::find(m_runSites.begin(), m_runSites.end(), site) != m_runSites.end())
        return liveText(now, ms);
    const auto found = m_siteSummaries.find(site);
    return found == m_siteSummaries.end() ? std::string() : found->second;
}

std::string ExplorationStatus::liveText(const Counts& now, std::int64_t ms) const
{
    // After a stop request the counts are hidden until finish.
    if (m_stopped)
        return "Stopping\u2026";
    const int finished = std::max(now.finished - m_atStart.finished, 0);
    const int failed = std::max(now.failed - m_atStart.failed, 0);
    std::string text
        = grouped(finished) + " done, " + grouped(now.waiting) + " waiting, " + grouped(failed) + " failed";
    const std::string rate = rateText(finished, ms - m_startMs);
    if (!rate.empty())
        text += ", " + rate;
    return text;
}

std::string ExplorationStatus::rateText(int finished, std::int64_t elapsedMs) const
{
    // Under a second no rate is given, and liveText leaves it out.
    if (elapsedMs < kRateAfterMs)
        return std::string();
    // 74 pages in 2000 ms is 37 per second, shown as "37 pages/s"; 15 pages in 2000 ms shows "7.5
    // pages/s".
    const double perSecond = finished * 1000.0 / static_cast<double>(elapsedMs);
    char text[32];
    if (perSecond < 10)
        std::snprintf(text, sizeof text, "%.1f pages/s", perSecond);
    else
        std::snprintf(text, sizeof text, "%.0f pages/s", perSecond);
    return text;
}

std::string ExplorationStatus::windowTitle(const std::string& status, const Counts& now)
{
    // The plain title is used while nothing waits or there is no status.
    if (now.waiting == 0 || status.empty())
        return "Trellisway";
    return "Trellisway [" + status + "]";
}

std::string ExplorationStatus::grouped(int number)
{
    // The number is widened before negating, so the magnitude of the smallest int fits.
    const std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    std::string out = number < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1936" gets
        // one before the 9, giving "1,936".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string ExplorationStatus::duration(std::int64_t ms)
{
    // Negative spans count as zero, so they show "under 0.1 s".
    ms = std::max<std::int64_t>(ms, 0);
    if (ms < 100)
        return "under 0.1 s";
    char text[48];
    // Under ten seconds, one decimal is shown; from 10 s to under 60 s the value is rounded to
    // whole seconds, so 12600 ms shows "13 s".
    if (ms < 10000)
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    else if (ms < 60000)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>((ms + 500) / 1000));
    else if (ms < 3600000) {
        // Rounded to the nearest second first: 125000 ms is 125 s, shown "2 min 5 s".
        const long long seconds = (ms + 500) / 1000;
        std::snprintf(text, sizeof text, "%lld min %lld s", seconds / 60, seconds % 60);
    } else {
        // Rounded to the nearest minute: 5430000 ms gives (5430000 + 30000) / 60000 = 91, shown "1
        // h 31 min".
        const long long minutes = (ms + 30000) / 60000;
        std::snprintf(text, sizeof text, "%lld h %lld min", minutes / 60, minutes % 60);
    }
    return text;
}
