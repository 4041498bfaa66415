// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "HttpSession.h"
#include "RdapBases.h"
#include "RdapVerdict.h"
#include "ScriptedHttpServer.h"
#include "ScriptedServer.h"
#include "ServerUrl.h"
#include "TempDir.h"
#include "TestDnsServer.h"
#include "Transport.h"

namespace velmoro {
namespace {

using namespace std::chrono_literals;

// A port on which nothing listens: bound once, then closed.
std::uint16_t ClosedPort() {
  ScriptedServer server([](ScriptedPeer&) {}, 0);
  return server.Port();
}

HttpAnswer Answer(int status, std::string body = "", HttpHeaders headers = {}) {
  HttpAnswer answer;
  answer.Status = status;
  answer.Body = std::move(body);
  answer.Headers = std::move(headers);
  return answer;
}

struct ReplyCase {
  std::string Name;
  HttpAnswer Served;
  Availability Kind;
  std::string Detail;
  std::optional<std::chrono::milliseconds> RetryIn;
  NetworkLimits Limits = RdapLimits();
};

NetworkLimits WithBodyBytes(std::size_t bytes) {
  NetworkLimits limits;
  limits.AnswerBytes = bytes;
  return limits;
}

NetworkLimits WithQueryLimit(std::chrono::milliseconds query) {
  NetworkLimits limits = RdapLimits();
  limits.Query = query;
  return limits;
}

HttpAnswer Hanging(std::chrono::milliseconds duration) {
  HttpAnswer answer = Answer(404);
  answer.HangFor = duration;
  return answer;
}

TEST(RdapReply, EachAnswerGivesItsVerdict) {
  const std::string json = "application/rdap+json";
  const std::vector<ReplyCase> cases = {
      {"not found", Answer(404), Availability::Free, "HTTP 404", {}, {}},
      {"the domain's object",
       Answer(200, R"({"objectClassName":"domain","ldhName":"EXAMPLE.COM"})",
              {{"Content-Type", json}}),
       Availability::Taken,
       "HTTP 200",
       {},
       {}},
      {"the domain's object, class name in capitals",
       Answer(200, R"({"objectClassName":"DOMAIN","ldhName":"example.com"})"),
       Availability::Taken,
       "HTTP 200",
       {},
       {}},
      {"another name's object",
       Answer(200, R"({"objectClassName":"domain","ldhName":"example.net"})"),
       Availability::Unknown,
       "answer about example.net",
       {},
       {}},
      {"another name with control bytes",
       Answer(200, R"({"objectClassName":"domain","ldhName":"a\u001b[2J\n.com"})"),
       Availability::Unknown,
       "answer about a\\x1B[2J\\x0A.com",
       {},
       {}},
      {"an entity of the same name",
       Answer(200, R"({"objectClassName":"entity","ldhName":"example.com"})"),
       Availability::Unknown,
       "not an RDAP domain object",
       {},
       {}},
      {"a nameserver of the same name",
       Answer(200, R"({"objectClassName":"nameserver","ldhName":"example.com"})"),
       Availability::Unknown,
       "not an RDAP domain object",
       {},
       {}},
      {"an object of no class",
       Answer(200, R"({"ldhName":"example.com"})"),
       Availability::Unknown,
       "not an RDAP domain object",
       {},
       {}},
      {"a class that is not a string",
       Answer(200, R"({"objectClassName":["domain"],"ldhName":"example.com"})"),
       Availability::Unknown,
       "not an RDAP domain object",
       {},
       {}},
      {"a web page",
       Answer(200, "<html><body>Welcome</body></html>"),
       Availability::Unknown,
       "not an RDAP answer",
       {},
       {}},
      {"a JSON array",
       Answer(200, R"([{"ldhName":"example.com"}])"),
       Availability::Unknown,
       "not an RDAP answer",
       {},
       {}},
      {"ldhName not a string",
       Answer(200, R"({"ldhName":["example.com"]})"),
       Availability::Unknown,
       "not an RDAP answer",
       {},
       {}},
      {"empty 200", Answer(200), Availability::Unknown, "not an RDAP answer", {}, {}},
      {"a web server's 404 page",
       Answer(404, "<html><body>404 Not Found</body></html>", {{"Content-Type", "text/html"}}),
       Availability::Unknown,
       "HTTP 404 that is not an RDAP answer",
       {},
       {}},
      {"unavailable", Answer(503, "busy"), Availability::Unknown, "HTTP 503", {}, {}},
      {"redirect",
       Answer(301, "", {{"Location", "/domain/elsewhere.com"}}),
       Availability::Unknown,
       "redirected (HTTP 301)",
       {},
       {}},
      {"rate limited",
       Answer(429, "", {{"retry-after", "  7 "}}),
       Availability::Unknown,
       "rate limited",
       7s,
       {}},
      {"rate limited without a delay", Answer(429), Availability::Unknown, "rate limited", 1s, {}},
      {"body over the limit",
       Answer(200, std::string(5000, ' ') + "{}"),
       Availability::Unknown,
       "Answer too long.",
       {},
       WithBodyBytes(4096)},
      {"body at the limit",
       Answer(200, R"({"objectClassName":"domain","ldhName":"example.com"})"),
       Availability::Taken,
       "HTTP 200",
       {},
       WithBodyBytes(52)},
      {"silent past the time limit",
       Hanging(5s),
       Availability::Unknown,
       "Timed out: no answer within 300 ms.",
       {},
       WithQueryLimit(300ms)},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto started = std::chrono::steady_clock::now();
    {
      ScriptedHttpServer server([&](const HttpRequest&) { return c.Served; });
      HttpSession session({}, c.Limits);
      const RdapReading reading =
          ReadRdapReply("example.com", session.Get(server.Url() + "domain/example.com"));
      EXPECT_EQ(reading.Result.Kind, c.Kind);
      EXPECT_EQ(reading.Result.Detail, c.Detail);
      EXPECT_EQ(reading.Result.Source, VerdictSource::Rdap);
      EXPECT_EQ(reading.Result.Domain, "example.com");
      EXPECT_EQ(reading.RetryIn, c.RetryIn);
      // Redirects included: nothing is asked twice.
      EXPECT_EQ(server.Requests().size(), 1u);
    }
    // The limit ends the wait, and the server lets go of its hanging answer at once.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  }
}

TEST(RdapReply, A404IsFreeOnlyWhenItIsAnRdapAnswer) {
  constexpr const char* kNotRdap = "HTTP 404 that is not an RDAP answer";
  const struct {
    std::string Body;
    Availability Kind;
    std::string Detail;
  } cases[] = {
      {"", Availability::Free, "HTTP 404"},
      {R"({"errorCode":404,"title":"Not Found"})", Availability::Free, "HTTP 404"},
      {R"({"rdapConformance":["rdap_level_0"],"errorCode":404})", Availability::Free, "HTTP 404"},
      // Gateways and CDNs answer a wrong path with JSON of their own.
      {R"({"rdapConformance":["rdap_level_0"]})", Availability::Unknown, kNotRdap},
      {R"({"message":"Not Found"})", Availability::Unknown, kNotRdap},
      {R"({"error":"no route","status":404})", Availability::Unknown, kNotRdap},
      {"{}", Availability::Unknown, kNotRdap},
      {"<html><head><title>404 Not Found</title></head></html>", Availability::Unknown, kNotRdap},
      {"Not Found", Availability::Unknown, kNotRdap},
      {R"({"errorCode":500})", Availability::Unknown, kNotRdap},
      {R"({"errorCode":"404"})", Availability::Unknown, kNotRdap},
      {R"([{"errorCode":404}])", Availability::Unknown, kNotRdap},
      {R"({"errorCode":404)", Availability::Unknown, kNotRdap},  // cut short
  };
  for (const auto& c : cases) {
    HttpReply reply;
    reply.Status = 404;
    reply.Body = c.Body;
    const RdapReading reading = ReadRdapReply("example.com", reply);
    EXPECT_EQ(reading.Result.Kind, c.Kind) << c.Body;
    EXPECT_EQ(reading.Result.Detail, c.Detail) << c.Body;
    EXPECT_FALSE(reading.RetryIn) << c.Body;
  }
}

TEST(RdapReply, RefusedConnectionIsUnknownWithTheReason) {
  const std::uint16_t port = ClosedPort();
  HttpSession session;
  const HttpReply reply =
      session.Get("http://127.0.0.1:" + std::to_string(port) + "/domain/example.com");
  EXPECT_EQ(reply.Status, 0);
  ASSERT_TRUE(reply.Failure);
  const NetworkFailure& failure = *reply.Failure;
  EXPECT_EQ(failure.Kind, FailureKind::Connect);
  EXPECT_EQ(failure.SystemError, ECONNREFUSED);
  EXPECT_NE(failure.Text.find(std::to_string(port)), std::string::npos) << failure.Text;
  EXPECT_NE(failure.Text.find("Connection refused"), std::string::npos) << failure.Text;

  const RdapReading reading = ReadRdapReply("example.com", reply);
  EXPECT_EQ(reading.Result.Kind, Availability::Unknown);
  EXPECT_EQ(reading.Result.Detail, failure.Text);
  EXPECT_FALSE(reading.RetryIn);
}

TEST(RdapReply, FailureTextIsMadePrintable) {
  HttpReply reply;
  reply.Failure = NetworkFailure{FailureKind::Other, 0, "bad\tthing\r\nhere", {}};
  EXPECT_EQ(ReadRdapReply("example.com", reply).Result.Detail, "bad\\x09thing here");
}

TEST(HttpSession, AsksForTheDomainUnderTheBaseOnOneConnection) {
  ScriptedHttpServer server([](const HttpRequest&) { return Answer(404); });
  RdapBases bases;
  bases.UseForEveryTld(server.Url() + "rdap");
  HttpSession session;
  for (const std::string domain : {"example.com", "velmoro.net"}) {
    const std::string tld = domain.substr(domain.find('.') + 1);
    EXPECT_EQ(session.Get(*bases.BaseFor(tld) + "domain/" + domain).Status, 404);
  }

  const std::vector<HttpRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Target, "/rdap/domain/example.com");
  EXPECT_EQ(requests[1].Target, "/rdap/domain/velmoro.net");
  EXPECT_EQ(requests[0].Header("Accept"), "application/rdap+json, application/json");
  EXPECT_NE(requests[0].Header("User-Agent").find("velmoro"), std::string::npos);
  EXPECT_EQ(server.ConnectionsAccepted(), 1);
  EXPECT_EQ(requests[1].Connection, 0);
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HttpSession, ProxiesInTheEnvironmentAreIgnored) {
  ScriptedHttpServer server([](const HttpRequest&) { return Answer(404); });
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(ClosedPort());
  const ScopedEnvironment http("http_proxy", nowhere);
  const ScopedEnvironment all("ALL_PROXY", nowhere);
  HttpSession session;
  const HttpReply reply = session.Get(server.Url() + "domain/example.com");
  EXPECT_FALSE(reply.Failure);
  EXPECT_EQ(reply.Status, 404);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

struct ProxyCase {
  TSocksVersion Version;
  std::string User;
  std::string Password;
  // What the client must send before HTTP, and what the proxy answers to each part.
  std::vector<std::pair<std::string, std::string>> Exchange;
};

// The proxy is handed the server's name, never an address: nothing is looked up on this machine
// but the proxy's own name. (The DNS server knows no other: a lookup of the server would fail.)
TEST(HttpSession, ProxyIsHandedTheServerNameAndTheUser) {
  testing::TestDnsServer dns(std::vector<testing::DnsHost>{{"proxy.test", {"127.0.0.1"}, {}}});
  const std::string name = "rdap.example.test";
  const std::string port80 = Bytes({0, 80});
  const std::string nameRequest =
      Bytes({5, 1, 0, 3, static_cast<int>(name.size())}) + name + port80;
  const std::string granted5 = Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 80});
  const std::vector<ProxyCase> cases = {
      {TSocksVersion::svSocks5,
       "",
       "",
       {{Bytes({5, 1, 0}), Bytes({5, 0})}, {nameRequest, granted5}}},
      {TSocksVersion::svSocks5,
       "ann",
       "s3cret",
       {{Bytes({5, 2, 0, 2}), Bytes({5, 2})},
        {Bytes({1, 3}) + "ann" + Bytes({6}) + "s3cret", Bytes({1, 0})},
        {nameRequest, granted5}}},
      {TSocksVersion::svSocks4A,
       "ann",
       "",
       {{Bytes({4, 1}) + port80 + Bytes({0, 0, 0, 1}) + "ann" + Bytes({0}) + name + Bytes({0}),
         Bytes({0, 0x5A, 0, 0, 0, 0, 0, 0})}}},
  };
  for (const ProxyCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Version));
    std::string expected;
    for (const auto& [request, reply] : c.Exchange) expected += request;
    ScriptedServer proxy([&](ScriptedPeer& peer) {
      for (const auto& [request, reply] : c.Exchange) {
        if (peer.Read(request.size()) != request) return;
        peer.Write(reply);
      }
      while (peer.ReadLine().size() > 2) {
      }
      peer.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    SocksInfo socks;
    socks.Version = c.Version;
    socks.Host = "proxy.test";
    socks.Port = proxy.Port();
    socks.UserID = c.User;
    socks.Password = c.Password;
    HttpSession session(socks, RdapLimits(), {{dns.Address()}});
    const HttpReply reply = session.Get("http://" + name + "/domain/example.com");
    EXPECT_FALSE(reply.Failure);
    EXPECT_EQ(reply.Status, 404);
    const std::string received = proxy.Received();
    EXPECT_EQ(received.rfind(expected + "GET /domain/example.com HTTP/1.1\r\n", 0), 0u) << received;
  }
}

// The counts a benchmark relies on: three clients held inside the handler together.
TEST(ScriptedHttpServer, CountsConnectionsAndRequestsAtOnce) {
  constexpr int kClients = 3;
  std::mutex lock;
  std::condition_variable arrived;
  int inside = 0;
  ScriptedHttpServer server([&](const HttpRequest&) {
    std::unique_lock<std::mutex> guard(lock);
    ++inside;
    arrived.notify_all();
    arrived.wait_for(guard, 10s, [&] { return inside >= kClients; });
    return Answer(404);
  });
  {
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&server] {
        HttpSession session;
        EXPECT_EQ(session.Get(server.Url() + "domain/example.com").Status, 404);
      });
    }
    for (std::thread& client : clients) client.join();
  }
  EXPECT_EQ(server.MostRequestsAtOnce(), kClients);
  EXPECT_EQ(server.MostConnectionsOpen(), kClients);
  EXPECT_EQ(server.ConnectionsAccepted(), kClients);
  // The sessions have closed their connections; the server notices within moments.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (server.ConnectionsOpen() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(server.ConnectionsOpen(), 0);
}

