#pragma once

// How the status bar's address and title share the room left beside the
// exploration counts: a text that needs less than half has all it needs and
// the other takes the rest; two long texts get half each.
class StatusShares {
public:
    // The width the title is given, from the room both parts have together
    // and the widths their whole texts need.
    static int titleWidth(int room, int addressNeeds, int titleNeeds);
};
