// The first window's place on screens of several sizes, and the tree's share.
#include "core/main/WindowLayout.h"

#include <gtest/gtest.h>

namespace {

using Rect = WindowLayout::Rect;

TEST(WindowLayout, FirstWindowTakesTwoThirdsOfTheScreenCentred)
{
    const struct {
        Rect screen;
        Rect window;
    } cases[] = {
        { { 0, 0, 1280, 800 }, { 213, 133, 853, 533 } },
        { { 0, 27, 1920, 1053 }, { 320, 202, 1280, 702 } }, // a panel at the top
        { { 1920, 0, 1024, 600 }, { 2091, 60, 682, 480 } }, // a second screen, short: the least height
        { { 0, 0, 600, 400 }, { 0, 0, 600, 400 } }, // smaller than the least size: all of it
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowLayout::firstPlacement(c.screen), c.window)
            << c.screen.width << "x" << c.screen.height;
}

TEST(WindowLayout, TheTreeTakesAThirdButStaysUsable)
{
    EXPECT_EQ(WindowLayout::treeWidth(853), 284);
    EXPECT_EQ(WindowLayout::treeWidth(1280), 426);
    EXPECT_EQ(WindowLayout::treeWidth(300), WindowLayout::kMinTreeWidth);
}

// Find and Broken Links open over the main window, never past the screen's
// edges, a window taller than the screen shrunk to it.
TEST(WindowLayout, OtherWindowsOpenCentredOnTheMainWindowAndOnScreen)
{
    using Rect = WindowLayout::Rect;
    const Rect screen { 0, 0, 1280, 800 };
    struct Case {
        const char* name;
        Rect owner;
        int width, height;
        Rect placed;
    } cases[] = {
        { "centred", { 200, 100, 900, 600 }, 500, 400, { 400, 200, 500, 400 } },
        { "owner near the bottom right", { 900, 500, 380, 300 }, 680, 500, { 600, 300, 680, 500 } },
        { "owner past the top left", { -300, -200, 400, 300 }, 500, 400, { 0, 0, 500, 400 } },
        { "taller than the screen", { 0, 0, 1280, 800 }, 600, 1000, { 340, 0, 600, 800 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowLayout::centredOn(c.owner, c.width, c.height, screen), c.placed) << c.name;
    EXPECT_EQ(WindowLayout::within({ 100, 500, 680, 560 }, screen), (Rect { 100, 240, 680, 560 }))
        << "a window grown past the bottom moves up";
}

} // namespace