// Names are looked up through the DNS server of the settings, as WHOIS's are; libcurl looks up
// none itself. A failed or timed-out lookup names the host, and a stop cuts a lookup short.
TEST(HttpSession, NamesAreLookedUpThroughTheResolverSettings) {
  ScriptedHttpServer server([](const HttpRequest&) { return Answer(404); });
  testing::TestDnsServer dns(std::vector<testing::DnsHost>{{"rdap.test", {"127.0.0.1"}, {}}});
  testing::TestDnsServer silent({}, testing::TestDnsServer::Mode::Silent);
  NetworkLimits limits = RdapLimits();
  limits.Connect = 300ms;
  const std::string port = std::to_string(server.Port());
  const struct {
    std::string Url;
    const testing::TestDnsServer& Dns;
    std::string Detail;  // of the verdict; empty when the server answered
  } cases[] = {
      {"http://rdap.test:" + port + "/domain/example.com", dns, ""},
      {"http://RDAP.Test:" + port + "/domain/example.com", dns, ""},
      {"http://missing.test:" + port + "/domain/example.com", dns,
       "could not look up missing.test"},
      {"http://rdap.test:" + port + "/domain/example.com", silent, "could not look up rdap.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    HttpSession session({}, limits, {{c.Dns.Address()}});
    const HttpReply reply = session.Get(c.Url);
    if (c.Detail.empty()) {
      EXPECT_FALSE(reply.Failure);
      EXPECT_EQ(reply.Status, 404);
    } else {
      EXPECT_EQ(ReadRdapReply("example.com", reply).Result.Detail, c.Detail);
    }
  }
  EXPECT_EQ(server.Requests().size(), 2u);

  std::stop_source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  limits.Connect = 60s;
  HttpSession session({}, limits, {{silent.Address()}});
  const auto started = std::chrono::steady_clock::now();
  const HttpReply stopped = session.Get("https://rdap.test/domain/example.com", stop.get_token());
  stopper.join();
  ASSERT_TRUE(stopped.Failure);
  EXPECT_EQ(stopped.Failure->Kind, FailureKind::Stopped);
  // Generous: the lookup alone would wait a minute.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

// The proxy's handshake is part of connecting, so a silent proxy meets the connect limit.
TEST(HttpSession, SilentProxyMeetsTheConnectLimit) {
  ScriptedServer proxy([](ScriptedPeer& peer) {
    peer.Read(3);
    peer.ClientClosed();
  });
  SocksInfo socks;
  socks.Version = TSocksVersion::svSocks5;
  socks.Host = "127.0.0.1";
  socks.Port = proxy.Port();
  NetworkLimits limits;
  limits.Connect = 300ms;
  limits.Query = 20s;
  HttpSession session(socks, limits);
  const RdapReading reading =
      ReadRdapReply("example.com", session.Get("http://localhost/domain/example.com"));
  EXPECT_EQ(reading.Result.Kind, Availability::Unknown);
  EXPECT_EQ(reading.Result.Detail, "Timed out connecting (limit 300 ms).");
}

// Seconds up to half a minute; an HTTP date, in any of its three forms, is the time until then
// from 1 s to 30 s; anything else is 1 s.
// The server a URL names, however it is spelt, and whether it may serve verdicts.
TEST(RdapUrls, EachSpellingOfAServerIsOneServer) {
  constexpr const char* kHttpsOnly =
      "expected an https:// URL (http:// only on a loopback address)";
  constexpr const char* kLogin = "an RDAP base URL must not hold a user or password";
  constexpr const char* kNotAUrl = "expected an http:// or https:// URL";
  const struct {
    std::string Url;
    std::string Key;  // empty: no server
    std::optional<std::string> Problem;
  } cases[] = {
      {"https://rdap.verisign.com/com/v1/", "https://rdap.verisign.com:443", std::nullopt},
      {"HTTPS://RDAP.Verisign.COM:443/net/v1/", "https://rdap.verisign.com:443", std::nullopt},
      {"http://127.0.0.1:8080/rdap/", "http://127.0.0.1:8080", std::nullopt},
      {"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080", std::nullopt},
      {"http://localhost/", "http://localhost:80", std::nullopt},
      {"http://[::1]:8080/", "http://[::1]:8080", std::nullopt},
      {"https://bücher.example/", "https://xn--bcher-kva.example:443", std::nullopt},
      {"http://u@127.0.0.1:8080/", "http://127.0.0.1:8080", kLogin},
      {"https://ann:s3cret@rdap.example/", "https://rdap.example:443", kLogin},
      {"https://:@rdap.example/", "https://rdap.example:443", kLogin},
      {"http://rdap.example.test:8080/", "http://rdap.example.test:8080", kHttpsOnly},
      {"http://128.0.0.1/", "http://128.0.0.1:80", kHttpsOnly},
      {"ftp://127.0.0.1/", "ftp://127.0.0.1:21", kNotAUrl},
      {"https://", "", kNotAUrl},
      {"rdap.example/", "", kNotAUrl},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    const std::optional<ServerUrl> server = ParseServerUrl(c.Url);
    EXPECT_EQ(server ? server->Key() : "", c.Key);
    EXPECT_EQ(RdapUrlProblem(c.Url), c.Problem);
    EXPECT_EQ(IsAllowedRdapUrl(c.Url), !c.Problem);
  }
  EXPECT_EQ(RdapUrlProblem("https://a:b@x/", "RDAP bootstrap URL"),
            "an RDAP bootstrap URL must not hold a user or password");
  EXPECT_EQ((Query{Protocol::Rdap, "a.com", "HTTP://127.0.0.1:8080/x/", {}}.PaceKey()),
            (Query{Protocol::Rdap, "a.com", "http://127.0.0.1:8080/y/", {}}.PaceKey()));
  EXPECT_EQ((Query{Protocol::Whois, "a.com", {}, {"WHOIS.Example", 43}}.Source()),
            "whois.example:43");
}

TEST(RetryAfterDelay, SecondsOrTheTimeUntilADateWithinHalfAMinute) {
  // Wed, 21 Oct 2015 07:28:00 GMT
  const auto now = std::chrono::system_clock::from_time_t(1445412480);
  const struct {
    std::string Value;
    std::chrono::milliseconds Delay;
  } cases[] = {
      {"", 1s},
      {"0", 0s},
      {"5", 5s},
      {"30", 30s},
      {"31", 30s},
      {"999999999999999999999", 30s},
      {"-3", 1s},
      {" 7 ", 7s},
      {"\t12", 12s},
      {"1.5", 1s},
      {"5 s", 1s},
      {"Wed, 21 Oct 2015 07:28:12 GMT", 12s},
      {"Wednesday, 21-Oct-15 07:28:20 GMT", 20s},
      {"Wed Oct 21 07:28:25 2015", 25s},
      {"Wed, 21 Oct 2015 07:29:00 GMT", 30s},
      {"Wed, 21 Oct 2015 08:28:00 GMT", 30s},
      {"Wed, 2 Oct 22015 03:28:00 GMT", 30s},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 1s},
      {"Tue, 20 Oct 2015 07:28:00 GMT", 1s},
      {"Wed, 21 Oct 2015 07:28:00.5 GMT", 1s},
      {"soon", 1s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RetryAfterDelay(c.Value, now), c.Delay) << '"' << c.Value << '"';
  }
}

TEST(RdapBases, BuiltInKnowsComAndNet) {
  const RdapBases bases = RdapBases::BuiltIn();
  EXPECT_EQ(bases.BaseFor("com"), "https://rdap.verisign.com/com/v1/");
  EXPECT_EQ(bases.BaseFor("NET"), "https://rdap.verisign.com/net/v1/");
  EXPECT_EQ(bases.BaseFor("org"), std::nullopt);
  EXPECT_EQ(bases.BaseFor(""), std::nullopt);
}

TEST(RdapBases, OneBaseForEveryTldWinsAndEndsInASlash) {
  RdapBases bases = RdapBases::BuiltIn();
  bases.UseForEveryTld("http://127.0.0.1:8080/rdap");
  for (const char* tld : {"com", "org", "zz"}) {
    EXPECT_EQ(bases.BaseFor(tld), "http://127.0.0.1:8080/rdap/") << tld;
  }
  bases.UseForEveryTld("http://127.0.0.1:8080/");
  EXPECT_EQ(bases.BaseFor("com"), "http://127.0.0.1:8080/");
}

const char* const kBootstrap = R"({
  "version": "1.0",
  "publication": "2024-05-01T00:00:00Z",
  "services": [
    [["example", "TEST"], ["http://rdap.example.test/", "https://rdap.example.test/v1"]],
    [["plain"], ["http://rdap.plain.test/"]],
    [["com"], ["https://elsewhere.test/"]],
    [["org", "example"], ["https://rdap.org.test/"]],
    [["login"], ["https://ann:s3cret@rdap.login.test/", "HTTPS://rdap.login.test/"]]
  ]
})";

