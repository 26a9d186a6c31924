/*
 * Checks PtrList, a list of untyped pointers whose capacity the tests read directly. The rules
 * checked are: growth by 32 slots up to 256 and by a quarter in multiples of 32 beyond that;
 * release of all slots when the last item is deleted; clamped insert positions; null for any index
 * out of range; and shrinkToFit trimming to the length. A seeded random run checks order against a
 * std::vector doing the same steps. The items array only gives the pointers distinct addresses,
 * and nothing reads through them.
 */
#include "foundation/PtrList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

int items[100];

std::vector<void*> contents(const PtrList& l)
{
    std::vector<void*> v;
    for (int i = 0; i < l.len(); i++)
        v.push_back(l.get(i));
    return v;
}

// A list of hundreds of thousands of links must not be copied 32 slots at a
// time: past 256 slots the list grows by a quarter, in whole 32-slot steps.
TEST(PtrListTest, LargeListsGrowByAQuarter)
{
    PtrList l;
    int growths = 0;
    int last = 0;
    for (int i = 0; i < 500000; i++) {
        l.add(&items[i % 100]);
        // Counts each change of capacity. At 256 the step is a quarter, 64 slots, which gives 320,
        // and every capacity is a whole number of 32-slot steps.
        if (l.capacity() != last) {
            growths++;
            if (last == 256) {
                EXPECT_EQ(l.capacity(), 320);
            }
            EXPECT_EQ(l.capacity() % 32, 0);
            last = l.capacity();
        }
    }
    EXPECT_EQ(l.len(), 500000);
    // Quarter growth reaches 500000 slots in a few dozen steps, whereas steps of 32 alone would
    // take over 15000.
    EXPECT_LT(growths, 60);
    EXPECT_EQ(l.get(499999), &items[99]);
}

TEST(PtrListTest, GrowsByThirtyTwoSlots)
{
    PtrList l;
    // Capacity starts at 0 and rises by 32 each time the list is full. The 33rd add gives 64, and
    // the 65th item, counting the insert, gives 96.
    EXPECT_EQ(l.capacity(), 0);
    for (int i = 0; i < 32; i++)
        l.add(&items[i]);
    EXPECT_EQ(l.capacity(), 32);
    l.add(&items[32]);
    EXPECT_EQ(l.capacity(), 64);
    // Inserting at 10 shifts the items from index 10 onward up by one, so items[10] moves to index
    // 11.
    l.ins(&items[99], 10);
    for (int i = 34; i < 65; i++)
        l.add(&items[i]);
    EXPECT_EQ(l.len(), 65);
    EXPECT_EQ(l.capacity(), 96);
    EXPECT_EQ(l.get(10), &items[99]);
    EXPECT_EQ(l.get(11), &items[10]);
    EXPECT_EQ(l.get(64), &items[64]);

    l.clear();
    EXPECT_EQ(l.len(), 0);
    EXPECT_EQ(l.capacity(), 0);
    EXPECT_EQ(l.get(0), nullptr);
}

