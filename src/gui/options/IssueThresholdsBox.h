#pragma once

#include "core/pages/IssueThresholds.h"

#include <QGroupBox>

class QSpinBox;

// The Options sheet's group for the Issues summary: where a page counts as
// slow, large, deep or long-titled.
class IssueThresholdsBox : public QGroupBox {
    Q_OBJECT
public:
    IssueThresholdsBox(const IssueThresholds& limits, QWidget* parent = nullptr);

    IssueThresholds thresholds() const;

signals:
    void changed();

private:
    QSpinBox* m_slowMs;
    QSpinBox* m_largeKb;
    QSpinBox* m_deepLinks;
    QSpinBox* m_longTitle;
};
