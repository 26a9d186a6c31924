/*
 * Checks ObjList<Str>, an indexed list that holds its own copies of the items. The tests compare
 * the list with string vectors through the items helper. They cover clamped insert positions,
 * out-of-range get and del, growth across many inserts at both ends, and independent items after
 * copy, assignment and inserting an item of the same list.
 */
#include "foundation/ObjList.h"
#include "foundation/Str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads every index through operator[] and the conversion to const char*, so a test can compare a
// whole list in one check.
std::vector<std::string> items(const ObjList<Str>& l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.len(); i++)
        out.emplace_back(static_cast<const char*>(l[i]));
    return out;
}

using Texts = std::vector<std::string>;

TEST(ObjList, AddInsertAndGet)
{
    ObjList<Str> l;
    EXPECT_EQ(l.len(), 0);
    EXPECT_EQ(l.get(0), nullptr);
    l.add("a");
    l.add("b");
    // A position below 0 inserts at the front, and a position past the end appends, as 9 does
    // below.
    l.ins("p", -5);
    EXPECT_EQ(items(l), (Texts { "p", "a", "b" }));
    l.ins("q", 9);
    EXPECT_EQ(items(l), (Texts { "p", "a", "b", "q" }));
    l.ins("r", 2);
    EXPECT_EQ(items(l), (Texts { "p", "a", "r", "b", "q" }));
    ASSERT_NE(l.get(4), nullptr);
    EXPECT_EQ(l.get(4)->cmp("q"), 0);
    // get returns null for any index outside 0 to len-1.
    EXPECT_EQ(l.get(5), nullptr);
    EXPECT_EQ(l.get(-1), nullptr);
}

TEST(ObjList, DeleteRemovesAndFreesTheLastSlotArray)
{
    ObjList<Str> l;
    for (const char* t : { "a", "b", "c" })
        l.add(t);
    // del ignores indexes outside the list.
    l.del(3);
    l.del(-1);
    EXPECT_EQ(items(l), (Texts { "a", "b", "c" }));
    l.del(1);
    EXPECT_EQ(items(l), (Texts { "a", "c" }));
    l.del(0);
    l.del(0);
    EXPECT_EQ(l.len(), 0);
    EXPECT_EQ(l.get(0), nullptr);
    // An emptied list accepts items again.
    l.add("again");
    EXPECT_EQ(items(l), (Texts { "again" }));
}

TEST(ObjList, GrowsPastItsSlotBlocks)
{
    ObjList<Str> l;
    Texts expected;
    // Odd numbers go to the end and even ones to the front, so the list ends as 98, 96, …, 0, 1,
    // 3, …, 99.
    for (int i = 0; i < 100; i++) {
        Str s;
        s = i;
        if (i % 2) {
            l.add(s);
            expected.push_back(std::to_string(i));
        } else {
            l.ins(s, 0);
            expected.insert(expected.begin(), std::to_string(i));
        }
    }
    EXPECT_EQ(items(l), expected);
}

TEST(ObjList, OwnsIndependentCopies)
{
    Str s("x");
    ObjList<Str> l;
    // add stores a copy, so appending to s afterwards leaves the item as x.
    l.add(s);
    s.cat("y");
    EXPECT_EQ(items(l), (Texts { "x" }));

    // Inserting one of the list's own items copies it before the slots move.
    for (int i = 0; i < 40; i++)
        l.ins(l[0], 0);
    EXPECT_EQ(l.len(), 41);
    EXPECT_EQ(l[40].cmp("x"), 0);

    // The copy holds separate items: appending to l[0] leaves copy[0] as x.
    ObjList<Str> copy(l);
    l[0].cat("z");
    EXPECT_EQ(copy[0].cmp("x"), 0);
    ObjList<Str> assigned;
    assigned.add("old");
    assigned = copy;
    EXPECT_EQ(assigned.len(), 41);
    ObjList<Str>& same = assigned;
    // Self-assignment through a reference must keep all 41 items.
    assigned = same;
    EXPECT_EQ(assigned.len(), 41);
    l.clear();
    EXPECT_EQ(l.len(), 0);
    EXPECT_EQ(copy.len(), 41);
}

} // namespace
