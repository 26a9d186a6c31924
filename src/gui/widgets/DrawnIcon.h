#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// The program's own pictures (tree states, link kinds) are drawn on a small
// square grid and rendered at every size a view shows (16 to 48 pixels), so
// none is scaled up from a small picture and the program ships no image files.
namespace DrawnIcon {

// Renders `draw`, which paints on a `grid`-pixel square, at each size;
// `smooth` turns antialiasing on.
QIcon render(int grid, bool smooth, const std::function<void(QPainter&)>& draw);

} // namespace DrawnIcon
