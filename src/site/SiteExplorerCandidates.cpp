// Candidate pages: addresses that may be HTML pages without saying so, which
// the crawl fetches when htmlByType is set and decides by the response's
// Content-Type (see CandidatePages).
//
// The page limit counts real pages only: pending candidates do not count
// when a page is created, so a candidate that proves not to be HTML never
// takes a place from a page. A candidate that proves to be a page takes its
// place when it is settled; when the limit filled up while it was pending,
// it is dropped like a page the limit refused, and its link stays untyped.
#include "site/SiteExplorer.h"

#include "retrieval/ContentType.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <unordered_set>

int SiteExplorer::realPageCount() const
{
    return pages.len() + waiting.len() - m_candidates.pendingCount();
}

bool SiteExplorer::isCandidateLink(const WebLink* link) const
{
    return htmlByType != 0 && CandidatePages::isCandidateLink(*link);
}

// A response for a pending candidate. True when the candidate became a page
// that goes on to be scanned; false when it is gone.
bool SiteExplorer::settleCandidate(WebPage* page, const Str& text)
{
    if (isHtmlResponse(text))
        return adoptCandidate(page);
    Str mediaType;
    // Without a stated type the body is taken as arbitrary data (RFC 9110,
    // 8.3).
    if (responseMediaType(text, mediaType) != 0)
        mediaType = "application/octet-stream";
    dropCandidate(page, mediaType);
    return false;
}

// The candidate is a page (HTML, or one whose fetch failed): it becomes the
// child of every page that linked to it, unless the page limit is full.
// True when it stays.
bool SiteExplorer::adoptCandidate(WebPage* page)
{
    std::vector<CandidatePages::Referral> referrals = m_candidates.settle(page);
    if (maxPages > 0 && realPageCount() > maxPages) {
        discardCandidate(page);
        return false;
    }
    std::vector<WebPage*> linked;
    std::unordered_set<const WebPage*> seen;
    lock.block();
    for (const CandidatePages::Referral& referral : referrals) {
        WebPage* referrer = referral.referrer;
        // A page with several links to the candidate is its referrer once.
        if (!seen.insert(referrer).second)
            continue;
        page->referrers.add(referrer);
        referrer->children.add(page);
        if (m_takeOver.page == referrer)
            m_takeOver.children->set.insert(page);
        linked.push_back(referrer);
    }
    lock.unblock();
    // A finished referrer shows its new child.
    for (WebPage* referrer : linked)
        notifyChanged(referrer);
    return true;
}

// The candidate is not HTML: the links that led to it name its media type,
// later links to its address will too, and the page goes.
void SiteExplorer::dropCandidate(WebPage* page, const Str& mediaType)
{
    std::vector<CandidatePages::Referral> referrals = m_candidates.settle(page);
    m_candidates.rememberType(indexKey(page->url), mediaType);
    lock.block();
    for (const CandidatePages::Referral& referral : referrals)
        referral.link->setContentType(mediaType);
    lock.unblock();
    discardCandidate(page);
    for (const CandidatePages::Referral& referral : referrals)
        notifyChanged(referral.referrer);
}

// Deletes a candidate that is no node of the graph.
void SiteExplorer::discardCandidate(WebPage* page)
{
    lock.block();
    for (int i = 0; i < waiting.len(); ++i) {
        if (waiting.get(i) == page) {
            waiting.del(i);
            break;
        }
    }
    lock.unblock();
    deletePage(page);
}
