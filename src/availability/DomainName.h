// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmoro {

// Longer names are not even looked at: no domain name, however written, comes near it.
constexpr std::size_t kMostNameBytes = 1024;

// What the checker makes of a name as a person typed it.
struct NameReading {
  // The domain to ask about; nothing when the name cannot be registered.
  std::optional<std::string> Domain;
  // Otherwise why not, for the invalid verdict: "no such TLD".
  std::string Invalid;
};

// The domain to ask about for name as a person typed it: lower case, tld ("com") appended when
// name has no dot, non-ASCII names converted to their ASCII form with IDNA 2008. The result must
// be a valid domain (labels of 1 to 63 letters, digits and inner hyphens, 253 characters in all,
// hyphens in the 3rd and 4th place only in an A-label that decodes) and a registrable one: exactly
// one label under a public suffix of the Public Suffix List's ICANN section, whose TLD is listed.
NameReading DomainToCheck(std::string_view name, std::string_view tld);

// A TLD as names are converted: lower case, and beyond ASCII in its IDNA 2008 form ("рф" is
// "xn--p1ai"); nothing when it is not one valid label.
std::optional<std::string> TldToCheck(std::string_view tld);

// Whether tld (lower case ASCII) is a top-level domain of the Public Suffix List.
bool IsKnownTld(std::string_view tld);

// The last label of a valid domain: "com" for "velmoro.com".
std::string_view TopLevelDomainOf(std::string_view domain);

}  // namespace velmoro
