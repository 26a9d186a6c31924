/*
 * Counts a page's outgoing links, those to its own host (compared ignoring case), its image links,
 * and the referrers that link to it.
 */
#include "site/PageLinkCounts.h"

#include "site/WebLink.h"
#include "site/WebPage.h"

PageLinkCounts PageLinkCounts::of(const WebPage& page)
{
    PageLinkCounts counts;
    counts.out = page.links.len();
    for (int i = 0; i < page.links.len(); ++i) {
        const WebLink* link = static_cast<const WebLink*>(page.links.get(i));
        counts.outInside += link->url.getHost().icmp(page.url.getHost()) == 0;
        counts.images += link->type == WebLink::kImage;
    }
    counts.in = page.referrers.len();
    return counts;
}
