// SPDX-License-Identifier: MIT
#include "WhoisVerdict.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "AsciiText.h"

namespace velmoro {
namespace {

// `No match for "DOMAIN".`, the registry's whole word on a name nobody holds.
bool SaysNoMatch(std::string_view line, std::string_view domain) {
  constexpr std::string_view kOpen = "No match for \"";
  constexpr std::string_view kClose = "\".";
  if (line.size() != kOpen.size() + domain.size() + kClose.size()) return false;
  if (!line.starts_with(kOpen) || !line.ends_with(kClose)) return false;
  return EqualIgnoringAsciiCase(line.substr(kOpen.size(), domain.size()), domain);
}

// `Domain Name: DOMAIN`, the first line of the registry's record of a held name.
bool NamesTheDomain(std::string_view line, std::string_view domain) {
  constexpr std::string_view kLabel = "domain name:";
  if (!StartsIgnoringAsciiCase(line, kLabel)) return false;
  line.remove_prefix(kLabel.size());
  return EqualIgnoringAsciiCase(TrimmedBlanks(line), domain);
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }) != text.end();
}

}  // namespace

bool IsRateLimitText(std::string_view text) {
  // "limit exceeded" takes in "WHOIS LIMIT EXCEEDED", the Public Interest Registry's text.
  constexpr std::array<std::string_view, 5> kPhrases = {"limit exceeded", "quota exceeded",
                                                        "too many", "try again", "access denied"};
  return std::any_of(kPhrases.begin(), kPhrases.end(), [text](std::string_view phrase) {
    return ContainsIgnoringAsciiCase(text, phrase);
  });
}

WhoisReading ReadWhoisAnswer(const std::string& domain, std::string_view answer) {
  WhoisReading reading{{domain, Availability::Unknown, VerdictSource::Whois, ""}};
  Verdict& verdict = reading.Result;
  std::string_view limitLine;
  bool free = false;
  bool taken = false;
  std::string_view firstLine;
  for (std::size_t start = 0; start < answer.size();) {
    std::size_t end = answer.find('\n', start);
    if (end == std::string_view::npos) end = answer.size();
    std::string_view line = answer.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimmedBlanks(line);
    if (line.empty()) continue;
    if (firstLine.empty()) firstLine = line;
    if (limitLine.empty() && IsRateLimitText(line)) limitLine = line;
    free = free || SaysNoMatch(line, domain);
    taken = taken || NamesTheDomain(line, domain);
  }

  if (!limitLine.empty()) {
    // A server that rations answers may say "No match" for names it did not look up.
    reading.RateLimited = true;
    verdict.Detail = PrintableDetail("rate limited: " + std::string(limitLine));
  } else if (free && taken) {
    // No registry says both; such an answer cannot be trusted to mean free.
    verdict.Detail = "answer says both free and taken";
  } else if (free) {
    verdict.Kind = Availability::Free;
    verdict.Detail = "no match";
  } else if (taken) {
    verdict.Kind = Availability::Taken;
    verdict.Detail = "domain record";
  } else if (firstLine.empty()) {
    verdict.Detail = "empty answer";
  } else {
    verdict.Detail = PrintableDetail(firstLine);
  }
  return reading;
}

Verdict WhoisVerdictFor(const std::string& domain, std::string_view answer) {
  return ReadWhoisAnswer(domain, answer).Result;
}

}  // namespace velmoro
