#include "gui/main/CrawlDriver.h"

#include "core/app/Application.h"
#include "platform/WorkSignal.h"
#include "site/SiteExplorer.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

CrawlDriver::CrawlDriver(Application& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
{
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &CrawlDriver::runIdleStep);
    m_wakeTimer.setSingleShot(true);
    m_wakeTimer.setInterval(kIdleWaitMs);
    connect(&m_wakeTimer, &QTimer::timeout, this, &CrawlDriver::workerWoke);
    if (WorkSignal::descriptor() >= 0) {
        m_wake = new QSocketNotifier(WorkSignal::descriptor(), QSocketNotifier::Read, this);
        m_wake->setEnabled(false);
        connect(m_wake, &QSocketNotifier::activated, this, &CrawlDriver::workerWoke);
    }
}

bool CrawlDriver::workMayHaveArrived()
{
    if (m_stopped || !m_cycle.workArrived(m_app.workPending()))
        return false;
    m_stepTimer.start();
    return true;
}

void CrawlDriver::stop()
{
    m_stopped = true;
    m_stepTimer.stop();
    m_wakeTimer.stop();
}

void CrawlDriver::runIdleStep()
{
    // The password prompt runs the event loop from inside a step; the step
    // timer must not start another one there.
    if (m_inStep)
        return;
    emit sliceStarting();
    switch (runStepSlice()) {
    case IdleCycle::Next::kStep:
        break;
    case IdleCycle::Next::kWaitForWorker:
        sleepUntilWoken();
        break;
    case IdleCycle::Next::kCompleted:
        m_stepTimer.stop();
        emit completed();
        break;
    }
}

// Steps until one does nothing, the exploration completes or the slice is
// used up; the event loop runs between slices.
IdleCycle::Next CrawlDriver::runStepSlice()
{
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        m_inStep = true;
        const bool didWork = m_app.step() != 0;
        m_inStep = false;
        const IdleCycle::Next next = m_cycle.afterStep(didWork, m_app.workPending());
        if (next != IdleCycle::Next::kStep || m_stopped || slice.hasExpired(kStepSliceMs))
            return next;
    }
}

void CrawlDriver::sleepUntilWoken()
{
    m_stepTimer.stop();
    if (m_wake)
        m_wake->setEnabled(true);
    // Sooner than the idle wait when a request held back by a host's
    // Crawl-delay falls due.
    const int due = m_app.explorer().msUntilDue();
    m_wakeTimer.start(due >= 0 && due < kIdleWaitMs ? due : kIdleWaitMs);
}

void CrawlDriver::workerWoke()
{
    if (m_wake)
        m_wake->setEnabled(false);
    m_wakeTimer.stop();
    WorkSignal::wait(0); // the notices are consumed; the next step collects the results
    if (m_cycle.busy() && !m_stopped)
        m_stepTimer.start();
}
