/*
 * Checks SharedText, a handle to text that is kept once per distinct content. Handles made from
 * equal text point at one entry, which sameEntry compares, and distinctCount reports how many
 * entries exist. Handles can be copied, moved, cleared and reassigned, and entries nobody holds
 * must stop counting once recent texts are pushed out. Empty text gets no entry at all. The last
 * test runs several threads on the same texts at once.
 */
#include "foundation/SharedText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

TEST(SharedTextTest, EqualTextsShareOneEntryAndDifferentOnesDoNot)
{
    // A Str, a C string and the first 16 characters of a longer string_view all give the same
    // entry. Only the bytes matter, so a difference in case gives a new entry.
    SharedText a(Str("folder/page.html"));
    SharedText b("folder/page.html");
    SharedText c;
    c = std::string_view("folder/page.htmlXYZ").substr(0, 16);
    SharedText d("folder/Page.html");
    EXPECT_TRUE(a.sameEntry(b));
    EXPECT_TRUE(a.sameEntry(c));
    EXPECT_FALSE(a.sameEntry(d));
    EXPECT_EQ(a, "folder/page.html");
    EXPECT_EQ(c.len(), 16);
    EXPECT_EQ(d.str().cmp("folder/Page.html"), 0);
}

TEST(SharedTextTest, EmptyTextsHoldNothing)
{
    // The default, empty, empty-Str and null-pointer forms all give a handle with no entry, a len
    // of 0 and an empty C string.
    for (SharedText empty :
        { SharedText(), SharedText(""), SharedText(Str()), SharedText(static_cast<const char*>(nullptr)) }) {
        EXPECT_EQ(empty.identity(), nullptr);
        EXPECT_EQ(empty.len(), 0);
        EXPECT_STREQ(empty.c_str(), "");
    }
    SharedText cut;
    // A view that starts with a zero byte counts as empty as well.
    cut = std::string_view("\0after", 6);
    EXPECT_EQ(cut.identity(), nullptr);
}

TEST(SharedTextTest, TheLastHolderTakesTheTextAway)
{
    const long long before = SharedText::distinctCount();
    {
        // Copying and moving share the one entry, so the count rises by exactly one.
        SharedText first("a text held by no one else 8c1f");
        SharedText copy = first;
        SharedText moved = std::move(copy);
        EXPECT_EQ(SharedText::distinctCount(), before + 1);
        first.clear();
        EXPECT_EQ(moved, "a text held by no one else 8c1f");
        // Assigning a handle its own text keeps it.
        moved = moved.str();
        EXPECT_EQ(moved, "a text held by no one else 8c1f");
    }
    // This thread's cache of recent texts may still hold it; a flood of
    // other texts pushes it out.
    std::vector<SharedText> others;
    for (int i = 0; i < 4096; ++i)
        others.emplace_back(Str(("flood " + std::to_string(i)).c_str()));
    others.clear();
    for (int i = 0; i < 4096; ++i)
        SharedText(Str(("flood again " + std::to_string(i)).c_str()));
    // The count may exceed its starting value by at most 512, so the first text and most of the
    // 8192 flood texts must be gone.
    EXPECT_LE(SharedText::distinctCount(), before + 512);
}

// Threads making, copying and dropping the same few texts and many of their
// own at once: every handle keeps its text, and equal texts stay one entry.
TEST(SharedTextTest, ThreadsShareTextsSafely)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            // Each thread keeps up to 100 recent handles and trims them to the newest 50, so
            // entries outlive the round that made them and are dropped in a later one. Two kept
            // handles in every three are common texts that the other threads share.
            std::vector<SharedText> kept;
            for (int i = 0; i < kRounds; ++i) {
                const std::string common = "common " + std::to_string(i % 50);
                const std::string own = "thread " + std::to_string(t) + " " + std::to_string(i);
                SharedText a(Str(common.c_str()));
                SharedText b(Str(own.c_str()));
                // Each thread writes only its own slot in faults, so the counts need no lock.
                if (a.str().cmp(common.c_str()) != 0 || b.str().cmp(own.c_str()) != 0)
                    ++faults[static_cast<size_t>(t)];
                kept.push_back(i % 3 ? a : b);
                if (kept.size() > 100)
                    kept.erase(kept.begin(), kept.begin() + 50);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int fault : faults)
        EXPECT_EQ(fault, 0);
    // Both temporaries live until the end of the full expression, so they must share one entry.
    EXPECT_TRUE(SharedText("common 7").sameEntry(SharedText(Str("common 7"))));
}
