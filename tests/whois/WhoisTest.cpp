// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <stop_token>
#include <thread>
#include <utility>

#include "ScriptedServer.h"
#include "TestDnsServer.h"
#include "WhoisClient.h"
#include "WhoisError.h"

namespace velmoro {
namespace {

using namespace std::chrono_literals;
using testing::DnsHost;
using testing::IPv6LoopbackWorks;
using testing::Loopback;
using testing::TestDnsServer;

// The exact texts the client's errors carry, line break included; several tests compare whole
// strings against them.
const std::string kTimedOut = "Socket Error # 10060\r\nConnection timed out.";
const std::string kHostNotFound = "Socket Error # 11001\r\n";

// Builds a byte string from small integers, so zero bytes can be written inline; each value keeps
// only its low eight bits as a char.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// The explicit length keeps the embedded zero byte that a C-string constructor would stop at. 38
// bytes are the 26 of the first line, the zero, 0xE9 and the 10 of " raw bytes", so the final CR
// LF is left out and the client must pass non-text bytes through unchanged.
const std::string kAnswer = std::string("Domain Name: EXAMPLE.COM\r\n\0\xE9 raw bytes\r\n", 38);

// Answers one WHOIS request line with kAnswer and closes.
void AnswerWhois(ScriptedPeer& peer) {
  peer.ReadLine();
  peer.Write(kAnswer);
}

// Runs a query expected to fail and returns the WhoisError text, or "(no error)" so an unexpected
// success shows as a readable mismatch; other exception types pass through to the test.
std::string QueryError(const WhoisClient& client, const std::string& domain = "x.com") {
  try {
    client.WhoIsQuery(domain);
  } catch (const WhoisError& error) {
    return error.what();
  }
  return "(no error)";
}

// A port on which nothing listens: bound once, then closed.
std::uint16_t ClosedPort() {
  // The port is read while the server exists; once it is destroyed at return nothing listens
  // there, which the refused-connection cases rely on.
  ScriptedServer server([](ScriptedPeer&) {}, 0);
  return server.Port();
}

// The domain goes out unchanged, whether empty, capitalised or with spaces, followed by CR LF.
// Each pass gets a fresh server, so Received() holds only that pass's query.
TEST(Whois, SendsTheDomainAndCrLfAndReturnsEveryByte) {
  for (const std::string domain : {"BANANA.com", "", " odd Domain "}) {
    ScriptedServer server(AnswerWhois);
    const WhoisClient client("127.0.0.1", server.Port());
    EXPECT_EQ(client.WhoIsQuery(domain), kAnswer);
    EXPECT_EQ(server.Received(), domain + "\r\n");
  }
}

// A peer that closes without writing is not an error: the client returns an empty answer.
TEST(Whois, ServerClosingAtOnceGivesAnEmptyAnswer) {
  ScriptedServer server([](ScriptedPeer& peer) { peer.ReadLine(); });
  EXPECT_EQ(WhoisClient("127.0.0.1", server.Port()).WhoIsQuery("a.com"), "");
}

// 16 << 20 is 16,777,216 bytes; exactly that many come back whole, while one byte more makes the
// query fail with "Answer too long.".
TEST(Whois, AnswerBeyondTheLimitIsRefused) {
  const std::string sixteenMiB(16 << 20, 'w');
  ScriptedServer exact([&](ScriptedPeer& peer) {
    peer.ReadLine();
    peer.Write(sixteenMiB);
  });
  EXPECT_EQ(WhoisClient("127.0.0.1", exact.Port()).WhoIsQuery("a.com").size(), sixteenMiB.size());

  ScriptedServer over([&](ScriptedPeer& peer) {
    peer.ReadLine();
    peer.Write(sixteenMiB + "!");
  });
  EXPECT_EQ(QueryError(WhoisClient("127.0.0.1", over.Port())), "Answer too long.");
}

// The settings are read as a 1000 ms connect limit and a 300 ms limit after it, the order the
// Lookup tests show; the peer waits for a byte that never comes, so only the client's time limit
// ends the exchange.
TEST(Whois, SilentServerTimesOut) {
  ScriptedServer server([](ScriptedPeer& peer) {
    peer.ReadLine();
    peer.Read(1);  // holds the connection open without answering
  });
  const WhoisClient client("127.0.0.1", server.Port(), {1000ms, 300ms, 1 << 20});
  EXPECT_EQ(QueryError(client), kTimedOut);
}

// Returns the structured failure behind a WhoisError and checks that what() is exactly its Text. A
// query that succeeds is recorded as a test failure and yields a default NetworkFailure.
NetworkFailure QueryFailure(const WhoisClient& client) {
  try {
    client.WhoIsQuery("x.com");
  } catch (const WhoisError& error) {
    EXPECT_EQ(error.what(), error.Failure().Text);
    return error.Failure();
  }
  ADD_FAILURE() << "the query did not fail";
  return {};
}

TEST(Whois, SocketFailuresCarryTheirKindNumberAndText) {
  ScriptedServer silent([](ScriptedPeer& peer) {
    peer.ReadLine();
    peer.Read(1);
  });
  struct Case {
    WhoisClient Client;
    FailureKind Kind;
    int SystemError;
    std::string Text;
  };
  // A closed port is refused at connect, an empty host fails lookup with system error 0, port 0
  // cannot be connected to, and a silent peer times out. SystemError holds the errno value, while
  // the text carries its own number.
  const Case cases[] = {
      {WhoisClient("127.0.0.1", ClosedPort()), FailureKind::Connect, ECONNREFUSED,
       "Socket Error # 10061\r\nConnection refused."},
      {WhoisClient("", 43), FailureKind::Resolve, 0, kHostNotFound},
      {WhoisClient("127.0.0.1", 0), FailureKind::Connect, EADDRNOTAVAIL,
       "Socket Error # 10049\r\nCannot assign requested address."},
      {WhoisClient("127.0.0.1", silent.Port(), {1000ms, 300ms, 1 << 20}), FailureKind::Timeout,
       ETIMEDOUT, kTimedOut},
  };
  for (const Case& c : cases) {
    const NetworkFailure failure = QueryFailure(c.Client);
    EXPECT_EQ(failure.Kind, c.Kind) << c.Text;
    EXPECT_EQ(failure.SystemError, c.SystemError) << c.Text;
    EXPECT_EQ(failure.Text, c.Text);
  }
}

// Each CR, LF or CR LF pair becomes one space, so "\r\n" gives a single space and a trailing break
// leaves a trailing space.
TEST(NetworkFailure, OneLineTextTurnsEachLineBreakIntoASpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"Socket Error # 10061\r\nConnection refused.", "Socket Error # 10061 Connection refused."},
      {"Socket Error # 11001\r\n", "Socket Error # 11001 "},
      {"a\nb\rc", "a b c"},
      {"Stopped.", "Stopped."},
  };
  for (const auto& [text, line] : cases) {
    EXPECT_EQ(OneLineText({FailureKind::Other, 0, text, {}}), line);
  }
}

