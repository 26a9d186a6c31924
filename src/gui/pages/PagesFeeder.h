#pragma once

#include "core/pages/IssueThresholds.h"
#include "core/pages/PageFeed.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <unordered_set>

class IssuesPanel;
class PagesView;
class SiteExplorer;
class WebPage;

// Brings the Pages view and the Issues panel up to date with the explorer:
// every kRefreshMs while either is shown (so the table fills live while a
// site is explored), and at once when asked (an exploration ended, a map
// was opened). The Issues counts are worked out at most every
// kIssuesRefreshMs while pages arrive. Both show the pages of one site, the
// one `site` names when asked (null: every site).
class PagesFeeder : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 250;
    static constexpr int kIssuesRefreshMs = 1000;

    PagesFeeder(SiteExplorer& explorer, PagesView& view, IssuesPanel& issues,
        std::function<IssueThresholds()> thresholds, std::function<const WebPage*()> site,
        QObject* parent = nullptr);

    // Starts or stops the periodic refresh.
    void setActive(bool active);
    // Brings both up to date now; `exact` reads every row again (exact
    // depths and link counts once an exploration is complete).
    void refresh(bool exact);
    // Counts the issues of the rows the table holds now.
    void refreshIssues();
    // Another site is chosen than the rows show: the caller refreshes.
    bool siteChanged() const;
    // The addresses a link check found broken; the rows are read again
    // when they changed.
    void setBrokenTargets(std::unordered_set<std::string> targets);

private:
    void tick();
    bool apply(PageFeed::Update update);
    PageFeed::Update take();

    SiteExplorer& m_explorer;
    PagesView& m_view;
    IssuesPanel& m_issues;
    std::function<IssueThresholds()> m_thresholds;
    std::function<const WebPage*()> m_site;
    PageRows::Extras m_extras;
    PageFeed m_feed;
    QTimer m_timer;
    QElapsedTimer m_sinceIssues;
};
