// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

#include "NetworkLimits.h"
#include "RdapVerdict.h"
#include "SocksInfo.h"

namespace velmoro {

// RDAP answers are small; a longer body is a failure, not a reason to fill memory.
inline NetworkLimits RdapLimits() {
  NetworkLimits limits;
  limits.AnswerBytes = kCheckAnswerBytes;
  return limits;
}

// HTTP(S) GET requests through libcurl, directly or through the SOCKS proxy that SocksInfo
// describes (SOCKS 4A and 5 let the proxy look the host up). One session per thread: it keeps its
// connection open between requests. Redirects are never followed.
class HttpSession {
 public:
  explicit HttpSession(const SocksInfo& proxy = {}, NetworkLimits limits = RdapLimits());
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // Never throws for a failed exchange: the reply's Failure says what went wrong. A stop request
  // aborts the transfer at once (its reply then says "Stopped.").
  HttpReply Get(const std::string& url, std::stop_token stop = {});

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  SocksInfo proxy_;
  NetworkLimits limits_;
};

}  // namespace velmoro