// A SOCKS 4 proxy that reads the request, answers with code and, on 90, serves WHOIS itself.
ScriptedServer::Script Socks4Proxy(unsigned char code, std::size_t requestBytes) {
  // Reads exactly requestBytes, so the proxy's Received() splits cleanly before the WHOIS line.
  // Only code 90 goes on to serve WHOIS on the same connection; for any other code the script ends
  // after its reply.
  return [=](ScriptedPeer& peer) {
    peer.Read(requestBytes);
    peer.Write(Bytes({0, static_cast<char>(code), 0, 43, 127, 0, 0, 1}));
    if (code == 90) AnswerWhois(peer);
  };
}

// The client never connects to port 43 itself; the proxy answers in the WHOIS server's place.
WhoisClient ThroughProxy(TSocksVersion version, std::uint16_t proxyPort,
                         const std::string& server = "127.0.0.1") {
  WhoisClient client(server, 43);
  client.SocksInfo.Version = version;
  client.SocksInfo.Host = "127.0.0.1";
  client.SocksInfo.Port = proxyPort;
  return client;
}

// The password is set only to show that SOCKS 4 leaves it out: the expected bytes hold the user
// and its closing zero but no password.
TEST(Socks4, RequestCarriesTheResolvedAddressAndTheUser) {
  const std::string request = Bytes({4, 1, 0, 43, 127, 0, 0, 1}) + "alice" + '\0';
  ScriptedServer proxy(Socks4Proxy(90, request.size()));
  WhoisClient client = ThroughProxy(TSocksVersion::svSocks4, proxy.Port());
  client.SocksInfo.UserID = "alice";
  client.SocksInfo.Password = "never sent";
  EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
  EXPECT_EQ(proxy.Received(), request + "a.com\r\n");
}

