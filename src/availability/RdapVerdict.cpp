// SPDX-License-Identifier: MIT
#include "RdapVerdict.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "AsciiText.h"

namespace velmoro {

namespace {

// The body as a JSON object; a discarded value when it is not one.
nlohmann::json JsonObjectIn(const std::string& body) {
  try {
    nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (answer.is_object()) return answer;
  } catch (const nlohmann::json::exception&) {
    // The parser reports bad text as a discarded value; this covers anything it still throws.
  }
  return nlohmann::json(nlohmann::json::value_t::discarded);
}

// What a 200 answer holds: an RDAP domain object with its ldhName, some other object, or no
// RDAP answer at all.
struct DomainObject {
  bool Rdap = false;
  bool Domain = false;
  std::string LdhName;
};

DomainObject DomainObjectIn(const std::string& body) {
  const nlohmann::json answer = JsonObjectIn(body);
  DomainObject object;
  const auto name = answer.is_object() ? answer.find("ldhName") : answer.end();
  if (!answer.is_object() || name == answer.end() || !name->is_string()) return object;
  object.Rdap = true;
  object.LdhName = name->get<std::string>();
  // An entity or a nameserver may carry the same ldhName; only a domain object says it is held.
  const auto kind = answer.find("objectClassName");
  object.Domain = kind != answer.end() && kind->is_string() &&
                  EqualIgnoringAsciiCase(kind->get_ref<const std::string&>(), "domain");
  return object;
}

// Whether a 404's body is the registry's "no such object": nothing, or an RDAP error object
// (RFC 9083) whose errorCode is 404. A web server's, a gateway's or a CDN's page, JSON or not, is
// not.
bool IsRdapNotFound(const std::string& body) {
  if (body.empty()) return true;
  const nlohmann::json answer = JsonObjectIn(body);
  if (!answer.is_object()) return false;
  const auto code = answer.find("errorCode");
  return code != answer.end() && code->is_number_integer() && code->get<long long>() == 404;
}

}  // namespace

RdapReading ReadRdapReply(const std::string& domain, const HttpReply& reply) {
  RdapReading reading;
  Verdict& verdict = reading.Result;
  verdict.Domain = domain;
  verdict.Source = VerdictSource::Rdap;
  verdict.Kind = Availability::Unknown;
  const std::string status = std::to_string(reply.Status);

  if (reply.Failure) {
    verdict.Detail = PrintableDetail(FailureDetail(*reply.Failure));
  } else if (reply.Status == 404) {
    if (IsRdapNotFound(reply.Body)) {
      verdict.Kind = Availability::Free;
      verdict.Detail = "HTTP 404";
    } else {
      verdict.Detail = "HTTP 404 that is not an RDAP answer";
    }
  } else if (reply.Status == 200) {
    const DomainObject object = DomainObjectIn(reply.Body);
    if (!object.Rdap) {
      verdict.Detail = "not an RDAP answer";
    } else if (!object.Domain) {
      verdict.Detail = "not an RDAP domain object";
    } else if (EqualIgnoringAsciiCase(object.LdhName, domain)) {
      verdict.Kind = Availability::Taken;
      verdict.Detail = "HTTP 200";
    } else {
      verdict.Detail = PrintableDetail("answer about " + object.LdhName);
    }
  } else if (reply.Status == 429) {
    verdict.Detail = "rate limited";
    reading.RetryIn = RetryAfterDelay(reply.RetryAfter, std::chrono::system_clock::now());
  } else if (reply.Status >= 300 && reply.Status < 400) {
    // The registry's own base answers for its names; an answer elsewhere is not its word.
    verdict.Detail = "redirected (HTTP " + status + ")";
  } else {
    verdict.Detail = "HTTP " + status;
  }
  return reading;
}

std::chrono::milliseconds RetryAfterDelay(std::string_view value,
                                          std::chrono::system_clock::time_point now) {
  constexpr std::chrono::seconds kMost{30};
  constexpr std::chrono::seconds kLeast{1};
  value = TrimmedBlanks(value);
  if (value.empty()) return kLeast;

  const bool digits =
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    // An HTTP date (RFC 9110: IMF-fixdate, or the obsolete RFC 850 and asctime forms, all of which
    // libcurl reads): the time until then, however far off the server's clock may be.
    const std::time_t until = curl_getdate(std::string(value).c_str(), nullptr);
    const std::time_t from = std::chrono::system_clock::to_time_t(now);
    if (until == -1 || until <= from) return kLeast;
    // In whole seconds, as the date is: a date centuries ahead fits no finer unit.
    const auto left = std::chrono::seconds(std::min<long long>(until - from, kMost.count()));
    return std::max<std::chrono::milliseconds>(left, kLeast);
  }
  long long seconds = 0;
  for (const char c : value) {
    // Saturating here keeps the longest digit strings from overflowing.
    seconds = std::min<long long>(seconds * 10 + (c - '0'), kMost.count());
  }
  return std::chrono::seconds(seconds);
}

}  // namespace velmoro
