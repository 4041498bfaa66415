// SPDX-License-Identifier: MIT
#include "DomainChecker.h"

#include <thread>

#include "DomainName.h"
#include "RdapVerdict.h"
#include "WhoisError.h"
#include "WhoisServer.h"
#include "WhoisVerdict.h"

namespace velmoro {
namespace {

Verdict UnknownVerdict(const std::string& domain, VerdictSource source, std::string detail) {
  return Verdict{domain, Availability::Unknown, source, std::move(detail)};
}

// The part of a URL that names the server ("https://rdap.verisign.com"), so that every base on
// one server shares its pace.
std::string ServerOfUrl(const std::string& url) {
  const auto scheme = url.find("://");
  const auto start = scheme == std::string::npos ? 0 : scheme + 3;
  return url.substr(0, url.find('/', start));
}

}  // namespace

DomainChecker::DomainChecker(const CheckSettings& settings, QueryPacer& pacer)
    : settings_(settings), pacer_(pacer), http_(settings.Proxy, settings.Http) {}

// Only Auto reaches WHOIS after RDAP, and only when RDAP's verdict is unknown; a WHOIS verdict
// that is also unknown carries RDAP's reason beside its own, so the person sees why both failed.
Verdict DomainChecker::Check(const std::string& domain) {
  if (settings_.Sources == CheckSources::Whois) return AskWhois(domain);
  Verdict rdap = AskRdap(domain);
  if (settings_.Sources == CheckSources::Rdap || rdap.Kind != Availability::Unknown) return rdap;
  Verdict whois = AskWhois(domain);
  if (whois.Kind == Availability::Unknown) {
    whois.Detail = PrintableDetail(whois.Detail + " (RDAP: " + rdap.Detail + ")");
  }
  return whois;
}

Verdict DomainChecker::AskRdap(const std::string& domain) {
  const std::string_view tld = TopLevelDomainOf(domain);
  const auto base = settings_.Bases.BaseFor(tld);
  if (!base) {
    return UnknownVerdict(domain, VerdictSource::Rdap,
                          "no RDAP server known for ." + std::string(tld));
  }
  const std::string url = *base + "domain/" + domain;
  const std::string server = ServerOfUrl(*base);
  // Every attempt takes its turn from the shared pacer under the server's key, so bases on one
  // server keep one pace; with Retries 3, attempts 0 to 3 make four asks, and a fourth
  // rate-limited answer becomes "rate limited".
  for (int attempt = 0;; ++attempt) {
    pacer_.WaitForTurn(server);
    RdapReading reading = ReadRdapReply(domain, http_.Get(url));
    if (!reading.RetryIn) return reading.Result;
    if (attempt >= settings_.Retries) {
      return UnknownVerdict(domain, VerdictSource::Rdap, "rate limited");
    }
    // The server's own pause is slept on this thread before the next turn is taken, so the wait
    // adds to the pacer's.
    std::this_thread::sleep_for(*reading.RetryIn);
  }
}

Verdict DomainChecker::AskWhois(const std::string& domain) {
  // The built-in server is used only for .com and .net; a configured server replaces it for every
  // TLD.
  WhoisServerAddress server{std::string(kDefaultWhoisServer), kDefaultWhoisPort};
  if (settings_.WhoisServer) {
    server = *settings_.WhoisServer;
  } else if (const auto tld = TopLevelDomainOf(domain); tld != "com" && tld != "net") {
    return UnknownVerdict(domain, VerdictSource::Whois,
                          "no WHOIS server known for ." + std::string(tld));
  }
  WhoisClient client(server.Host, server.Port, settings_.Whois, settings_.Resolver);
  client.SocksInfo = settings_.Proxy;
  pacer_.WaitForTurn("whois://" + server.Host + ":" + std::to_string(server.Port));
  try {
    return WhoisVerdictFor(domain, client.WhoIsQuery(domain));
  } catch (const WhoisError& error) {
    // The client's texts break lines for its message box ("Socket Error # 10061\r\nConnection
    // refused."); a detail is one line.
    std::string text = error.what();
    // Each search starts over from the beginning; the single space put in contains no "\r\n", so
    // the loop ends.
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n")) {
      text.replace(end, 2, " ");
    }
    return UnknownVerdict(domain, VerdictSource::Whois, PrintableDetail(text));
  }
}

}  // namespace velmoro