// An empty user still sends its closing zero, 9 bytes in all. A 300-character user is cut to 255
// characters, so the proxy reads 8 + 255 + 1 = 264 bytes.
TEST(Socks4, EmptyUserIsASingleZeroAndLongUsersAreCut) {
  ScriptedServer empty(Socks4Proxy(90, 9));
  EXPECT_EQ(ThroughProxy(TSocksVersion::svSocks4, empty.Port()).WhoIsQuery("a.com"), kAnswer);
  EXPECT_EQ(empty.Received(), Bytes({4, 1, 0, 43, 127, 0, 0, 1, 0}) + "a.com\r\n");

  ScriptedServer cut(Socks4Proxy(90, 8 + 255 + 1));
  WhoisClient client = ThroughProxy(TSocksVersion::svSocks4, cut.Port());
  client.SocksInfo.UserID = std::string(300, 'u');
  EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
  EXPECT_EQ(cut.Received(),
            Bytes({4, 1, 0, 43, 127, 0, 0, 1}) + std::string(255, 'u') + '\0' + "a.com\r\n");
}

// With SOCKS 4A the client does not look up "localhost"; the request carries different address
// bytes from plain SOCKS 4, then the user and the name, each ending in a zero.
TEST(Socks4, Socks4ASendsTheNameForTheProxyToResolve) {
  const std::string request = Bytes({4, 1, 0, 43, 0, 0, 0, 1}) + "bob" + '\0' + "localhost" + '\0';
  ScriptedServer proxy(Socks4Proxy(90, request.size()));
  WhoisClient client = ThroughProxy(TSocksVersion::svSocks4A, proxy.Port(), "localhost");
  client.SocksInfo.UserID = "bob";
  EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
  EXPECT_EQ(proxy.Received(), request + "a.com\r\n");
}

// Codes 91 to 93 each have their own text, and any other code, 0 included, gives "Unknown socks
// error."; closed records that the client hung up after the refusal.
TEST(Socks4, RefusalsAreReportedInTheirWordsAndTheConnectionCloses) {
  const std::pair<unsigned char, const char*> cases[] = {
      {91, "Request rejected or failed."},
      {92, "Request rejected because SOCKS server cannot connect."},
      {93, "Request rejected because the client program and identd report different user-ids."},
      {94, "Unknown socks error."},
      {0, "Unknown socks error."}};
  for (const auto& [code, text] : cases) {
    bool closed = false;
    ScriptedServer proxy([&, code = code](ScriptedPeer& peer) {
      Socks4Proxy(code, 9)(peer);
      closed = peer.ClientClosed();
    });
    EXPECT_EQ(QueryError(ThroughProxy(TSocksVersion::svSocks4, proxy.Port())), text);
    proxy.Received();
    EXPECT_TRUE(closed) << int{code};
  }
}

// The peer sends three of the eight reply bytes and ends. The client reports the early close as
// "Connection Closed Gracefully." rather than as a SOCKS refusal.
TEST(Socks4, ProxyClosingBeforeItsReplyClosesGracefully) {
  ScriptedServer proxy([](ScriptedPeer& peer) {
    peer.Read(9);
    peer.Write(Bytes({0, 90, 0}));  // three of the eight bytes, then gone
  });
  EXPECT_EQ(QueryError(ThroughProxy(TSocksVersion::svSocks4, proxy.Port())),
            "Connection Closed Gracefully.");
}

// An empty server name cannot be looked up, but under SOCKS 4 the lookup happens only after the
// proxy connection is open. The proxy is reached, receives nothing, and sees the client close.
TEST(Socks4, UnresolvableServerFailsAfterTheProxyConnectionOpens) {
  bool connected = false;
  ScriptedServer proxy([&](ScriptedPeer& peer) { connected = peer.ClientClosed(); });
  EXPECT_EQ(QueryError(ThroughProxy(TSocksVersion::svSocks4, proxy.Port(), "")), kHostNotFound);
  EXPECT_EQ(proxy.Received(), "");
  EXPECT_TRUE(connected);
}

