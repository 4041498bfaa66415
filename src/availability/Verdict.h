// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace velmoro {

// What is known about one domain name.
enum class Availability { Free, Taken, Unknown, Invalid };

// Who said so: a registry's RDAP service, its WHOIS server, the local cache of taken names, or
// nobody (a name that was not valid was never asked about).
enum class VerdictSource { Rdap, Whois, Cache, None };

struct Verdict {
  std::string Domain;
  Availability Kind = Availability::Unknown;
  VerdictSource Source = VerdictSource::None;
  // A short reason in printable ASCII, one line (see PrintableDetail).
  std::string Detail;
};

// "free", "taken", "unknown", "invalid".
std::string_view AvailabilityText(Availability kind);
// "rdap", "whois", "cache", "none".
std::string_view SourceText(VerdictSource source);

// Text from a server made safe for every output: bytes outside printable ASCII become \xNN, so no
// control byte reaches a terminal and no line or field breaks; at most 200 bytes are kept.
std::string PrintableDetail(std::string_view text);

}  // namespace velmoro