TEST(PtrListTest, InsertPositions)
{
    void* a = &items[0];
    void* b = &items[1];
    void* p = &items[2];
    struct Case {
        int at;
        std::vector<void*> expected;
    } cases[] = {
        { -5, { p, a, b } },
        { 0, { p, a, b } },
        { 1, { a, p, b } },
        { 2, { a, b, p } },
        { 9, { a, b, p } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        PtrList l;
        l.add(a);
        l.add(b);
        l.ins(p, c.at);
        EXPECT_EQ(contents(l), c.expected);
    }

    PtrList empty;
    // Inserting into an empty list at any position puts the item at index 0 and allocates the
    // first 32 slots.
    empty.ins(p, -1);
    EXPECT_EQ(contents(empty), std::vector<void*> { p });
    EXPECT_EQ(empty.capacity(), 32);
}

TEST(PtrListTest, DeleteAndGetOutOfRange)
{
    void* a = &items[0];
    void* b = &items[1];
    void* c = &items[2];
    PtrList l;
    l.add(a);
    l.add(b);
    l.add(c);
    l.add(nullptr);
    EXPECT_EQ(l.get(-1), nullptr);
    EXPECT_EQ(l.get(4), nullptr);
    // del returns the removed pointer, or null when the index is outside the list, in which case
    // the list is unchanged.
    EXPECT_EQ(l.del(-1), nullptr);
    EXPECT_EQ(l.del(4), nullptr);
    EXPECT_EQ(l.len(), 4);

    EXPECT_EQ(l.del(1), b);
    EXPECT_EQ(contents(l), (std::vector<void*> { a, c, nullptr }));
    EXPECT_EQ(l.del(2), nullptr); // the stored null itself
    EXPECT_EQ(l.del(0), a);
    // The capacity stays at 32 while one item remains.
    EXPECT_EQ(l.capacity(), 32);
    EXPECT_EQ(l.del(0), c); // the last item frees the slots
    EXPECT_EQ(l.len(), 0);
    EXPECT_EQ(l.capacity(), 0);

    l.add(b); // usable again
    EXPECT_EQ(contents(l), std::vector<void*> { b });
}

} // namespace

// A crawl's waiting list: pages are added at the end and finished near the
// front, with inserts and removals anywhere between. Checked step by step
// against std::vector doing the same.
TEST(PtrListTest, RemovalsNearTheFrontKeepOrderThroughAddsAndInserts)
{
    PtrList l;
    std::vector<void*> model;
    unsigned seed = 12345;
    // A fixed linear congruential generator gives the same sequence of steps on each run.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    for (int step = 0; step < 20000; ++step) {
        // Each step adds, deletes near the front, deletes anywhere or inserts anywhere, with
        // chances of 5, 3, 1 and 1 in 10. An empty model always takes an add, so the modulo by
        // model.size() below never sees 0.
        const int choice = next() % 10;
        void* item = &items[step % 100];
        if (choice < 5 || model.empty()) {
            l.add(item);
            model.push_back(item);
        } else if (choice < 8) {
            // Near the front, as finished pages leave the queue.
            const int i = next() % std::min<int>(4, static_cast<int>(model.size()));
            EXPECT_EQ(l.del(i), model[static_cast<size_t>(i)]);
            model.erase(model.begin() + i);
        } else if (choice < 9) {
            const int i = next() % static_cast<int>(model.size());
            EXPECT_EQ(l.del(i), model[static_cast<size_t>(i)]);
            model.erase(model.begin() + i);
        } else {
            // Using size + 1 includes the position just past the end, which appends.
            const int i = next() % static_cast<int>(model.size() + 1);
            l.ins(item, i);
            model.insert(model.begin() + i, item);
        }
        ASSERT_EQ(l.len(), static_cast<int>(model.size())) << "step " << step;
    }
    EXPECT_EQ(contents(l), model);
    EXPECT_EQ(l.get(-1), nullptr);
    EXPECT_EQ(l.get(l.len()), nullptr);
    // Bounds the spare room left after the mixed run.
    EXPECT_LE(l.capacity(), 2 * l.len() + 64);
}

TEST(PtrListTest, ShrinkToFitKeepsItemsAndTheListStillGrows)
{
    // shrinkToFit sets the capacity to the exact length, 58 here, which is not a multiple of 32.
    // Later add and ins calls still grow the list from there, and on an empty list shrinkToFit
    // releases everything.
    PtrList l;
    for (int i = 0; i < 60; i++)
        l.add(&items[i]);
    l.del(0);
    l.del(0);
    l.shrinkToFit();
    EXPECT_EQ(l.capacity(), 58);
    EXPECT_EQ(l.get(0), &items[2]);
    EXPECT_EQ(l.get(57), &items[59]);
    l.add(&items[99]);
    l.ins(&items[98], 0);
    EXPECT_EQ(l.len(), 60);
    EXPECT_EQ(l.get(0), &items[98]);
    EXPECT_EQ(l.get(59), &items[99]);
    while (l.len() > 0)
        l.del(0);
    l.shrinkToFit();
    EXPECT_EQ(l.capacity(), 0);
}
