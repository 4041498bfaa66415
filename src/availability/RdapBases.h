// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmoro {

// Where each TLD's RDAP service is: BASE, ending in "/", to which "domain/NAME.TLD" is appended.
class RdapBases {
 public:
  // com and net at Verisign.
  static RdapBases BuiltIn();

  // One base for every TLD (a private or test server); "/" is appended when missing.
  void UseForEveryTld(std::string base);
  // Adds the services of a bootstrap file in the IANA dns.json form (RFC 9224): the first allowed
  // URL (IsAllowedRdapUrl) of each entry, for each of its TLDs. Throws std::runtime_error with the
  // person's text when json is not such a file. Bases already known stay.
  void AddBootstrap(std::string_view json);

  std::optional<std::string> BaseFor(std::string_view tld) const;

 private:
  std::optional<std::string> everyTld_;
  std::map<std::string, std::string, std::less<>> byTld_;
};

// Why url may not serve verdicts, in the person's words, or nothing when it may: https, or plain
// http on a loopback address (127.0.0.0/8, ::1, localhost) for private and test servers, the
// scheme in any case. Plain HTTP elsewhere would let anyone on the way forge a verdict. A user or
// a password in it would be shown in details, kept in the cache and sent to the server; what
// names the URL in that refusal ("RDAP base URL").
std::optional<std::string> RdapUrlProblem(std::string_view url,
                                          std::string_view what = "RDAP base URL");

// Whether url may serve verdicts (RdapUrlProblem has nothing to say).
bool IsAllowedRdapUrl(std::string_view url);

// Whether text is meant as an http:// or https:// URL (in any case) rather than a file name.
bool LooksLikeHttpUrl(std::string_view text);

// Reads and adds a bootstrap file; throws std::runtime_error naming path when it cannot be read.
void AddBootstrapFile(RdapBases& bases, const std::string& path);

}  // namespace velmoro
