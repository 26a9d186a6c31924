/*
 * Keeps the pages whose kind is not yet known, each mapped to the links that led to it, and the
 * media types of keys found not to be HTML. A page waits from add until settle; while it waits,
 * addReferral appends to its list, and settle hands the list back and ends the wait. forget drops
 * pages and referrers the engine is deleting. clear empties both maps.
 */
#include "site/CandidatePages.h"

#include "site/WebLink.h"
#include "url/PageCandidate.h"

#include <algorithm>

bool CandidatePages::isCandidateLink(const WebLink& link)
{
    if (link.type != WebLink::kAnchor && link.type != WebLink::kImageMap)
        return false;
    return PageCandidate::isCandidate(link.url);
}

void CandidatePages::add(const WebPage* page)
{
    // emplace leaves an existing entry alone, so adding a pending page twice keeps the referrals
    // it already has.
    m_pending.emplace(page, std::vector<Referral>());
}

void CandidatePages::addReferral(const WebPage* page, WebPage* referrer, WebLink* link)
{
    // A referral for a page that was never added, or is already settled, is dropped without
    // notice.
    auto found = m_pending.find(page);
    if (found != m_pending.end())
        found->second.push_back({ referrer, link });
}

std::vector<CandidatePages::Referral> CandidatePages::settle(const WebPage* page)
{
    std::vector<Referral> referrals;
    auto found = m_pending.find(page);
    if (found == m_pending.end())
        return referrals;
    // The swap moves the list out without copying it before the entry is erased.
    referrals.swap(found->second);
    m_pending.erase(found);
    return referrals;
}

void CandidatePages::rememberType(const std::string& key, const Str& mediaType)
{
    // A later media type for the same key replaces the earlier one.
    m_types[key] = mediaType;
}

bool CandidatePages::typeLink(const std::string& key, WebLink& link) const
{
    auto found = m_types.find(key);
    if (found == m_types.end())
        return false;
    link.setContentType(found->second);
    return true;
}

void CandidatePages::forget(const std::unordered_set<const void*>& gone)
{
    if (m_pending.empty())
        return;
    for (auto at = m_pending.begin(); at != m_pending.end();) {
        // A page that is going away loses its entry and all its referrals. Otherwise only the
        // referrals from departing referrers are removed, and the rest keep their order.
        if (gone.count(at->first)) {
            at = m_pending.erase(at);
            continue;
        }
        auto& referrals = at->second;
        referrals.erase(std::remove_if(referrals.begin(), referrals.end(),
                            [&](const Referral& referral) { return gone.count(referral.referrer) != 0; }),
            referrals.end());
        ++at;
    }
}

void CandidatePages::clear()
{
    m_pending.clear();
    m_types.clear();
}
