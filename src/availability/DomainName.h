// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmoro {

// The domain to ask about for name as a person typed it: lower case, tld ("com") appended when
// name has no dot, non-ASCII names converted to their ASCII form with IDNA 2008. Nothing when the
// result is not a valid domain: labels of 1 to 63 letters, digits and inner hyphens, 253
// characters in all.
std::optional<std::string> DomainToCheck(std::string_view name, std::string_view tld);

// The last label of a valid domain: "com" for "velmoro.com".
std::string_view TopLevelDomainOf(std::string_view domain);

}  // namespace velmoro
