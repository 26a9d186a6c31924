/*
 * A spin box whose real range is 0 to kMostTyped, so typed numbers stay as typed; its own low and
 * high bound only the arrows. A wrapping box steps from the top back to the bottom and the other
 * way round.
 */
#include "gui/options/NumberBox.h"

#include <algorithm>

NumberBox::NumberBox(int low, int high, int value, bool wraps)
    : m_low(low)
    , m_high(high)
    , m_wraps(wraps)
{
    setRange(0, kMostTyped);
    setGroupSeparatorShown(false);
    setValue(value);
    setToolTip(QString("From %1 to %2").arg(low).arg(high));
}

void NumberBox::stepBy(int steps)
{
    int next = value() + steps;
    // For example, with range 1..10 and wrapping, 10 stepped up gives 1. The clamp then also pulls
    // a typed out-of-range value back into range.
    if (m_wraps && next > m_high)
        next = m_low;
    else if (m_wraps && next < m_low)
        next = m_high;
    setValue(std::clamp(next, m_low, m_high));
    selectAll();
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const
{
    // A wrapping box can always step, even at either end.
    if (m_wraps)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value() < m_high)
        enabled |= StepUpEnabled;
    if (value() > m_low)
        enabled |= StepDownEnabled;
    return enabled;
}
