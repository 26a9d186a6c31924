/*
 * Tracks whether the window is busy. afterStep grants one extra step once work seems done, and
 * takes that grant back whenever work is pending again.
 */
#include "core/app/IdleCycle.h"

bool IdleCycle::workArrived(bool workPending)
{
    if (m_busy || !workPending)
        return false;
    m_busy = true;
    m_finalStepDone = false;
    return true;
}

IdleCycle::Next IdleCycle::afterStep(bool didWork, bool workPending)
{
    if (!m_busy)
        return Next::kCompleted;
    if (workPending) {
        // Pending work cancels the granted final step, so a new one follows when this work ends.
        m_finalStepDone = false;
        return didWork ? Next::kStep : Next::kWaitForWorker;
    }
    if (!m_finalStepDone) {
        m_finalStepDone = true;
        return Next::kStep;
    }
    m_busy = false;
    return Next::kCompleted;
}
