/*
 * Supplies an icon for each link kind: icon() asks the icon theme for the name that kThemeNames
 * gives the kind, and falls back to a picture drawn by forKind. The pictures are painted by small
 * routines on a 16-unit grid and rendered through DrawnIcon with antialiasing on; several kinds
 * share a routine with another colour or flag. knownKind treats any number outside the table as
 * LinkKind::kUnknown, so both lookups index only within the table.
 */
#include "gui/widgets/LinkKindImages.h"

#include "gui/widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <iterator>
#include <vector>

namespace {

// Drawn on a 16-pixel grid and rendered at each size, as the tree's images.
constexpr int kGrid = 16;

const QColor kEdge(80, 80, 80);

// The icon theme's name for each LinkKind, indexed by it.
constexpr const char* kThemeNames[] = {
    "text-x-generic",
    "text-html",
    "text-x-generic",
    "folder-remote",
    "folder-remote",
    "internet-news-reader",
    "internet-mail",
    "image-x-generic",
    "image-x-generic",
    "application-x-java",
    "text-html",
    "application-x-executable",
};
// The table's length is the count of kinds: icon() draws one picture for each index from 0 to
// kKinds - 1 and casts it to LinkKind, so the entries must stay in LinkKind's order.
constexpr int kKinds = static_cast<int>(std::size(kThemeNames));

int knownKind(int kind)
{
    // Example: -1, or 12 past the 12 entries, becomes kUnknown's number.
    return kind >= 0 && kind < kKinds ? kind : static_cast<int>(LinkKind::kUnknown);
}

QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    return DrawnIcon::render(kGrid, true, draw);
}

// A sheet with a folded corner and lines of text in `ink`.
void sheet(QPainter& painter, const QColor& ink)
{
    QPainterPath outline;
    outline.moveTo(3, 1);
    outline.lineTo(10, 1);
    outline.lineTo(13, 4);
    outline.lineTo(13, 15);
    outline.lineTo(3, 15);
    outline.closeSubpath();
    painter.setPen(kEdge);
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    // These two strokes, down from (10, 1) to (10, 4) and across to (13, 4), draw the fold behind
    // the cut corner.
    painter.drawLine(QPointF(10, 1), QPointF(10, 4));
    painter.drawLine(QPointF(10, 4), QPointF(13, 4));
    painter.setPen(ink);
    // Four lines of text, at y = 6, 8, 10 and 12.
    for (int y = 6; y <= 12; y += 2)
        painter.drawLine(QPointF(5, y), QPointF(11, y));
}

void htmlPage(QPainter& painter)
{
    sheet(painter, QColor(40, 80, 170));
    // A small globe: a page of the web.
    painter.setPen(QColor(20, 70, 140));
    painter.setBrush(QColor(70, 140, 220));
    // The globe covers the sheet's lower right, from 7.5 to 14.5 on both axes, so the page still
    // shows behind it.
    painter.drawEllipse(QRectF(7.5, 8.5, 7, 7));
    painter.drawLine(QPointF(7.5, 12), QPointF(14.5, 12));
}

void folder(QPainter& painter, const QColor& fill)
{
    QPainterPath shape;
    shape.moveTo(1, 4);
    shape.lineTo(6, 4);
    shape.lineTo(7.5, 5.5);
    shape.lineTo(15, 5.5);
    shape.lineTo(15, 14);
    shape.lineTo(1, 14);
    shape.closeSubpath();
    painter.setPen(kEdge);
    painter.setBrush(fill);
    painter.drawPath(shape);
    // An arrow: the folder is on another machine.
    painter.setPen(QPen(QColor(30, 30, 30), 1.2));
    painter.drawLine(QPointF(5, 10), QPointF(11, 10));
    painter.drawLine(QPointF(11, 10), QPointF(9, 8));
    painter.drawLine(QPointF(11, 10), QPointF(9, 12));
}

void newsPage(QPainter& painter)
{
    painter.setPen(kEdge);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 2.5, 13, 11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(QRectF(3, 4, 10, 2.5));
    painter.setPen(QColor(150, 150, 150));
    // Two columns of three lines, at y = 8, 10 and 12, under the dark headline bar.
    for (int y = 8; y <= 12; y += 2) {
        painter.drawLine(QPointF(3, y), QPointF(7, y));
        painter.drawLine(QPointF(9, y), QPointF(13, y));
    }
}

