// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace velmoro {

enum class TSocksVersion { svNoSocks = 0, svSocks4 = 1, svSocks4A = 2, svSocks5 = 3 };
enum class TSocksAuthentication { saNoAuthentication = 0, saUsernamePassword = 1 };

// Proxy settings of the WHOIS client. The window keeps them equal to its connection fields.
struct SocksInfo {
  TSocksVersion Version = TSocksVersion::svNoSocks;
  std::string Host = "192.168.1.1";
  std::int32_t Port = 1080;
  std::string UserID;
  std::string Password;
  TSocksAuthentication Authentication = TSocksAuthentication::saNoAuthentication;
};

}  // namespace velmoro
