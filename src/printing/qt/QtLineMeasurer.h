#pragma once

#include "printing/LineMeasurer.h"

#include <QFontMetricsF>

class QFont;
class QPaintDevice;

// Measures the printout's font as the device that prints it draws it.
class QtLineMeasurer : public LineMeasurer {
public:
    QtLineMeasurer(const QFont& font, QPaintDevice* device);

    int width(const std::string& text) const override;
    int lineHeight() const override;
    int ascent() const;

private:
    QFontMetricsF m_metrics;
};
