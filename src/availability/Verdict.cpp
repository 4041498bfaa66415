// SPDX-License-Identifier: MIT
#include "Verdict.h"

#include <cstdio>

namespace velmoro {

std::string_view AvailabilityText(Availability kind) {
  switch (kind) {
    case Availability::Free:
      return "free";
    case Availability::Taken:
      return "taken";
    case Availability::Unknown:
      return "unknown";
    case Availability::Invalid:
      return "invalid";
  }
  // Reached only for a value outside the enumerators, such as one cast from an int.
  return "unknown";
}

std::string_view SourceText(VerdictSource source) {
  switch (source) {
    case VerdictSource::Rdap:
      return "rdap";
    case VerdictSource::Whois:
      return "whois";
    case VerdictSource::Cache:
      return "cache";
    case VerdictSource::None:
      return "none";
  }
  return "none";
}

std::string PrintableDetail(std::string_view text) {
  // Long enough for any reason worth reading, short enough for one line of a table.
  constexpr std::size_t kMostBytes = 200;
  std::string printable;
  for (const char c : text) {
    // The limit is checked before each append, so an escape can overrun it by up to 3 bytes: a
    // 0x0A arriving at 199 bytes ends at 203.
    if (printable.size() >= kMostBytes) break;
    const auto byte = static_cast<unsigned char>(c);
    // DEL (0x7F) is escaped as well.
    if (byte >= 0x20 && byte < 0x7F) {
      printable += c;
    } else {
      char escaped[5];
      // Four characters plus the terminator: 0x0A becomes "\x0A".
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      printable += escaped;
    }
  }
  return printable;
}

}  // namespace velmoro
