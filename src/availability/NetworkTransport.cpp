// SPDX-License-Identifier: MIT
#include <chrono>
#include <string>
#include <utility>

#include "AsciiText.h"
#include "RdapVerdict.h"
#include "Transport.h"
#include "WhoisError.h"
#include "WhoisVerdict.h"

namespace velmoro {
namespace {

// Answers queries over the network: RDAP through one HttpSession kept for the transport's whole
// life, WHOIS through a fresh client for each query.
class NetworkTransport : public Transport {
 public:
  // settings is held by reference, so it must outlive the transport.
  explicit NetworkTransport(const CheckSettings& settings)
      : settings_(settings), http_(settings.Proxy, settings.Limits, settings.Resolver) {}

  Answer Ask(const Query& query, std::stop_token stop) override {
    return query.Via == Protocol::Rdap ? AskRdap(query, std::move(stop))
                                       : AskWhois(query, std::move(stop));
  }

 private:
  Answer AskRdap(const Query& query, std::stop_token stop) {
    // An HTTP failure or an odd status becomes an Unknown verdict inside ReadRdapReply, so nothing
    // here needs to catch.
    RdapReading reading = ReadRdapReply(query.Domain, http_.Get(query.Url(), std::move(stop)));
    // The pause is a 429's Retry-After delay, and the last field is true exactly when there is
    // such a delay.
    Answer answer{std::move(reading.Result), reading.RetryIn, reading.RetryIn.has_value()};
    return answer;
  }

  Answer AskWhois(const Query& query, std::stop_token stop) {
    WhoisClient client(query.Server.Host, query.Server.Port, settings_.Limits, settings_.Resolver);
    client.SocksInfo = settings_.Proxy;
    Answer answer;
    try {
      WhoisReading reading = ReadWhoisAnswer(query.Domain, client.WhoIsQuery(query.Domain, stop));
      answer.Reading = std::move(reading.Result);
      // A limit text gives no Retry-After; the default pause applies.
      if (reading.RateLimited) answer.PauseFor = std::chrono::seconds(1);
    } catch (const WhoisError& error) {
      // A failed WHOIS exchange still yields a verdict rather than an exception: Unknown, with the
      // failure as its printable detail.
      answer.Reading = Verdict{query.Domain, Availability::Unknown, VerdictSource::Whois,
                               PrintableDetail(FailureDetail(error.Failure()))};
    }
    return answer;
  }

  const CheckSettings& settings_;
  HttpSession http_;
};

}  // namespace

std::unique_ptr<Transport> MakeNetworkTransport(const CheckSettings& settings) {
  return std::make_unique<NetworkTransport>(settings);
}

}  // namespace velmoro
