/*
 * Keeps one process-wide snapshot behind an atomic shared pointer that starts as a default
 * snapshot. publish() swaps in a replacement, and each hook loads it once, so a concurrent publish
 * cannot mix old and new switches or limits.
 */
#include "ratings/RatingsSnapshot.h"

#include <atomic>

namespace {

std::atomic<std::shared_ptr<const RatingsSnapshot>>& published()
{
    static std::atomic<std::shared_ptr<const RatingsSnapshot>> snapshot {
        std::make_shared<RatingsSnapshot>()
    };
    return snapshot;
}

} // namespace

std::shared_ptr<const RatingsSnapshot> RatingsSnapshot::current()
{
    return published().load();
}

void RatingsSnapshot::publish(std::shared_ptr<const RatingsSnapshot> snapshot)
{
    // A null snapshot becomes a default one, so current() never hands out null and ratePage() and
    // markedPage() can dereference it.
    if (!snapshot)
        snapshot = std::make_shared<RatingsSnapshot>();
    published().store(std::move(snapshot));
}

void RatingsSnapshot::ratePage(const Str& labels, int& rated, int& verdict)
{
    const std::shared_ptr<const RatingsSnapshot> now = current();
    if (!now->switches.ratingsOn || labels.len() == 0)
        return;
    const RatingResult result = LabelEvaluation::evaluate(now->limits, labels);
    rated = result.rated;
    verdict = result.verdict;
}

bool RatingsSnapshot::markedPage(const WebPage& page)
{
    return LabelEvaluation::isMarked(page, current()->switches);
}
