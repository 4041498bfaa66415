#pragma once

#include "SocksInfo.h"

namespace velmoro {

// The window's WHOIS client: the server it asks and the proxy it goes through.
class WhoisClient {
 public:
  velmoro::SocksInfo SocksInfo;
};

}  // namespace velmoro