TEST(RdapBases, BootstrapAddsTheFirstHttpsBaseOfEachService) {
  RdapBases bases = RdapBases::BuiltIn();
  bases.AddBootstrap(kBootstrap);
  EXPECT_EQ(bases.BaseFor("example"), "https://rdap.example.test/v1/");
  EXPECT_EQ(bases.BaseFor("test"), "https://rdap.example.test/v1/");
  EXPECT_EQ(bases.BaseFor("org"), "https://rdap.org.test/");
  EXPECT_EQ(bases.BaseFor("plain"), std::nullopt);
  EXPECT_EQ(bases.BaseFor("com"), "https://rdap.verisign.com/com/v1/");
  EXPECT_EQ(bases.BaseFor("login"), "HTTPS://rdap.login.test/");
}

TEST(RdapBases, MalformedBootstrapThrowsAndAddsNothing) {
  const char* const texts[] = {
      "",
      "not json",
      R"({"services": [)",
      "[]",
      "{}",
      R"({"services": {}})",
      R"({"services": [["com"]]})",
      R"({"services": [[["com"], "https://x.test/"]]})",
      R"({"services": [[["com"], [1]]]})",
      R"({"services": [[[1], ["https://x.test/"]]]})",
      R"({"services": [[["org"], ["https://o.test/"]], 5]})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    RdapBases bases;
    try {
      bases.AddBootstrap(text);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("not an RDAP bootstrap file: ", 0), 0u)
          << error.what();
    }
    EXPECT_EQ(bases.BaseFor("org"), std::nullopt);
  }
}

std::string ErrorOf(RdapBases& bases, const std::string& path) {
  try {
    AddBootstrapFile(bases, path);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(RdapBases, BootstrapFileIsReadOrNamedInTheError) {
  const testing::TempDir folder;
  const std::string good = folder.File("dns.json");
  const std::string bad = folder.File("bad.json");
  testing::WriteBytes(good, kBootstrap);
  testing::WriteBytes(bad, "{}");
  RdapBases bases;
  AddBootstrapFile(bases, good);
  EXPECT_EQ(bases.BaseFor("org"), "https://rdap.org.test/");

  const std::string missing = folder.File("missing.json");
  EXPECT_EQ(ErrorOf(bases, missing), "Cannot read " + missing + ": No such file or directory");
  EXPECT_EQ(ErrorOf(bases, folder.Path().string()),
            "Cannot read " + folder.Path().string() + ": Is a directory");
  EXPECT_EQ(ErrorOf(bases, bad), bad + ": not an RDAP bootstrap file: no \"services\" list");
}

}  // namespace
}  // namespace velmoro