// Scripts one SOCKS 5 exchange; the defaults make a proxy that picks no authentication, grants the
// request and then serves WHOIS.
struct Socks5Script {
  std::string Selection = {5, 0};
  std::string Reply = {5, 0, 0, 1, 127, 0, 0, 1, 0, 43};
  std::size_t AuthenticationBytes = 0;  // bytes of the RFC 1929 request to expect
  std::string AuthenticationStatus = {1, 0};
  bool ServeWhois = true;  // after a successful reply
};

// Plays the proxy's side step by step. It returns after a failed password status, and after a
// selection that is cut short or picks a method other than none with no authentication step. WHOIS
// is served only when ServeWhois is set and the reply's second byte is 0.
ScriptedServer::Script Socks5Proxy(const Socks5Script& s, std::size_t greetingBytes,
                                   std::size_t requestBytes) {
  return [=](ScriptedPeer& peer) {
    peer.Read(greetingBytes);
    peer.Write(s.Selection);
    if (s.AuthenticationBytes > 0) {
      peer.Read(s.AuthenticationBytes);
      peer.Write(s.AuthenticationStatus);
      if (s.AuthenticationStatus[1] != 0) return;
    }
    if (s.Selection.size() < 2 || (s.Selection[1] != 0 && s.AuthenticationBytes == 0)) return;
    peer.Read(requestBytes);
    peer.Write(s.Reply);
    if (s.ServeWhois && s.Reply.size() > 1 && s.Reply[1] == 0) AnswerWhois(peer);
  };
}

// The request the client is expected to send for the server "localhost" on port 43; the 9 before
// the name is its length.
const std::string kSocks5Request = Bytes({5, 1, 0, 3, 9}) + "localhost" + Bytes({0, 43});

// Without a user the greeting is 3 bytes offering one method. Each of the three replies carries a
// bound address of a different length, and the client must read each one fully, or the WHOIS
// answer would start inside the reply.
TEST(Socks5, WithoutUserOffersOnlyNoAuthenticationAndReadsEveryReplyType) {
  const std::string replies[] = {{5, 0, 0, 1, 10, 0, 0, 1, 0, 43},
                                 Bytes({5, 0, 0, 3, 7}) + "example" + Bytes({0, 43}),
                                 Bytes({5, 0, 0, 4}) + std::string(16, '\x01') + Bytes({0, 43})};
  for (const std::string& reply : replies) {
    Socks5Script script;
    script.Reply = reply;
    ScriptedServer proxy(Socks5Proxy(script, 3, kSocks5Request.size()));
    WhoisClient client = ThroughProxy(TSocksVersion::svSocks5, proxy.Port(), "localhost");
    EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer) << int{reply[3]};
    EXPECT_EQ(proxy.Received(), Bytes({5, 1, 0}) + kSocks5Request + "a.com\r\n");
  }
}

// With a user the greeting is 4 bytes and offers two methods. After the proxy picks the password
// method, the client sends the user and the password, each led by its length, here 5 and 6.
TEST(Socks5, WithUserOffersPasswordAndAuthenticates) {
  Socks5Script script;
  script.Selection = {5, 2};
  const std::string authentication = Bytes({1, 5}) + "alice" + Bytes({6}) + "s3cret";
  script.AuthenticationBytes = authentication.size();
  ScriptedServer proxy(Socks5Proxy(script, 4, kSocks5Request.size()));
  WhoisClient client = ThroughProxy(TSocksVersion::svSocks5, proxy.Port(), "localhost");
  client.SocksInfo.UserID = "alice";
  client.SocksInfo.Password = "s3cret";
  EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
  EXPECT_EQ(proxy.Received(), Bytes({5, 2, 0, 2}) + authentication + kSocks5Request + "a.com\r\n");
}

// An empty Socks5Script keeps the default selection, so the client must go straight on to the
// request even though it offered a password.
TEST(Socks5, WithUserTheProxyMayStillChooseNoAuthentication) {
  ScriptedServer proxy(Socks5Proxy({}, 4, kSocks5Request.size()));
  WhoisClient client = ThroughProxy(TSocksVersion::svSocks5, proxy.Port(), "localhost");
  client.SocksInfo.UserID = "alice";
  EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
}

