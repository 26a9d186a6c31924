/*
 * Paints toolbar icons for command ids with QPainter onto a transparent 24-pixel pixmap.
 * drawingFor maps each supported id to a plain drawing function, and forCommand returns a null
 * QIcon for any other id. Each drawing works directly in 24x24 coordinates and sets its own pen
 * and brush; the drawings share only the colors and the sheet helper, and a few are built from
 * others (wizard from magnifier, both grids from grid).
 */
#include "gui/main/ToolbarIcons.h"

#include "core/main/CommandTable.h"
#include "core/tree/TreeCommands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Every drawing's coordinates assume this size; changing it would not scale them.
constexpr int kSize = 24;
const QColor kInk(50, 60, 75);
const QColor kPaper(250, 250, 250);
const QColor kBlue(60, 120, 200);

using Drawing = void (*)(QPainter&);

// Leaves the ink pen and paper brush set; printer goes on drawing with that pen.
void sheet(QPainter& p, QRectF r)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void globe(QPainter& p)
{
    p.setPen(QPen(QColor(20, 70, 140), 1.4));
    p.setBrush(kBlue.lighter(130));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse makes the meridian and a line makes the equator, both inside the 3..21
    // circle.
    p.drawEllipse(QRectF(8, 3, 8, 18));
    p.drawLine(QPointF(3, 12), QPointF(21, 12));
}

void folder(QPainter& p)
{
    p.setPen(QPen(QColor(140, 100, 20), 1.2));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(9, 6);
    path.lineTo(11, 8);
    path.lineTo(22, 8);
    path.lineTo(22, 20);
    path.lineTo(2, 20);
    path.closeSubpath();
    p.drawPath(path);
}

void printer(QPainter& p)
{
    // The order makes the overlap. The paper-in sheet (y 3..10) is drawn first, the body (y 9..17)
    // covers its lower edge, and the paper-out sheet (y 14..21) covers the body's bottom.
    sheet(p, QRectF(7, 3, 10, 7));
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    sheet(p, QRectF(7, 14, 10, 7));
}

void copy(QPainter& p)
{
    sheet(p, QRectF(4, 3, 11, 14));
    // Drawn second, this sheet covers the first one's lower right, so it reads as the front copy.
    sheet(p, QRectF(9, 7, 11, 14));
}

void properties(QPainter& p)
{
    sheet(p, QRectF(5, 2, 14, 20));
    p.setPen(QPen(kBlue, 2));
    p.drawPoint(QPointF(12, 7));
    p.drawLine(QPointF(12, 10), QPointF(12, 17));
}

void grid(QPainter& p, int cells)
{
    // The 18-pixel square from 3 to 21 is split into equal cells, each drawn 2 pixels smaller to
    // leave a gap. For example, 2 cells give 9-pixel cells drawn 7 wide, and 3 cells give 6-pixel
    // cells drawn 4 wide.
    const double cell = 18.0 / cells;
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue.lighter(150));
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column)
            p.drawRect(QRectF(3 + column * cell, 3 + row * cell, cell - 2, cell - 2));
    }
}

void largeIcons(QPainter& p)
{
    grid(p, 2);
}
void smallIcons(QPainter& p)
{
    grid(p, 3);
}

void listing(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    for (int column : { 3, 13 }) {
        // y takes 5, 10 and 15, so each of the two columns gets three bullet-and-line rows.
        for (int y = 5; y <= 19; y += 5) {
            p.fillRect(QRectF(column, y - 1, 2.5, 2.5), kBlue);
            p.drawLine(QPointF(column + 4, y), QPointF(column + 8, y));
        }
    }
}

void details(QPainter& p)
{
    p.fillRect(QRectF(3, 3, 18, 4), kBlue);
    p.setPen(QPen(kInk, 1.5));
    // y takes 10, 14 and 18: three rows under the header bar, each split into two cells with a gap
    // at x 10..12.
    for (int y = 10; y <= 20; y += 4) {
        p.drawLine(QPointF(3, y), QPointF(10, y));
        p.drawLine(QPointF(12, y), QPointF(21, y));
    }
}

void source(QPainter& p)
{
    p.setPen(QPen(kInk, 2));
    p.drawPolyline(QPolygonF({ QPointF(8, 6), QPointF(3, 12), QPointF(8, 18) }));
    p.drawPolyline(QPolygonF({ QPointF(16, 6), QPointF(21, 12), QPointF(16, 18) }));
    p.setPen(QPen(kBlue, 2));
    p.drawLine(QPointF(14, 5), QPointF(10, 19));
}

void magnifier(QPainter& p)
{
    p.setPen(QPen(kInk, 2.2));
    p.setBrush(kBlue.lighter(170));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
}

void wizard(QPainter& p)
{
    magnifier(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 180, 30));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between radius 5 and 2.2. Starting at -90 degrees
        // puts the first tip straight up, giving a five-pointed star centred at (18, 6), above and
        // right of the lens.
        const double radius = i % 2 ? 2.2 : 5.0;
        const double angle = M_PI / 5 * i - M_PI / 2;
        star << QPointF(18 + radius * std::cos(angle), 6 + radius * std::sin(angle));
    }
    p.drawPolygon(star);
}

void clock(QPainter& p)
{
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
}

void stop(QPainter& p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // The vertices sit at 22.5 + 45k degrees, so the octagon's edges lie flat at the top,
        // bottom and sides.
        const double angle = M_PI / 4 * i + M_PI / 8;
        octagon << QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle));
    }
    p.setPen(QPen(QColor(130, 10, 10), 1.2));
    p.setBrush(QColor(210, 40, 40));
    p.drawPolygon(octagon);
    p.setPen(QPen(Qt::white, 2.4));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
}

// A table: a header row and ruled rows under it.
void table(QPainter& p)
{
    sheet(p, QRectF(3, 4, 18, 16));
    p.setBrush(kBlue.lighter(140));
    p.drawRect(QRectF(3, 4, 18, 4));
    p.setPen(QPen(kInk, 1));
    for (double y : { 12.0, 16.0 })
        p.drawLine(QPointF(3, y), QPointF(21, y));
    p.drawLine(QPointF(10, 4), QPointF(10, 20));
}

// Returns nullptr for an id without a drawing; forCommand turns that into a null icon.
Drawing drawingFor(int id)
{
    switch (id) {
    case kCmdOpenSite:
        return globe;
    case kCmdOpenMap:
        return folder;
    case kCmdPrint:
        return printer;
    case kCmdCopy:
        return copy;
    case kCmdProperties:
        return properties;
    case kCmdLargeIcons:
        return largeIcons;
    case kCmdSmallIcons:
        return smallIcons;
    case kCmdList:
        return listing;
    case kCmdDetails:
        return details;
    case kCmdHtmlSource:
        return source;
    case kCmdPages:
        return table;
    case kCmdFind:
        return magnifier;
    case kCmdFindWizard:
        return wizard;
    case kCmdScheduler:
        return clock;
    case kCmdStop:
        return stop;
    default:
        return nullptr;
    }
}

} // namespace

namespace ToolbarIcons {

QIcon forCommand(int id)
{
    Drawing draw = drawingFor(id);
    if (!draw)
        return QIcon();
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

} // namespace ToolbarIcons
