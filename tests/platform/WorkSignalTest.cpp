// The idle loop's wake-up: notices are kept until a wait consumes them.
#include "platform/WorkSignal.h"

#include <gtest/gtest.h>

#include <thread>

TEST(WorkSignal, NoticesAreKeptUntilConsumedAndWakeAWaiter)
{
    WorkSignal::wait(0); // drop anything an earlier test left
    EXPECT_EQ(WorkSignal::wait(0), 0);

    // Sent before the wait: not lost, and several count as one.
    WorkSignal::notify();
    WorkSignal::notify();
    EXPECT_EQ(WorkSignal::wait(1000), 1);
    EXPECT_EQ(WorkSignal::wait(0), 0);

    // Sent from another thread while waiting without limit.
    std::thread worker([] { WorkSignal::notify(); });
    EXPECT_EQ(WorkSignal::wait(-1), 1);
    worker.join();
    EXPECT_GE(WorkSignal::descriptor(), 0);
}
