#pragma once

// Where the main window goes when no placement is stored, and how its two
// panes share its width: about two thirds of the screen's available area,
// centred, the tree taking a third of the width; neither pane narrower than
// it can be used. Other windows open centred on the main window and within
// the screen's available area.
class WindowLayout {
public:
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;

        friend bool operator==(const Rect&, const Rect&) = default;
    };

    static constexpr int kMinTreeWidth = 160;
    static constexpr int kMinPaneWidth = 240;
    // The smallest first window, when the screen has room for it.
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 480;

    // The first window on a screen whose available area is `available`.
    static Rect firstPlacement(const Rect& available);
    // The tree's share of a window `width` wide.
    static int treeWidth(int width);
    // A window of `width` x `height` centred on `owner`, then moved (and
    // shrunk when larger) to lie within `available`.
    static Rect centredOn(const Rect& owner, int width, int height, const Rect& available);
    // `window` moved, and shrunk when larger, to lie within `available`.
    static Rect within(const Rect& window, const Rect& available);
};
