// SPDX-License-Identifier: MIT
// A WHOIS answer about example.com, and the same bytes as a name a person typed. The verdict must
// always be about the domain asked for, with a printable one-line detail, free or taken only when
// the answer holds the registry's words for it and no rate-limit text, and rate-limited exactly
// when it holds one; a name that passes is a valid domain that passes again unchanged, and one
// that does not says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DomainName.h"
#include "WhoisVerdict.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

void CheckWhois(std::string_view answer) {
  const velmoro::WhoisReading reading = velmoro::ReadWhoisAnswer("example.com", answer);
  const velmoro::Verdict& verdict = reading.Result;
  if (verdict.Domain != "example.com" || verdict.Source != velmoro::VerdictSource::Whois) {
    std::abort();
  }
  if (verdict.Detail.empty() || verdict.Detail.size() > 204) std::abort();
  for (const char c : verdict.Detail) {
    if (c < 0x20 || c > 0x7E) std::abort();
  }
  const std::string lower = Lower(answer);
  const bool saysFree = lower.find("no match for \"example.com\".") != std::string::npos;
  const bool saysTaken = lower.find("domain name:") != std::string::npos;
  if (reading.RateLimited != velmoro::IsRateLimitText(answer)) std::abort();
  if (reading.RateLimited && verdict.Kind != velmoro::Availability::Unknown) std::abort();
  switch (verdict.Kind) {
    case velmoro::Availability::Free:
      if (!saysFree) std::abort();
      break;
    case velmoro::Availability::Taken:
      if (!saysTaken) std::abort();
      break;
    case velmoro::Availability::Unknown:
      break;
    case velmoro::Availability::Invalid:
      std::abort();
  }
}

void CheckName(std::string_view name) {
  const velmoro::NameReading reading = velmoro::DomainToCheck(name, "com");
  const auto& domain = reading.Domain;
  if (domain.has_value() == !reading.Invalid.empty()) std::abort();
  if (!domain) return;
  if (domain->empty() || domain->size() > 253 || domain->find('.') == std::string::npos) {
    std::abort();
  }
  for (const char c : *domain) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) std::abort();
  }
  if (velmoro::DomainToCheck(*domain, "com").Domain != domain) std::abort();
  if (velmoro::TopLevelDomainOf(*domain).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckWhois(input);
  CheckName(input);
  return 0;
}
