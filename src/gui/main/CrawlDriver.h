#pragma once

#include "core/app/IdleCycle.h"

#include <QObject>
#include <QTimer>

class Application;
class QSocketNotifier;

// Drives an exploration from the event loop: while work is pending it runs
// idle steps on every turn of the loop (as many as fit in a short slice, so
// the window repaints a few dozen times a second rather than after every
// step), and sleeps on the workers' wake-up when a step did nothing.
class CrawlDriver : public QObject {
    Q_OBJECT
public:
    // How long the driver sleeps at most when a step did nothing; workers
    // wake it earlier. Bounds the delay of progress that brings no notice.
    static constexpr int kIdleWaitMs = 250;
    // How long one turn of the event loop runs idle steps before it lets
    // input and painting in again.
    static constexpr int kStepSliceMs = 12;

    explicit CrawlDriver(Application& app, QObject* parent = nullptr);

    bool busy() const { return m_cycle.busy(); }
    // Called after every command: when it left work pending (a site opened,
    // a page to fetch now) the driver becomes busy, starts stepping and
    // returns true.
    bool workMayHaveArrived();
    // The window is closing: no step runs any more.
    void stop();

signals:
    // A slice of steps is about to run.
    void sliceStarting();
    // The exploration is complete; the driver is idle again.
    void completed();

private:
    void runIdleStep();
    IdleCycle::Next runStepSlice();
    void sleepUntilWoken();
    void workerWoke();

    Application& m_app;
    IdleCycle m_cycle;
    QTimer m_stepTimer; // zero interval: a slice of steps per turn of the event loop
    QTimer m_wakeTimer; // the longest sleep after a step that did nothing
    QSocketNotifier* m_wake = nullptr; // the workers' wake-up descriptor
    bool m_inStep = false; // a step runs (a prompt inside it runs the event loop)
    bool m_stopped = false;
};
