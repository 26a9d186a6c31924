#include "gui/widgets/TreeImages.h"

#include "gui/widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// The images are drawn on a 16-pixel grid and rendered at each size a view
// asks for (the tree and the small icons, large icons), so none is scaled up
// from a small picture.
constexpr int kSize = 16;

QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    return DrawnIcon::render(kSize, false, draw);
}

// A sheet of paper with a folded corner, the base of every page image.
void drawPage(QPainter& painter, const QColor& paper, const QColor& edge)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1);
    sheet.lineTo(10, 1);
    sheet.lineTo(13, 4);
    sheet.lineTo(13, 15);
    sheet.lineTo(3, 15);
    sheet.closeSubpath();
    painter.setPen(edge);
    painter.setBrush(paper);
    painter.drawPath(sheet);
    painter.drawLine(10, 1, 10, 4);
    painter.drawLine(10, 4, 13, 4);
}

void drawTextLines(QPainter& painter, const QColor& ink)
{
    painter.setPen(ink);
    for (int y = 6; y <= 12; y += 2)
        painter.drawLine(5, y, 11, y);
}

QIcon root()
{
    return drawn([](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(20, 70, 140));
        painter.setBrush(QColor(70, 140, 220));
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(5, 1.5, 6, 13));
        painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    });
}

// A page image with an optional mark drawn over it.
QIcon page(const QColor& paper, const QColor& ink, void (*mark)(QPainter&))
{
    return drawn([paper, ink, mark](QPainter& painter) {
        drawPage(painter, paper, QColor(80, 80, 80));
        drawTextLines(painter, ink);
        if (mark) {
            painter.setRenderHint(QPainter::Antialiasing);
            mark(painter);
        }
    });
}

void hourglassMark(QPainter& painter)
{
    painter.setPen(QColor(150, 90, 0));
    painter.setBrush(QColor(240, 170, 30));
    painter.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    painter.drawLine(QPointF(11.5, 9.5), QPointF(11.5, 11.5));
    painter.drawLine(QPointF(11.5, 11.5), QPointF(13.5, 11.5));
}

void crossMark(QPainter& painter)
{
    painter.setPen(QPen(QColor(200, 20, 20), 2));
    painter.drawLine(QPointF(8, 8), QPointF(14, 14));
    painter.drawLine(QPointF(14, 8), QPointF(8, 14));
}

void arrowMark(QPainter& painter)
{
    painter.setPen(QPen(QColor(40, 120, 40), 1.5));
    painter.drawLine(QPointF(8, 13), QPointF(14, 13));
    painter.drawLine(QPointF(14, 13), QPointF(11.5, 10.5));
    painter.drawLine(QPointF(14, 13), QPointF(11.5, 15.5));
}

void barMark(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 30, 30));
    painter.drawEllipse(QRectF(7, 7, 9, 9));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 10.5, 6, 2));
}

} // namespace

namespace TreeImages {

std::vector<QIcon> all()
{
    const QColor white(255, 255, 255);
    const QColor pale(235, 235, 235);
    const QColor grey(170, 170, 170);
    const QColor blue(40, 80, 170);
    return { root(), page(pale, grey, nullptr), page(white, grey, hourglassMark),
        page(white, grey, crossMark), page(white, blue, nullptr), page(pale, blue, arrowMark),
        page(white, blue, barMark) };
}

} // namespace TreeImages
