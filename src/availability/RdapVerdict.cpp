// SPDX-License-Identifier: MIT
#include "RdapVerdict.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "AsciiText.h"

namespace velmoro {

namespace {

// The ldhName of a 200 answer, or nothing when the body is not an RDAP object that has one.
std::optional<std::string> LdhNameIn(const std::string& body) {
  try {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object()) return std::nullopt;
    const auto name = answer.find("ldhName");
    if (name == answer.end() || !name->is_string()) return std::nullopt;
    return name->get<std::string>();
  } catch (const nlohmann::json::exception&) {
    // The parser reports bad text as a discarded value; this covers anything it still throws.
    return std::nullopt;
  }
}

// Whether a 404's body is the registry's "no such object": nothing, or an RDAP error object whose
// errorCode, when it has one, is 404. A web server's or a CDN's page for a wrong path is not.
bool IsRdapNotFound(const std::string& body) {
  if (body.empty()) return true;
  try {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object()) return false;
    const auto code = answer.find("errorCode");
    return code == answer.end() || (code->is_number_integer() && code->get<long long>() == 404);
  } catch (const nlohmann::json::exception&) {
    return false;
  }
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
    verdict.Detail = PrintableDetail(OneLineText(*reply.Failure));
  } else if (reply.Status == 404) {
    if (IsRdapNotFound(reply.Body)) {
      verdict.Kind = Availability::Free;
      verdict.Detail = "HTTP 404";
    } else {
      verdict.Detail = "HTTP 404 that is not an RDAP answer";
    }
  } else if (reply.Status == 200) {
    const std::optional<std::string> name = LdhNameIn(reply.Body);
    if (!name) {
      verdict.Detail = "not an RDAP answer";
    } else if (EqualIgnoringAsciiCase(*name, domain)) {
      verdict.Kind = Availability::Taken;
      verdict.Detail = "HTTP 200";
    } else {
      verdict.Detail = PrintableDetail("answer about " + *name);
    }
  } else if (reply.Status == 429) {
    verdict.Detail = "rate limited";
    reading.RetryIn = RetryAfterDelay(reply.RetryAfter);
  } else if (reply.Status >= 300 && reply.Status < 400) {
    // The registry's own base answers for its names; an answer elsewhere is not its word.
    verdict.Detail = "redirected (HTTP " + status + ")";
  } else {
    verdict.Detail = "HTTP " + status;
  }
  return reading;
}

std::chrono::milliseconds RetryAfterDelay(std::string_view value) {
  constexpr std::chrono::seconds kMost{30};
  constexpr std::chrono::seconds kOtherwise{1};
  value = TrimmedBlanks(value);
  if (value.empty()) return kOtherwise;

  // An HTTP date is possible too, but would need a clock that agrees with the server's; a second
  // is as good a guess as any.
  long long seconds = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return kOtherwise;
    // Saturating here keeps the longest digit strings from overflowing.
    seconds = std::min<long long>(seconds * 10 + (c - '0'), kMost.count());
  }
  return std::chrono::seconds(seconds);
}

}  // namespace velmoro
