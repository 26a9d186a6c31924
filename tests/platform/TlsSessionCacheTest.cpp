// The per-server TLS session cache: replacement and its bound.
#include "platform/TlsSessionCache.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

TEST(TlsSessionCache, KeepsOneSessionPerServerAndDropsTheOldestBeyondItsCapacity)
{
    TlsSessionCache cache(2);
    SSL_SESSION* first = SSL_SESSION_new();
    cache.store("a:443", first);
    cache.store("a:443", SSL_SESSION_new()); // replaces (and frees) the first
    SSL_SESSION* kept = cache.take("a:443");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, first);
    SSL_SESSION_free(kept);

    cache.store("b:443", SSL_SESSION_new());
    cache.store("c:443", SSL_SESSION_new());
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.take("a:443"), nullptr);
    for (const char* server : { "b:443", "c:443" }) {
        SSL_SESSION* session = cache.take(server);
        EXPECT_NE(session, nullptr) << server;
        SSL_SESSION_free(session);
    }
    cache.forget("b:443");
    EXPECT_EQ(cache.take("b:443"), nullptr);
    EXPECT_EQ(cache.size(), 1u);
}
