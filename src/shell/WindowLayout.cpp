/*
 * Sizes and centres the first window on the available area, and gives the tree pane a third of the
 * width, never under its minimum.
 */
#include "shell/WindowLayout.h"

#include <algorithm>

namespace {

// Two thirds of `length`, but not below `least` unless `length` is.
int twoThirds(int length, int least)
{
    // For example, twoThirds(900, 640) gives 640 and twoThirds(500, 640) gives 500.
    return std::min(length, std::max(length * 2 / 3, least));
}

} // namespace

WindowLayout::Rect WindowLayout::firstPlacement(const Rect& available)
{
    Rect window;
    window.width = twoThirds(available.width, kMinWidth);
    window.height = twoThirds(available.height, kMinHeight);
    window.x = available.x + (available.width - window.width) / 2;
    window.y = available.y + (available.height - window.height) / 2;
    return window;
}

int WindowLayout::treeWidth(int width)
{
    return std::max(width / 3, kMinTreeWidth);
}
