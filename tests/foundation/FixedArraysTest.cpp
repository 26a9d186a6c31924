/*
 * Typed tests run the same checks on IntArray, UIntArray, ShortArray and UShortArray, each paired
 * with its element type through Arr. They cover add, find, del and indexing, the extreme values of
 * each type across several growths, and whether copy construction and assignment give independent
 * arrays.
 */
#include "foundation/FixedArrays.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

template <class A> class FixedArraysTest : public ::testing::Test {
};

template <class A, class T> struct Arr {
    using Array = A;
    using Element = T;
};
using Arrays = ::testing::Types<Arr<IntArray, int>, Arr<UIntArray, unsigned int>, Arr<ShortArray, short>,
    Arr<UShortArray, unsigned short>>;
TYPED_TEST_SUITE(FixedArraysTest, Arrays);

TYPED_TEST(FixedArraysTest, AddFindDelete)
{
    using T = typename TypeParam::Element;
    typename TypeParam::Array a;
    EXPECT_EQ(a.len(), 0);
    EXPECT_EQ(a.find(T(7)), -1);

    a.add(T(7));
    a.add(T(9));
    a.add(T(7));
    EXPECT_EQ(a.len(), 3);
    EXPECT_EQ(a.find(T(9)), 1);
    EXPECT_EQ(a.find(T(7)), 0); // the first of equal elements
    EXPECT_EQ(a.find(T(8)), -1);

    // del ignores indices outside 0 to len minus one. Deleting index 0 shifts the rest down in
    // order.
    a.del(5);
    a.del(-1);
    a.del(3);
    EXPECT_EQ(a.len(), 3);
    a.del(0);
    EXPECT_EQ(a.len(), 2);
    EXPECT_EQ(a[0], T(9));
    EXPECT_EQ(a[1], T(7));

    a[1] = T(3);
    EXPECT_EQ(a.find(T(3)), 1);
}

TYPED_TEST(FixedArraysTest, ExtremeValuesAndCopies)
{
    using T = typename TypeParam::Element;
    typename TypeParam::Array a;
    // Alternating the type's minimum and maximum shows that storage keeps each value exactly,
    // signed extremes included.
    const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    for (int i = 0; i < 40; i++) // several capacity steps
        a.add(i % 2 ? hi : lo);
    ASSERT_EQ(a.len(), 40);
    EXPECT_EQ(a[38], lo);
    EXPECT_EQ(a[39], hi);
    EXPECT_EQ(a.find(hi), 1);

    typename TypeParam::Array copy(a), assigned;
    assigned.add(T(1));
    assigned = a;
    a.del(0);
    EXPECT_EQ(a.len(), 39);
    EXPECT_EQ(copy.len(), 40);
    EXPECT_EQ(assigned.len(), 40);
    EXPECT_EQ(copy[0], lo);
    EXPECT_EQ(assigned.find(hi), 1);
}

} // namespace
