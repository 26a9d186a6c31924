#include "gui/widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace {

// The narrowest a label gets: a few letters and the ellipsis.
constexpr int kShortestLetters = 6;

} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// Wide enough for the whole text as elidedText measures it (its advance, so
// trailing spaces count too), so a label given its size hint is never
// shortened.
QSize ElidedLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    const QMargins frame = contentsMargins();
    const int whole = fontMetrics().horizontalAdvance(text()) + 2 * margin() + frame.left() + frame.right();
    hint.setWidth(std::max(hint.width(), whole));
    return hint;
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const int shortest = fontMetrics().averageCharWidth() * kShortestLetters + 2 * margin();
    return QSize(std::min(whole.width(), shortest), whole.height());
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), m_mode, std::max(room, 0));
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(
        &painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}
