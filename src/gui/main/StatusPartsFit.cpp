/*
 * Watches resize events of the status bar's address and title labels. On each one it caps the
 * title's width at the share StatusShares::titleWidth computes from the pair's combined width and
 * their preferred widths. The object is parented to the address label.
 */
#include "gui/main/StatusPartsFit.h"

#include "core/main/StatusShares.h"

#include <QEvent>
#include <QLabel>

StatusPartsFit::StatusPartsFit(QLabel* address, QLabel* title)
    : QObject(address)
    , m_address(address)
    , m_title(title)
{
    m_address->installEventFilter(this);
    m_title->installEventFilter(this);
}

void StatusPartsFit::fit()
{
    // While either part is hidden there is nothing to share, so the last cap stays.
    if (m_title->isHidden() || m_address->isHidden())
        return;
    const int room = m_address->width() + m_title->width();
    const int width
        = StatusShares::titleWidth(room, m_address->sizeHint().width(), m_title->sizeHint().width());
    // The cap never goes below the title's minimum size hint.
    m_title->setMaximumWidth(std::max(width, m_title->minimumSizeHint().width()));
}

bool StatusPartsFit::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_address || watched == m_title) && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