// Covers bad method choices, a refused password, replies cut short and every reply code from 1 to
// 9; codes 1 to 8 map to texts of their own and 9 to "Unknown socks error.".
TEST(Socks5, RefusalsAreReportedInTheirWords) {
  struct Case {
    const char* Name;
    Socks5Script Script;
    bool WithUser;
    const char* Text;
  };
  const auto reply = [](char rep) { return Bytes({5, rep, 0, 1, 0, 0, 0, 0, 0, 0}); };
  // The refused password expects 1 + 1 + 5 + 1 + 0 = 8 authentication bytes: "alice" with an empty
  // password. The silent case has an empty selection, so Socks5Proxy returns right after reading
  // the greeting.
  std::vector<Case> cases{
      {"no acceptable method", {{5, '\xFF'}}, false, "Invalid socks authentication method."},
      {"password without offer", {{5, 2}}, false, "Invalid socks authentication method."},
      {"gssapi", {{5, 1}}, true, "Invalid socks authentication method."},
      {"password refused",
       {{5, 2}, {}, 1 + 1 + 5 + 1 + 0, {1, 1}},
       true,
       "Socks server authentication failed."},
      {"silent after greeting", {{}}, false, "Socks server did not respond."},
      {"cut reply", {{5, 0}, {5, 0, 0}, 0, {}, false}, false, "Socks server did not respond."},
      {"cut address",
       {{5, 0}, {5, 0, 0, 1, 1, 2}, 0, {}, false},
       false,
       "Socks server did not respond."},
      {"unknown address type",
       {{5, 0}, {5, 0, 0, 9, 0}, 0, {}, false},
       false,
       "Address type not supported."},
  };
  const char* const texts[] = {
      "General SOCKS server failure.", "Connection not allowed by ruleset.",
      "Network unreachable.",          "Host unreachable.",
      "Connection refused.",           "TTL expired.",
      "Command not supported.",        "Address type not supported.",
      "Unknown socks error."};
  // rep runs as a char from 1 to 9, and texts[rep - 1] pairs each code with its expected message,
  // which also names the case.
  for (char rep = 1; rep <= 9; ++rep) {
    Socks5Script script;
    script.Reply = reply(rep);
    cases.push_back({texts[rep - 1], script, false, texts[rep - 1]});
  }
  for (const Case& c : cases) {
    // Where the proxy falls silent or cuts its reply, it is the one that closes first.
    const bool proxyCloses = c.Text == std::string("Socks server did not respond.");
    bool closed = false;
    ScriptedServer proxy([&](ScriptedPeer& peer) {
      Socks5Proxy(c.Script, c.WithUser ? 4 : 3, kSocks5Request.size())(peer);
      // Because of the short-circuit, ClientClosed is only awaited when the proxy did not close
      // first.
      closed = proxyCloses || peer.ClientClosed();
    });
    WhoisClient client = ThroughProxy(TSocksVersion::svSocks5, proxy.Port(), "localhost");
    if (c.WithUser) client.SocksInfo.UserID = "alice";
    EXPECT_EQ(QueryError(client), c.Text) << c.Name;
    proxy.Received();
    EXPECT_TRUE(closed) << c.Name;
  }
}

// Name lookups go to a DNS server of the tests' own on 127.0.0.1, never to the machine's resolver.

ResolverSettings AskingOnly(const TestDnsServer& dns) { return {{dns.Address()}}; }

// A silent DNS server must not hold the query for the 60 s read limit: the 300 ms connect limit
// ends each lookup, whether it is for the WHOIS server, for the proxy, or for the WHOIS server
// behind SOCKS 4.
TEST(Lookup, SilentDnsServerGivesUpAtTheConnectLimit) {
  TestDnsServer dns({}, TestDnsServer::Mode::Silent);
  // SOCKS 4 looks the WHOIS server up once the connection to the proxy is open.
  ScriptedServer socks4Proxy([](ScriptedPeer& peer) { peer.ClientClosed(); });
  struct Case {
    const char* Name;
    std::string Server;
    TSocksVersion Version;
    std::string ProxyHost;
    std::int32_t ProxyPort;
  };
  const Case cases[] = {
      {"WHOIS server", "whois.test.", TSocksVersion::svNoSocks, "", 0},
      {"proxy", "127.0.0.1", TSocksVersion::svSocks5, "proxy.test.", 1080},
      {"WHOIS server for SOCKS 4", "whois.test.", TSocksVersion::svSocks4, "127.0.0.1",
       socks4Proxy.Port()},
  };
  for (const Case& c : cases) {
    WhoisClient client(c.Server, 43, {300ms, 60000ms, 1 << 20}, AskingOnly(dns));
    client.SocksInfo.Version = c.Version;
    client.SocksInfo.Host = c.ProxyHost;
    client.SocksInfo.Port = c.ProxyPort;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QueryError(client), kTimedOut) << c.Name;
    // Generous: only shows that the connect limit, not the query's 60 s, ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.Name;
  }
  // At least one query per case reached the silent server, so each lookup went to it and not to
  // the machine's resolver.
  EXPECT_GE(dns.Queries(), 3);
}

