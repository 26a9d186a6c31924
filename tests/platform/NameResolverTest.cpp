// Socket addresses of both families and the name resolver with its test seam.
#include "platform/NameResolver.h"
#include "platform/Socket.h"
#include "support/Loopback6.h"
#include "support/ScopedResolver.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <string>
#include <vector>

namespace {

// Compares through printed text so a failure shows readable addresses.
std::vector<std::string> texts(const std::vector<SocketAddress>& addresses)
{
    std::vector<std::string> out;
    for (const SocketAddress& a : addresses)
        out.push_back(a.text());
    return out;
}

TEST(SocketAddress, NumericAddressesOfBothFamilies)
{
    // AF_UNSPEC marks text that is not a numeric address. Such a result is invalid, prints as
    // empty text and has port 0.
    const struct {
        const char* text;
        int family;
        const char* printed;
    } cases[] = {
        { "127.0.0.1", AF_INET, "127.0.0.1:8080" },
        { "::1", AF_INET6, "[::1]:8080" },
        { "2001:DB8:0:0::1", AF_INET6, "[2001:db8::1]:8080" },
        { "::ffff:127.0.0.1", AF_INET6, "[::ffff:127.0.0.1]:8080" },
        { "[::1]", AF_UNSPEC, "" },
        { "localhost", AF_UNSPEC, "" },
        { "1.2.3", AF_UNSPEC, "" },
        { "", AF_UNSPEC, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SocketAddress a = SocketAddress::fromNumeric(c.text, 8080);
        EXPECT_EQ(a.family(), c.family);
        EXPECT_EQ(a.valid(), c.family != AF_UNSPEC);
        EXPECT_EQ(a.text(), c.printed);
        EXPECT_EQ(a.port(), a.valid() ? 8080 : 0);
    }
    EXPECT_FALSE(SocketAddress::fromNumeric(nullptr, 80).valid());
    const SocketAddress v6 = SocketAddress::fromNumeric("::1", 80);
    // withPort returns a new address; v6 keeps port 80, as the next two checks show.
    EXPECT_EQ(v6.withPort(443).text(), "[::1]:443");
    EXPECT_TRUE(v6.withPort(443) == SocketAddress::fromNumeric("::1", 443));
    EXPECT_FALSE(v6 == SocketAddress::fromNumeric("::1", 443));
    // fromIPv4 takes the address in network byte order, hence htonl.
    EXPECT_EQ(SocketAddress::fromIPv4(htonl(INADDR_LOOPBACK), 81).text(), "127.0.0.1:81");
    sockaddr local {};
    local.sa_family = AF_UNIX;
    // A Unix-domain address and a null pointer both give invalid addresses.
    EXPECT_FALSE(SocketAddress::fromSystem(&local, sizeof local).valid());
    EXPECT_FALSE(SocketAddress::fromSystem(nullptr, 0).valid());
}

TEST(NameResolver, NumericHostsAndLiteralsNeedNoNameService)
{
    std::vector<std::string> asked;
    // The fake records every name lookup. The numeric hosts below must resolve without reaching
    // it, so asked stays empty.
    ScopedResolver fake([&](const std::string& host, uint16_t) {
        asked.push_back(host);
        return std::vector<SocketAddress>();
    });
    const struct {
        const char* host;
        std::vector<std::string> addresses;
    } cases[] = {
        { "127.0.0.1", { "127.0.0.1:80" } },
        { "[::1]", { "[::1]:80" } },
        { "[2001:db8::7]", { "[2001:db8::7]:80" } },
        { "::1", { "[::1]:80" } },
        // Brackets hold an IPv6 address or nothing usable.
        { "[127.0.0.1]", {} },
        { "[::g]", {} },
        { "[]", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // Unlike fromNumeric, resolve accepts an IPv6 literal inside brackets as well as bare.
        EXPECT_EQ(texts(NameResolver::resolve(c.host, 80)), c.addresses);
    }
    EXPECT_TRUE(NameResolver::resolve(nullptr, 80).empty());
    EXPECT_TRUE(asked.empty());
}

TEST(NameResolver, NamesGoToTheInstalledFunctionInItsOrder)
{
    std::vector<std::pair<std::string, uint16_t>> asked;
    ScopedResolver fake([&](const std::string& host, uint16_t port) {
        asked.emplace_back(host, port);
        std::vector<SocketAddress> out { SocketAddress::fromNumeric("::1", 1),
            SocketAddress::fromNumeric("127.0.0.2", 2), SocketAddress::fromNumeric("127.0.0.1", port) };
        if (host == "many.test")
            out.resize(40, SocketAddress::fromNumeric("127.0.0.3", 3));
        return out;
    });
    EXPECT_EQ(texts(NameResolver::resolve("dual.test", 8080)),
        (std::vector<std::string> { "[::1]:1", "127.0.0.2:2", "127.0.0.1:8080" }));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, uint16_t>> { { "dual.test", 8080 } }));
    // The fake pads many.test to 40 addresses, and resolve returns exactly maxAddresses of them.
    EXPECT_EQ(NameResolver::resolve("many.test", 80).size(), NameResolver::maxAddresses);
}

TEST(NameResolver, SystemResolverGivesLoopbackForLocalhost)
{
    // Passing nullptr lets the real system lookup run.
    ScopedResolver system(nullptr);
    const std::vector<SocketAddress> found = NameResolver::resolve("localhost", 8080);
    ASSERT_FALSE(found.empty());
    for (const SocketAddress& a : found) {
        SCOPED_TRACE(a.text());
        EXPECT_TRUE(a.text() == "127.0.0.1:8080" || a.text() == "[::1]:8080");
    }
    // A name under .invalid never resolves, so the result is empty.
    EXPECT_TRUE(NameResolver::resolve("no-such-host.invalid", 80).empty());
    EXPECT_TRUE(NameResolver::systemResolve("localhost", 80, true).empty());
}

TEST(SocketIPv6, ListensConnectsAndExchangesBytesOnLoopback)
{
    if (!hasLoopback6())
        GTEST_SKIP() << kNoLoopback6;
    Socket listener;
    // Port 0 lets the system choose a free port, which localPort then reads back.
    ASSERT_TRUE(listener.listen(SocketAddress::fromNumeric("::1", 0)));
    const SocketAddress at = SocketAddress::fromNumeric("::1", listener.localPort());
    ASSERT_NE(at.port(), 0);

    Socket client;
    // Each socket gets a timeout before it waits on the network.
    client.setTimeout(5000);
    ASSERT_TRUE(client.open(AF_INET6));
    ASSERT_EQ(client.connect(at), SocketResult::Ok);
    Socket served;
    listener.setTimeout(5000);
    ASSERT_EQ(listener.accept(served), SocketResult::Ok);
    ASSERT_EQ(client.sendAll("ping", 4), SocketResult::Ok);
    served.setTimeout(5000);
    // The buffer is larger than the four bytes sent, so got tells how many actually arrived.
    char buffer[8] = {};
    size_t got = 0;
    ASSERT_EQ(served.receive(buffer, sizeof buffer, &got), SocketResult::Ok);
    EXPECT_EQ(std::string(buffer, got), "ping");

    // The listener takes IPv6 only, and a socket of one family cannot reach
    // an address of the other.
    Socket v4;
    ASSERT_TRUE(v4.open(AF_INET));
    // An IPv4 socket cannot connect to the IPv6 address.
    EXPECT_EQ(v4.connect(at), SocketResult::Failed);
    Socket overV4;
    overV4.setTimeout(5000);
    ASSERT_TRUE(overV4.open(AF_INET));
    EXPECT_EQ(overV4.connect(SocketAddress::fromNumeric("127.0.0.1", at.port())), SocketResult::Failed);
}

} // namespace