void envelope(QPainter& painter)
{
    painter.setPen(kEdge);
    painter.setBrush(QColor(250, 240, 200));
    painter.drawRect(QRectF(1.5, 3.5, 13, 9));
    // The two diagonals meet at (8, 9) to draw the flap.
    painter.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    painter.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
}

void picture(QPainter& painter, bool areas)
{
    painter.setPen(kEdge);
    painter.setBrush(QColor(170, 210, 245));
    painter.drawRect(QRectF(1.5, 2.5, 13, 11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QRectF(10, 4, 3, 3));
    QPainterPath hills;
    hills.moveTo(2, 13);
    hills.lineTo(6, 7);
    hills.lineTo(9, 11);
    hills.lineTo(11, 9);
    hills.lineTo(14, 13);
    hills.closeSubpath();
    painter.setBrush(QColor(60, 150, 60));
    painter.drawPath(hills);
    if (!areas)
        return;
    // An image map: areas that are links.
    painter.setPen(QPen(QColor(200, 30, 30), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

// A program run by the page: a gear in the given colour.
void program(QPainter& painter, const QColor& fill)
{
    painter.setPen(QPen(fill.darker(160), 2.5));
    // Four 13-unit strokes through the centre, turned by 0, 45, 90 and 135 degrees, give eight
    // teeth; the disk drawn afterwards covers their inner parts, so only the tips show. save and
    // restore undo each translate and rotate.
    for (int i = 0; i < 4; ++i) {
        painter.save();
        painter.translate(8, 8);
        painter.rotate(45.0 * i);
        painter.drawLine(QPointF(-6.5, 0), QPointF(6.5, 0));
        painter.restore();
    }
    painter.setPen(fill.darker(160));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

void frames(QPainter& painter)
{
    painter.setPen(kEdge);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 2.5, 13, 11));
    painter.setBrush(QColor(40, 80, 170));
    painter.drawRect(QRectF(1.5, 2.5, 13, 2));
    // A vertical line under the title bar and a horizontal line to its right divide the page into
    // three frames.
    painter.drawLine(QPointF(6, 4.5), QPointF(6, 13.5));
    painter.drawLine(QPointF(6, 9), QPointF(14.5, 9));
}

} // namespace

namespace LinkKindImages {

QIcon forKind(LinkKind kind)
{
    // FTP and Gopher share the folder, images and image maps the picture, and applets and ActiveX
    // the gear, each told apart by colour or by the image map's areas; kUnknown and any other
    // value get a pale sheet.
    switch (kind) {
    case LinkKind::kHttpPage:
        return drawn(htmlPage);
    case LinkKind::kFtp:
        return drawn([](QPainter& p) { folder(p, QColor(240, 200, 90)); });
    case LinkKind::kGopher:
        return drawn([](QPainter& p) { folder(p, QColor(200, 170, 120)); });
    case LinkKind::kNews:
        return drawn(newsPage);
    case LinkKind::kMail:
        return drawn(envelope);
    case LinkKind::kImage:
        return drawn([](QPainter& p) { picture(p, false); });
    case LinkKind::kImageMap:
        return drawn([](QPainter& p) { picture(p, true); });
    case LinkKind::kApplet:
        return drawn([](QPainter& p) { program(p, QColor(230, 140, 50)); });
    case LinkKind::kFrame:
        return drawn(frames);
    case LinkKind::kActiveX:
        return drawn([](QPainter& p) { program(p, QColor(120, 120, 200)); });
    case LinkKind::kFile:
        return drawn([](QPainter& p) { sheet(p, QColor(150, 150, 150)); });
    case LinkKind::kUnknown:
    default:
        return drawn([](QPainter& p) { sheet(p, QColor(200, 200, 200)); });
    }
}

QString themeName(int kind)
{
    return QString::fromLatin1(kThemeNames[knownKind(kind)]);
}

// Our own pictures of the kinds, drawn once; kept to the end of the process
// (never destroyed, so no pixmap outlives the application object).
QIcon icon(int kind)
{
    static const std::vector<QIcon>* const pictures = [] {
        auto* all = new std::vector<QIcon>;
        for (int each = 0; each < kKinds; ++each)
            all->push_back(forKind(static_cast<LinkKind>(each)));
        return all;
    }();
    // The kind is narrowed before indexing, so the vector access stays within the kKinds pictures.
    kind = knownKind(kind);
    // fromTheme returns the drawn picture when the theme has no icon of that name.
    return QIcon::fromTheme(themeName(kind), (*pictures)[kind]);
}

} // namespace LinkKindImages
