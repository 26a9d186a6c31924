#pragma once

class WebPage;

// How many links a page has: out of it (all, to its own host, to images)
// and into it from the pages of the exploration. The Pages view and the
// exports count alike through this.
struct PageLinkCounts {
    int out = 0;
    int outInside = 0; // links to the page's own host
    int images = 0;
    int in = 0; // pages linking here

    static PageLinkCounts of(const WebPage& page);
};
