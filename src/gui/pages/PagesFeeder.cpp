/*
 * Keeps the Pages table model and the Issues panel in step with the explorer. A QTimer calls tick
 * every kRefreshMs while active; each tick takes an update from PageFeed for the current site,
 * applies it to the model, and recounts issues only when rows changed, the panel is visible and
 * enough time has passed. refresh(true) makes the feed forget its state so every row is read
 * again. m_extras carries the site and broken targets into each take, and siteChanged compares
 * against the site recorded there.
 */
#include "gui/pages/PagesFeeder.h"

#include "core/pages/PageIssues.h"
#include "gui/pages/IssuesPanel.h"
#include "gui/pages/PageTableModel.h"
#include "gui/pages/PagesView.h"

PagesFeeder::PagesFeeder(SiteExplorer& explorer, PagesView& view, IssuesPanel& issues,
    std::function<IssueThresholds()> thresholds, std::function<const WebPage*()> site, QObject* parent)
    : QObject(parent)
    , m_explorer(explorer)
    , m_view(view)
    , m_issues(issues)
    , m_thresholds(std::move(thresholds))
    , m_site(std::move(site))
{
    // The interval is set once; the timer only runs after setActive(true).
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &PagesFeeder::tick);
    m_sinceIssues.start();
}

void PagesFeeder::setActive(bool active)
{
    // A tick runs at once so a newly shown view does not wait a full interval; the isActive check
    // keeps a repeated setActive(true) from restarting the interval.
    if (active && !m_timer.isActive()) {
        tick();
        m_timer.start();
    } else if (!active) {
        m_timer.stop();
    }
}

void PagesFeeder::refresh(bool exact)
{
    // Forgetting the feed's state makes the take below read every row again rather than only what
    // changed.
    if (exact)
        m_feed.forget();
    apply(take());
    // Unlike tick, issues are recounted here even when the update was empty.
    refreshIssues();
}

bool PagesFeeder::siteChanged() const
{
    // Compares the site the selection names now with the one the rows were last taken for; null
    // stands for every site.
    return m_site() != m_extras.site;
}

void PagesFeeder::setBrokenTargets(std::unordered_set<std::string> targets)
{
    // An equal set needs no full reread.
    if (targets == m_extras.brokenTargets)
        return;
    m_extras.brokenTargets = std::move(targets);
    refresh(true);
}

PageFeed::Update PagesFeeder::take()
{
    // Recorded before the take so siteChanged compares against what the rows show.
    m_extras.site = m_site();
    return m_feed.take(m_explorer, m_extras);
}

void PagesFeeder::refreshIssues()
{
    m_sinceIssues.restart();
    m_issues.setLines(PageIssues::summarize(m_view.model()->table().rows(), m_thresholds()));
}

void PagesFeeder::tick()
{
    // When nothing changed, the issues are not recounted either.
    if (!apply(take()))
        return;
    if (m_issues.isVisible() && m_sinceIssues.elapsed() >= kIssuesRefreshMs)
        refreshIssues();
}

// The selected row stays selected where the view is, even when the rows were
// read again as a whole. False when nothing changed.
bool PagesFeeder::apply(PageFeed::Update update)
{
    if (!update.reload && update.rows.empty() && update.linksIn.empty())
        return false;
    // Read before the model changes, since replacing the rows loses the selection.
    const std::string selected = m_view.selectedAddress();
    if (update.reload)
        m_view.model()->replaceAll(std::move(update.rows));
    else
        m_view.model()->put(std::move(update.rows));
    m_view.model()->setLinksIn(update.linksIn);
    // Reselected without scrolling, so live refreshes do not move the user's view.
    if (!selected.empty() && m_view.selectedAddress() != selected)
        m_view.selectAddress(selected, false);
    return true;
}
