// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ServerAddress.h"

namespace velmoro {
namespace {

// One row: the text to split, the host expected or nullopt when the text must be refused, and the
// port expected with it.
struct AddressCase {
  std::string Text;
  std::optional<std::string> Host;  // nothing: refused
  std::int32_t Port = 0;
};

TEST(SplitHostAndPort, HostsPortsAndBracketedIPv6) {
  // The default port 43 applies when no port is given, as "[::1]" gives ::1 and 43. Ports outside
  // 1 to 65535, empty parts, text after a closing bracket, a bracketed non-address and a slash are
  // all refused.
  const AddressCase cases[] = {
      {"whois.example", "whois.example", 43},
      {"whois.example:4343", "whois.example", 4343},
      {"127.0.0.1:1", "127.0.0.1", 1},
      {"[::1]", "::1", 43},
      {"[::1]:4343", "::1", 4343},
      {"[2001:db8::7]:65535", "2001:db8::7", 65535},
      {"", std::nullopt},
      {":43", std::nullopt},
      {"host:", std::nullopt},
      {"host:0", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:4x", std::nullopt},
      {"::1", std::nullopt},  // without brackets the port cannot be told from the address
      {"[::1", std::nullopt},
      {"[]:43", std::nullopt},
      {"[::1]43", std::nullopt},
      {"[host]:43", std::nullopt},
      {"host/path:43", std::nullopt},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto address = SplitHostAndPort(c.Text, 43);
    // ASSERT ends the whole test on a mismatch, so *c.Host is only read when both sides hold a
    // value.
    ASSERT_EQ(address.has_value(), c.Host.has_value());
    if (!address) continue;
    EXPECT_EQ(address->Host, *c.Host);
    EXPECT_EQ(address->Port, c.Port);
  }
}

TEST(ParseProxy, SchemesNeedAHostAndAPort) {
  const auto socks5 = ParseProxy("socks5://[::1]:1080");
  ASSERT_TRUE(socks5);
  EXPECT_EQ(socks5->Version, TSocksVersion::svSocks5);
  EXPECT_EQ(socks5->Host, "::1");
  EXPECT_EQ(socks5->Port, 1080);
  EXPECT_EQ(ParseProxy("socks4a://proxy:9050")->Version, TSocksVersion::svSocks4A);
  EXPECT_EQ(ParseProxy("socks4://10.0.0.1:1080")->Version, TSocksVersion::svSocks4);
  // Only the lowercase schemes socks5, socks4a and socks4, each with both a host and a port, are
  // taken; socks5h and an empty string are refused.
  for (const char* refused : {"socks5://proxy", "http://proxy:8080", "socks5://:1080",
                              "SOCKS5://proxy:1080", "socks5h://proxy:1080", ""}) {
    EXPECT_FALSE(ParseProxy(refused)) << refused;
  }
}

}  // namespace
}  // namespace velmoro
