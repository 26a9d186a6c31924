/*
 * Renders one drawing function into a QIcon that holds a pixmap at each of 16, 24, 32 and 48
 * pixels.
 */
#include "gui/widgets/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSizes[] = { 16, 24, 32, 48 };

} // namespace

namespace DrawnIcon {

QIcon render(int grid, bool smooth, const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        // Scaling by size over grid, e.g. 24 / 16 = 1.5, lets the same grid coordinates fill every
        // pixmap.
        painter.scale(static_cast<qreal>(size) / grid, static_cast<qreal>(size) / grid);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace DrawnIcon
