// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "Verdict.h"

namespace velmoro {

// The verdict in a WHOIS answer about domain (lower case ASCII) from a registry's WHOIS server:
// free only for a line `No match for "DOMAIN".`, taken for a line `Domain Name: DOMAIN` (domain
// compared case-insensitively in both), unknown with the answer's first line for anything else,
// rate-limit texts and empty answers included. The source is Whois.
Verdict WhoisVerdictFor(const std::string& domain, std::string_view answer);

}  // namespace velmoro
