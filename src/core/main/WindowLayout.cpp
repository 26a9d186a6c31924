/*
 * Works out window geometry on Rect values. firstPlacement sizes the window to two thirds of the
 * available area and centres it. centredOn centres a window on its owner, then passes it to
 * within, which shrinks and then clamps it into the available area.
 */
#include "core/main/WindowLayout.h"

#include <algorithm>

namespace {

// Two thirds of `length`, but not below `least` unless `length` is.
int twoThirds(int length, int least)
{
    // twoThirds(1920, 640) is 1280; twoThirds(800, 640) is raised from 533 to 640; twoThirds(600,
    // 640) stays 600.
    return std::min(length, std::max(length * 2 / 3, least));
}

} // namespace

WindowLayout::Rect WindowLayout::firstPlacement(const Rect& available)
{
    Rect window;
    window.width = twoThirds(available.width, kMinWidth);
    window.height = twoThirds(available.height, kMinHeight);
    // Adding the available area's x and y keeps the window on a screen whose origin is not 0,0.
    window.x = available.x + (available.width - window.width) / 2;
    window.y = available.y + (available.height - window.height) / 2;
    return window;
}

int WindowLayout::treeWidth(int width)
{
    // A width of 900 gives 300; 300 gives the floor of 160.
    return std::max(width / 3, kMinTreeWidth);
}

WindowLayout::Rect WindowLayout::centredOn(const Rect& owner, int width, int height, const Rect& available)
{
    Rect window { owner.x + (owner.width - width) / 2, owner.y + (owner.height - height) / 2, width, height };
    return within(window, available);
}

WindowLayout::Rect WindowLayout::within(const Rect& window, const Rect& available)
{
    Rect placed = window;
    // Shrinking first keeps the clamp's upper bound at or above its lower bound, which std::clamp
    // requires.
    placed.width = std::min(window.width, available.width);
    placed.height = std::min(window.height, available.height);
    placed.x = std::clamp(window.x, available.x, available.x + available.width - placed.width);
    placed.y = std::clamp(window.y, available.y, available.y + available.height - placed.height);
    return placed;
}
