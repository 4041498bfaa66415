// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "Verdict.h"

namespace velmoro {

struct WhoisReading {
  Verdict Result;
  // Set when the answer holds a rate-limit or refusal text: the server wants to be left alone for
  // a while, and asking it again at once only prolongs that.
  bool RateLimited = false;
};

// The verdict in a WHOIS answer about domain (lower case ASCII) from a registry's WHOIS server:
// unknown with "rate limited: LINE" as detail when any line holds a rate-limit or refusal text (see
// IsRateLimitText), whatever else the answer says; otherwise free only for a line
// `No match for "DOMAIN".`, taken for a line `Domain Name: DOMAIN` (domain compared
// case-insensitively in both), unknown with the answer's first line for anything else, empty
// answers included. The source is Whois.
WhoisReading ReadWhoisAnswer(const std::string& domain, std::string_view answer);

// ReadWhoisAnswer's verdict alone.
Verdict WhoisVerdictFor(const std::string& domain, std::string_view answer);

// Whether text holds one of the phrases WHOIS servers use to refuse or ration queries
// ("WHOIS LIMIT EXCEEDED", "quota exceeded", "try again", ...), in any case.
bool IsRateLimitText(std::string_view text);

}  // namespace velmoro
