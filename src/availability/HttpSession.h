// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "NetworkLimits.h"
#include "RdapVerdict.h"
#include "Resolver.h"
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
// connection open between requests. Redirects are never followed. Names are looked up through
// c-ares as resolver says (Resolver.h) and handed to libcurl, whose own lookups could not be cut
// short by a stop.
class HttpSession {
 public:
  explicit HttpSession(const SocksInfo& proxy = {}, NetworkLimits limits = RdapLimits(),
                       ResolverSettings resolver = {});
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // Never throws for a failed exchange: the reply's Failure says what went wrong. A stop request
  // aborts the transfer, name lookups included, at once (its reply then says "Stopped.").
  HttpReply Get(const std::string& url, std::stop_token stop = {});

 private:
  struct Handle;
  struct Addresses {
    std::string Text;  // "127.0.0.1,[::1]"
    std::chrono::steady_clock::time_point Until;
  };

  // Looks up what libcurl would (the proxy's host; the URL's host unless the proxy does it) and
  // hands it the addresses. Throws WhoisError for a failed lookup, StoppedError on a stop.
  void LookUpNames(const std::string& url, std::chrono::steady_clock::time_point deadline,
                   const std::stop_token& stop);
  // "HOST:PORT:ADDRESSES" for libcurl's CURLOPT_RESOLVE, or nothing for a numeric host.
  std::optional<std::string> ResolveEntry(const std::string& host, int port,
                                          AddressFamilies families,
                                          std::chrono::steady_clock::time_point deadline,
                                          const std::stop_token& stop);

  std::unique_ptr<Handle> handle_;
  SocksInfo proxy_;
  NetworkLimits limits_;
  ResolverSettings resolver_;
  // Addresses looked up lately, by "HOST:PORT:FAMILIES", so that each request needs no lookup.
  std::map<std::string, Addresses> lookedUp_;
};

}  // namespace velmoro
