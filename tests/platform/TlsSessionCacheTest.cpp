// The per-server TLS session cache: replacement, copies and its bound.
#include "platform/TlsSessionCache.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

namespace {

// A session told apart from others by its timeout.
SSL_SESSION* session(long mark)
{
    SSL_SESSION* made = SSL_SESSION_new();
    SSL_SESSION_set_timeout(made, mark);
    return made;
}

// The mark of the server's cached session, 0 when there is none.
long markOf(const TlsSessionCache& cache, const char* server)
{
    SSL_SESSION* copy = cache.take(server);
    if (!copy)
        return 0;
    long mark = SSL_SESSION_get_timeout(copy);
    SSL_SESSION_free(copy);
    return mark;
}

} // namespace

TEST(TlsSessionCache, KeepsTheLatestSessionPerServerAndDropsTheOldestBeyondItsCapacity)
{
    TlsSessionCache cache(2);
    cache.store("a:443", session(1));
    cache.store("a:443", session(2)); // replaces (and frees) the first
    EXPECT_EQ(markOf(cache, "a:443"), 2);

    cache.store("b:443", session(3));
    cache.store("c:443", session(4));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(markOf(cache, "a:443"), 0);
    EXPECT_EQ(markOf(cache, "b:443"), 3);
    EXPECT_EQ(markOf(cache, "c:443"), 4);
    cache.forget("b:443");
    EXPECT_EQ(markOf(cache, "b:443"), 0);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(TlsSessionCache, EachTakeIsACopyOfItsOwn)
{
    TlsSessionCache cache;
    cache.store("a:443", session(7));
    SSL_SESSION* first = cache.take("a:443");
    SSL_SESSION* second = cache.take("a:443");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    SSL_SESSION_set_timeout(first, 99);
    EXPECT_EQ(SSL_SESSION_get_timeout(second), 7);
    SSL_SESSION_free(first);
    SSL_SESSION_free(second);
    EXPECT_EQ(markOf(cache, "a:443"), 7);
}
