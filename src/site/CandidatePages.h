#pragma once

#include "foundation/Str.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class WebLink;
class WebPage;

// The bookkeeping of a crawl that decides pages by their Content-Type.
// A candidate page is made for an address that may or may not name an HTML
// page (PageCandidate::isCandidate). It is fetched like any page but is no
// node of the site graph while it is pending: the pages whose links led to
// it wait here, with those links, until its response shows what it is. This
// also remembers the addresses found not to be HTML, by the engine's index
// key, with their media types, so that they are neither fetched again nor
// made pages.
//
// It holds pointers to pages it does not own: the engine tells it about
// every page it deletes (forget).
class CandidatePages {
public:
    // One link that led to a pending page, and the page it was found on.
    struct Referral {
        WebPage* referrer;
        WebLink* link;
    };

    // A link that may lead to a candidate page: an anchor or an image-map
    // area (not an image or frame source) whose target is a candidate.
    static bool isCandidateLink(const WebLink& link);

    void add(const WebPage* page);
    bool isPending(const WebPage* page) const { return m_pending.count(page) != 0; }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    // Records one more link that leads to the pending page.
    void addReferral(const WebPage* page, WebPage* referrer, WebLink* link);
    // Ends the wait of a pending page and returns its referrals in the order
    // they were made.
    std::vector<Referral> settle(const WebPage* page);

    // The address under `key` is not HTML: its response named `mediaType`.
    void rememberType(const std::string& key, const Str& mediaType);
    // When the address under `key` is known not to be HTML, names its media
    // type on the link and returns true.
    bool typeLink(const std::string& key, WebLink& link) const;

    // Forgets pending pages and referrers that are going away.
    void forget(const std::unordered_set<const void*>& gone);
    void clear();

private:
    std::unordered_map<const WebPage*, std::vector<Referral>> m_pending;
    std::unordered_map<std::string, Str> m_types;
};
