/*
 * Builds four NumberBox fields from stored IssueThresholds and reports any edit through changed().
 * thresholds() reads the fields back into an IssueThresholds. Large pages are shown in KB but
 * stored in bytes.
 */
#include "gui/options/IssueThresholdsBox.h"

#include "gui/options/NumberBox.h"

#include <QFormLayout>

namespace {

// Fits a stored value into what a NumberBox holds, 0 to kMostTyped, so an out-of-range stored
// value still shows. For example, -5 becomes 0 and 250000 becomes 99999.
int clamped(std::int64_t value)
{
    return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(value, 0), NumberBox::kMostTyped));
}

} // namespace

IssueThresholdsBox::IssueThresholdsBox(const IssueThresholds& limits, QWidget* parent)
    : QGroupBox(tr("Issues summary"), parent)
    , m_slowMs(new NumberBox(1, 99999, clamped(limits.slowMs), false))
    , m_largeKb(new NumberBox(1, 99999, clamped(limits.largeBytes / 1024), false))
    , m_deepLinks(new NumberBox(0, 1000, clamped(limits.deepLinks), false))
    , m_longTitle(new NumberBox(1, 10000, clamped(limits.longTitle), false))
{
    setObjectName("issueThresholds");
    auto* form = new QFormLayout(this);
    form->addRow(tr("Pages &slower than (ms):"), m_slowMs);
    form->addRow(tr("Pages la&rger than (KB):"), m_largeKb);
    form->addRow(tr("Pages dee&per than (links from the start):"), m_deepLinks);
    form->addRow(tr("Titles lon&ger than (characters):"), m_longTitle);
    // textChanged fires on every keystroke, not only on committed values.
    for (QSpinBox* box : { m_slowMs, m_largeKb, m_deepLinks, m_longTitle })
        connect(box, &QSpinBox::textChanged, this, &IssueThresholdsBox::changed);
}

IssueThresholds IssueThresholdsBox::thresholds() const
{
    IssueThresholds limits;
    limits.slowMs = m_slowMs->value();
    limits.largeBytes = static_cast<std::int64_t>(m_largeKb->value()) * 1024;
    limits.deepLinks = m_deepLinks->value();
    limits.longTitle = m_longTitle->value();
    return limits;
}
