#pragma once

#include "core/app/ApplicationPart.h"
#include "core/scheduler/ScheduledSites.h"

#include <QTimer>

#include <ctime>
#include <functional>

class Application;

// The sites scheduled to open by themselves, kept beside the application:
// read from the settings store at start, written back on each change, and
// checked every 30 s by a timer that the window connects to
// openDueSite().
class SiteSchedule : public ApplicationPart {
public:
    using Clock = std::function<std::time_t()>;

    static constexpr int kIntervalMs = 30000;

    explicit SiteSchedule(Application& app);

    // The application's schedule, attached to it on first use.
    static SiteSchedule& of(Application& app);

    // Reads the stored schedule and, where an event loop can run timers,
    // starts the check.
    void start() override;
    void shutdown() override { m_timer.stop(); }

    // The sites as stored; the store is rewritten by save() (false when it
    // could not be written).
    ScheduledSites& sites() { return m_sites; }
    bool save();
    QTimer& timer() { return m_timer; }
    // What the schedule takes as now; tests set their own clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    std::time_t now() const { return m_clock(); }
    // The check: while nothing is being explored, the first due site is
    // taken off the schedule and opened as Open Site opens it. Whether a
    // site was taken.
    bool openDueSite();

private:
    Application& m_app;
    ScheduledSites m_sites;
    QTimer m_timer;
    Clock m_clock = [] { return std::time(nullptr); };
};
