/*
 * Checks that ParseWorkers runs posted jobs on its own threads, never more than the count it was
 * built with, and that jobs still queued run before the pool is destroyed.
 */
#include "site/ParseWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::atomic<int> done { 0 };
    std::thread::id ranOn;
};

void runJob(Job& job)
{
    job.ranOn = std::this_thread::get_id();
    // done is set last, with release order, so the write to ranOn comes before done reads 1.
    job.done.store(1, std::memory_order_release);
}

} // namespace

TEST(ParseWorkersTest, ManyJobsRunOnFewLastingThreads)
{
    ParseWorkers workers(3);
    std::vector<std::unique_ptr<Job>> jobs;
    for (int i = 0; i < 200; ++i) {
        jobs.push_back(std::make_unique<Job>());
        Job* job = jobs.back().get();
        // Each Job lives on the heap, so the pointer the lambda captures stays valid while the
        // vector grows.
        ASSERT_TRUE(workers.post([job] { runJob(*job); }));
    }
    for (auto& job : jobs) {
        workers.waitFor(job->done);
        EXPECT_NE(job->ranOn, std::this_thread::get_id());
    }
    EXPECT_GE(workers.threadCount(), 1);
    EXPECT_LE(workers.threadCount(), 3);
}

TEST(ParseWorkersTest, JobsStillQueuedRunBeforeThePoolEnds)
{
    std::atomic<int> ran { 0 };
    std::atomic<int> release { 0 };
    {
        ParseWorkers workers(1);
        // The first job holds the only thread, so the rest wait in the queue.
        ASSERT_TRUE(workers.post([&] {
            while (!release.load())
                std::this_thread::yield();
            ++ran;
        }));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(workers.post([&] { ++ran; }));
        // Set only after all six posts, so the five quick jobs are still queued when the block
        // ends; the pool's destructor must still run them to reach 6.
        release.store(1);
    }
    EXPECT_EQ(ran.load(), 6);
}
