#include "foundation/Str.h"

#include <gtest/gtest.h>

TEST(Str, EmptyStringReadsAsEmptyText)
{
    Str s;
    EXPECT_EQ(s.len(), 0);
    EXPECT_STREQ(static_cast<const char*>(s), "");
    Str n(static_cast<const char*>(nullptr));
    EXPECT_EQ(n.len(), 0);
}
