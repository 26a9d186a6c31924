#pragma once

// When the window runs its idle step. While no work is pending the window
// waits for events; once a site is opened (work pending) it is busy and runs
// one step per turn of the event loop, sleeping on the workers' wake-up when
// a step did nothing. When the work seems done one more step runs, since a
// late delivery may bring new pages; only when the work is still done after
// it the exploration is complete.
class IdleCycle {
public:
    enum class Next {
        kStep, // run the next step at the next turn of the event loop
        kWaitForWorker, // the step did nothing: sleep until a worker signals
        kCompleted, // the exploration is complete: back to waiting for events
    };

    bool busy() const { return m_busy; }
    // After an event was handled: true when this makes the window busy (work
    // is now pending and it was not busy before).
    bool workArrived(bool workPending);
    // After a step that did work (`didWork`) or not, with `workPending` as it
    // is now. Does nothing useful while not busy (returns kCompleted).
    Next afterStep(bool didWork, bool workPending);

private:
    bool m_busy = false;
    bool m_finalStepDone = false;
};
