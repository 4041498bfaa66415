// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "CheckSettings.h"
#include "Verdict.h"

namespace velmoro {

enum class Protocol { Rdap, Whois };

// One question to one server.
struct Query {
  Protocol Via = Protocol::Rdap;
  // Lower case ASCII.
  std::string Domain;
  // RDAP: the base the question goes to ("https://rdap.verisign.com/com/v1/").
  std::string Base;
  // WHOIS: the server.
  WhoisServerAddress Server;

  // The server asked, which a free verdict must be confirmed for: the RDAP base's server as
  // "https://host:443" (ServerUrl::Key), or WHOIS's "host:port", however either was spelt.
  std::string Source() const;
  // The server whose pace the query keeps: every base on one server shares it.
  std::string PaceKey() const;
  // RDAP: BASE domain/DOMAIN.
  std::string Url() const;
};

// What one query brought.
struct Answer {
  // Rdap or Whois; unknown with the reason when no answer came.
  Verdict Reading;
  // The server asked for a pause (HTTP 429, a WHOIS limit text): nothing more to it for this long.
  std::optional<std::chrono::milliseconds> PauseFor;
  // The same query may be asked again after the pause (HTTP 429).
  bool Retry = false;
};

// Runs one query at a time, blocking; one per thread. Never throws for a failed query, and returns
// within moments of a stop request (with whatever it has; the answer is then not used).
class Transport {
 public:
  virtual ~Transport() = default;
  virtual Answer Ask(const Query& query, std::stop_token stop) = 0;
};

using TransportMaker = std::function<std::unique_ptr<Transport>()>;

// RDAP over HTTP(S) with libcurl and WHOIS over the WHOIS client, through settings' proxy and
// within its limits; settings must outlive the transport.
std::unique_ptr<Transport> MakeNetworkTransport(const CheckSettings& settings);

}  // namespace velmoro
