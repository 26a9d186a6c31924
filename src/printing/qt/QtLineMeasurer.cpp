/*
 * Wraps the printing device's floating-point font metrics behind the integer LineMeasurer
 * interface, rounding each width, line spacing and ascent up so an integer measure is never below
 * the real one.
 */
#include "printing/qt/QtLineMeasurer.h"

#include <QString>

#include <cmath>

QtLineMeasurer::QtLineMeasurer(const QFont& font, QPaintDevice* device)
    : m_metrics(font, device)
{
}

int QtLineMeasurer::width(const std::string& text) const
{
    return static_cast<int>(std::ceil(
        m_metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))));
}

int QtLineMeasurer::lineHeight() const
{
    return static_cast<int>(std::ceil(m_metrics.lineSpacing()));
}

int QtLineMeasurer::ascent() const
{
    return static_cast<int>(std::ceil(m_metrics.ascent()));
}
