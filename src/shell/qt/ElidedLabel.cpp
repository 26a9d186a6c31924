/*
 * Keeps a one-line plain label from forcing its layout wide. minimumSizeHint shrinks to about six
 * average letters, and sizeHint is capped at a share of the window's width. paintEvent draws the
 * text elided to the contents width. When a share is set, showEvent installs a filter on the
 * top-level window, so each resize makes layouts ask for the size again.
 */
#include "shell/qt/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace {

// The narrowest a label gets: a few letters and the ellipsis.
constexpr int kShortestLetters = 6;

} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, double shareOfWindow, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
    , m_share(shareOfWindow)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ElidedLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (m_share > 0) {
        const int widest = static_cast<int>(window()->width() * m_share);
        // The text's own width, capped at the share but never below the minimum: with a 1000-wide
        // window and a share of 0.3, a 500 hint becomes 300.
        hint.setWidth(std::max(std::min(hint.width(), widest), minimumSizeHint().width()));
    }
    return hint;
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const int shortest = fontMetrics().averageCharWidth() * kShortestLetters + 2 * margin();
    // A text shorter than six letters keeps its own width.
    return QSize(std::min(whole.width(), shortest), whole.height());
}

QString ElidedLabel::shownText() const
{
    // Margins come off both sides; the max with 0 keeps a squeezed label from passing a negative
    // width.
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), m_mode, std::max(room, 0));
}

// The cap follows the window's width, so the label asks again for its size
// whenever the window is resized.
void ElidedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_share > 0 && m_watched != window()) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window();
        m_watched->installEventFilter(this);
        updateGeometry();
    }
}

bool ElidedLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        updateGeometry();
    return QLabel::eventFilter(watched, event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(
        &painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}
