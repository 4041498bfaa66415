// SPDX-License-Identifier: MIT
#include "WhoisVerdict.h"

#include <cstddef>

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

}  // namespace

Verdict WhoisVerdictFor(const std::string& domain, std::string_view answer) {
  Verdict verdict{domain, Availability::Unknown, VerdictSource::Whois, ""};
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
    free = free || SaysNoMatch(line, domain);
    taken = taken || NamesTheDomain(line, domain);
  }

  if (free && taken) {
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
  return verdict;
}

}  // namespace velmoro
