#include "core/scheduler/SiteSchedule.h"

#include "core/app/Application.h"
#include "core/scheduler/ScheduleStore.h"

#include <QCoreApplication>

#include <memory>

SiteSchedule::SiteSchedule(Application& app)
    : m_app(app)
{
    m_timer.setInterval(kIntervalMs);
}

SiteSchedule& SiteSchedule::of(Application& app)
{
    if (SiteSchedule* schedule = app.part<SiteSchedule>())
        return *schedule;
    return static_cast<SiteSchedule&>(app.attach(std::make_unique<SiteSchedule>(app)));
}

void SiteSchedule::start()
{
    m_sites.replace(ScheduleStore::load(m_app.store()));
    // Timers need an event loop's thread; a program without one has no
    // scheduled sites to check.
    if (QCoreApplication::instance())
        m_timer.start();
}

bool SiteSchedule::save()
{
    return ScheduleStore::save(m_app.store(), m_sites);
}

bool SiteSchedule::openDueSite()
{
    if (m_app.workPending())
        return false;
    std::optional<ScheduledSites::Entry> due = m_sites.takeDue(now());
    if (!due)
        return false;
    save();
    // A site that cannot start is off the schedule all the same; one whose
    // page fails shows the failure in the tree.
    m_app.openSite(Str(due->address.c_str()));
    return true;
}
