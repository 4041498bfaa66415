// SPDX-License-Identifier: MIT
#include <array>
#include <string_view>

#include "AsciiText.h"
#include "RdapVerdict.h"
#include "Transport.h"
#include "WhoisError.h"
#include "WhoisVerdict.h"

namespace velmoro {
namespace {

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (EqualIgnoringAsciiCase(text.substr(at, part.size()), part)) return true;
  }
  return false;
}

// A WHOIS server's way of saying "slow down", in the line the verdict kept.
bool SaysRateLimited(std::string_view line) {
  constexpr std::array<std::string_view, 5> kTexts = {"limit exceeded", "quota exceeded",
                                                      "too many", "try again", "rate limit"};
  for (const std::string_view text : kTexts) {
    if (ContainsIgnoringAsciiCase(line, text)) return true;
  }
  return false;
}

class NetworkTransport : public Transport {
 public:
  explicit NetworkTransport(const CheckSettings& settings)
      : settings_(settings), http_(settings.Proxy, settings.Limits) {}

  Answer Ask(const Query& query, std::stop_token stop) override {
    return query.Via == Protocol::Rdap ? AskRdap(query, std::move(stop))
                                       : AskWhois(query, std::move(stop));
  }

 private:
  Answer AskRdap(const Query& query, std::stop_token stop) {
    RdapReading reading = ReadRdapReply(query.Domain, http_.Get(query.Url(), std::move(stop)));
    Answer answer{std::move(reading.Result), reading.RetryIn, reading.RetryIn.has_value()};
    return answer;
  }

  Answer AskWhois(const Query& query, std::stop_token stop) {
    WhoisClient client(query.Server.Host, query.Server.Port, settings_.Limits, settings_.Resolver);
    client.SocksInfo = settings_.Proxy;
    Answer answer;
    try {
      answer.Reading = WhoisVerdictFor(query.Domain, client.WhoIsQuery(query.Domain, stop));
      if (answer.Reading.Kind == Availability::Unknown && SaysRateLimited(answer.Reading.Detail)) {
        answer.PauseFor = std::chrono::seconds(1);
      }
    } catch (const WhoisError& error) {
      // The client's texts break lines for its message box ("Socket Error # 10061\r\nConnection
      // refused."); a detail is one line.
      std::string text;
      for (const std::string_view what = error.what(); const char c : what) {
        if (c == '\n' && !text.empty() && text.back() == '\r') {
          text.back() = ' ';
        } else {
          text += c;
        }
      }
      answer.Reading =
          Verdict{query.Domain, Availability::Unknown, VerdictSource::Whois, PrintableDetail(text)};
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
