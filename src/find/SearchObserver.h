#pragma once

// What a running search tells its owner, in order, from the search's worker
// thread. A window forwards these to its own thread (a queued call).
class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    // Results 0 to count - 1 have been handed over: SiteSearch::takeResults
    // now yields at least them.
    virtual void resultsReady(int count) = 0;
    // The walk ended on its own (not by a stop); every result has been
    // handed over and announced.
    virtual void searchEnded() = 0;
};
