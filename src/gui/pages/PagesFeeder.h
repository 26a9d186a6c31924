#pragma once

#include "core/pages/IssueThresholds.h"
#include "core/pages/PageFeed.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class IssuesPanel;
class PagesView;
class SiteExplorer;

// Brings the Pages view and the Issues panel up to date with the explorer:
// every kRefreshMs while either is shown (so the table fills live while a
// site is explored), and at once when asked (an exploration ended, a map
// was opened). The Issues counts are worked out at most every
// kIssuesRefreshMs while pages arrive.
class PagesFeeder : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 250;
    static constexpr int kIssuesRefreshMs = 1000;

    PagesFeeder(SiteExplorer& explorer, PagesView& view, IssuesPanel& issues,
        std::function<IssueThresholds()> thresholds, QObject* parent = nullptr);

    // Starts or stops the periodic refresh.
    void setActive(bool active);
    // Brings both up to date now; `exact` reads every row again (exact
    // depths and link counts once an exploration is complete).
    void refresh(bool exact);
    // Counts the issues of the rows the table holds now.
    void refreshIssues();

private:
    void tick();
    bool apply(PageFeed::Update update);

    SiteExplorer& m_explorer;
    PagesView& m_view;
    IssuesPanel& m_issues;
    std::function<IssueThresholds()> m_thresholds;
    PageFeed m_feed;
    QTimer m_timer;
    QElapsedTimer m_sinceIssues;
};
