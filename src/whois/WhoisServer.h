// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace velmoro {

// The registry's WHOIS server for .com (and .net) names, RFC 3912's port.
inline constexpr std::string_view kDefaultWhoisServer = "whois.verisign-grs.com";
inline constexpr std::uint16_t kDefaultWhoisPort = 43;

}  // namespace velmoro
