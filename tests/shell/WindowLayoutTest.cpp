// The first window's place on screens of several sizes, and the tree's share.
#include "shell/WindowLayout.h"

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

} // namespace