// A lookup that fails keeps the window's socket error text and names its host for a verdict's
// detail; a stop ends a lookup that gets no answer within moments.
TEST(Lookup, AFailedLookupNamesItsHostAndAStopEndsIt) {
  // The answering server knows no hosts, so whois.test. gets NXDOMAIN and the host-not-found text,
  // while the silent one lets the connect limit run out. Both give a detail naming the host; a
  // connect failure's detail is its one-line text instead.
  TestDnsServer dns({});
  TestDnsServer silent({}, TestDnsServer::Mode::Silent);
  const struct {
    const TestDnsServer& Dns;
    std::string Text;
  } cases[] = {{dns, kHostNotFound}, {silent, kTimedOut}};
  for (const auto& c : cases) {
    const WhoisClient client("whois.test.", 43, {300ms, 60000ms, 1 << 20}, AskingOnly(c.Dns));
    const NetworkFailure failure = QueryFailure(client);
    EXPECT_EQ(failure.Text, c.Text);
    EXPECT_EQ(FailureDetail(failure), "could not look up whois.test.");
  }
  EXPECT_EQ(FailureDetail(SocketFailure(FailureKind::Connect, ECONNREFUSED)),
            "Socket Error # 10061 Connection refused.");

  // Both limits are a minute here, so only the stop requested after 200 ms can end the lookup, and
  // the query must throw StoppedError rather than a WhoisError.
  const WhoisClient client("whois.test.", 43, {60000ms, 60000ms, 1 << 20}, AskingOnly(silent));
  std::stop_source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  try {
    client.WhoIsQuery("a.com", stop.get_token());
    ADD_FAILURE() << "the query did not fail";
  } catch (const StoppedError&) {
  }
  stopper.join();
  // Generous: the lookup alone would wait a minute.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// One lookup scenario; the defaults describe an IPv4 server named whois.test. that answers.
struct LookupCase {
  const char* Name;
  std::vector<std::string> IPv4;  // the addresses of whois.test
  std::vector<std::string> IPv6;
  std::string Server = "whois.test.";
  Loopback Listens = Loopback::IPv4;
  bool ServerRuns = true;  // otherwise nothing listens on the port
  std::string Expected = kAnswer;
};

void ExpectQueryThroughDns(const LookupCase& c) {
  TestDnsServer dns({{"whois.test", c.IPv4, c.IPv6}});
  // The server is given 1 only when the client should reach it and get kAnswer, and 0 otherwise.
  const bool connects = c.ServerRuns && c.Expected == kAnswer;
  ScriptedServer server(AnswerWhois, connects ? 1 : 0, c.Listens);
  // When ServerRuns is false the query goes to a freed port, so every address the name resolves to
  // is refused.
  const std::uint16_t port = c.ServerRuns ? server.Port() : ClosedPort();
  const WhoisClient client(c.Server, port, {}, AskingOnly(dns));
  if (c.Expected == kAnswer) {
    // A WhoisError becomes a failure naming the case, so the remaining cases still run.
    try {
      EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer) << c.Name;
    } catch (const WhoisError& error) {
      ADD_FAILURE() << c.Name << ": " << error.what();
    }
    EXPECT_EQ(server.Received(), "a.com\r\n") << c.Name;
  } else {
    EXPECT_EQ(QueryError(client), c.Expected) << c.Name;
  }
}

// Addresses are tried until one connects: a refused IPv6 address or a refused first IPv4 address
// falls through to 127.0.0.1. When every address is refused, the refusal text is reported, and a
// name without addresses fails like an unknown name.
TEST(Lookup, NamesConnectToTheirAddressesInTurn) {
  const LookupCase cases[] = {
      {"IPv4 address", {"127.0.0.1"}, {}},
      {"IPv6 address refused, IPv4 answers", {"127.0.0.1"}, {"::1"}},
      {"first IPv4 address refused", {"127.0.0.2", "127.0.0.1"}, {}},
      {"every address refused",
       {"127.0.0.1"},
       {"::1"},
       "whois.test.",
       Loopback::IPv4,
       false,
       "Socket Error # 10061\r\nConnection refused."},
      {"unknown name", {"127.0.0.1"}, {}, "missing.test.", Loopback::IPv4, true, kHostNotFound},
      {"name without addresses", {}, {}, "whois.test.", Loopback::IPv4, true, kHostNotFound},
  };
  for (const LookupCase& c : cases) ExpectQueryThroughDns(c);
}

TEST(Lookup, IPv6AddressesAndNamesConnect) {
  // Skipped where the machine has no IPv6 loopback. Otherwise the listener is on ::1, and numeric
  // IPv6, with or without brackets, connects with no DNS record at all.
  if (!IPv6LoopbackWorks()) GTEST_SKIP() << "no IPv6 loopback";
  const LookupCase cases[] = {
      {"IPv6 address", {}, {"::1"}, "whois.test.", Loopback::IPv6},
      {"IPv4 address refused, IPv6 answers", {"127.0.0.1"}, {"::1"}, "whois.test.", Loopback::IPv6},
      {"numeric IPv6", {}, {}, "::1", Loopback::IPv6},
      {"numeric IPv6 in brackets", {}, {}, "[::1]", Loopback::IPv6},
  };
  for (const LookupCase& c : cases) ExpectQueryThroughDns(c);

  // The same SOCKS 5 exchange, with the proxy reached at ::1.
  ScriptedServer proxy(Socks5Proxy({}, 3, kSocks5Request.size()), 1, Loopback::IPv6);
  WhoisClient client = ThroughProxy(TSocksVersion::svSocks5, proxy.Port(), "localhost");
  client.SocksInfo.Host = "::1";
  EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
}

TEST(Lookup, ProxyNamesAndSocks4ServerNamesAreLookedUp) {
  TestDnsServer dns({{"proxy.test", {"127.0.0.1"}, {}},
                     {"whois.test", {"127.0.0.1"}, {"::1"}},
                     {"v6only.test", {}, {"::1"}}});

  ScriptedServer socks5(Socks5Proxy({}, 3, kSocks5Request.size()));
  WhoisClient named("localhost", 43, {}, AskingOnly(dns));
  named.SocksInfo.Version = TSocksVersion::svSocks5;
  named.SocksInfo.Host = "proxy.test.";
  named.SocksInfo.Port = socks5.Port();
  EXPECT_EQ(named.WhoIsQuery("a.com"), kAnswer);

  // SOCKS 4 carries an IPv4 address of the WHOIS server; an IPv6 one cannot go.
  const std::pair<std::string, std::string> socks4Cases[] = {{"whois.test.", kAnswer},
                                                             {"v6only.test.", kHostNotFound}};
  for (const auto& [server, expected] : socks4Cases) {
    const std::string request = Bytes({4, 1, 0, 43, 127, 0, 0, 1, 0});
    // For v6only.test. the lookup fails only after the proxy connection opens, so the proxy sees
    // the client close and receives nothing.
    ScriptedServer socks4([&, answers = expected == kAnswer](ScriptedPeer& peer) {
      if (answers) {
        Socks4Proxy(90, request.size())(peer);
      } else {
        peer.ClientClosed();
      }
    });
    // whois.test. has both kinds of address, yet the request expected here holds only 127.0.0.1.
    WhoisClient client(server, 43, {}, AskingOnly(dns));
    client.SocksInfo.Version = TSocksVersion::svSocks4;
    client.SocksInfo.Host = "127.0.0.1";
    client.SocksInfo.Port = socks4.Port();
    if (expected == kAnswer) {
      EXPECT_EQ(client.WhoIsQuery("a.com"), kAnswer);
      EXPECT_EQ(socks4.Received(), request + "a.com\r\n");
    } else {
      EXPECT_EQ(QueryError(client), expected) << server;
      EXPECT_EQ(socks4.Received(), "") << server;
    }
  }
}

}  // namespace
}  // namespace velmoro
