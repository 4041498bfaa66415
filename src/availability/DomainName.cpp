// SPDX-License-Identifier: MIT
#include "DomainName.h"

#include <arpa/inet.h>
#include <idn2.h>
#include <libpsl.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "AsciiText.h"

namespace velmoro {
namespace {

constexpr std::size_t kMostLabelBytes = 63;
constexpr std::size_t kMostDomainBytes = 253;

constexpr const char* kNotADomain = "not a valid domain name";

NameReading InvalidName(std::string reason) { return NameReading{std::nullopt, std::move(reason)}; }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// IDNA 2008 through libidn2; nothing when text is not a valid name.
std::optional<std::string> ToAscii(const std::string& text, int flags) {
  // libidn2 reads a C string: an inner NUL would silently cut the name short.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  char* converted = nullptr;
  const int result = idn2_to_ascii_8z(text.c_str(), &converted, flags);
  const std::unique_ptr<char, decltype(&idn2_free)> owner(converted, &idn2_free);
  if (result != IDN2_OK || converted == nullptr) return std::nullopt;
  return std::string(converted);
}

// The ASCII form of text: lower-cased as it is when already ASCII, otherwise through IDNA 2008
// (with the UTS #46 mapping a person's typing needs: upper case, full-width forms, NFC).
std::optional<std::string> AsciiForm(std::string_view text) {
  if (IsAscii(text)) return LowerAscii(text);
  const auto ascii = ToAscii(std::string(text), IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  if (!ascii) return std::nullopt;
  return LowerAscii(*ascii);
}

bool IsLabel(std::string_view label) {
  if (label.empty() || label.size() > kMostLabelBytes) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// An A-label must decode to a valid name that encodes back to the same label.
bool IsALabel(std::string_view label) {
  const std::string text(label);
  return ToAscii(text, IDN2_NONTRANSITIONAL) == text;
}

bool IsIpAddress(const std::string& text) {
  unsigned char address[16];
  return ::inet_pton(AF_INET, text.c_str(), address) == 1 ||
         ::inet_pton(AF_INET6, text.c_str(), address) == 1;
}

// Why domain is not a valid domain name, or nothing when it is one.
std::optional<std::string> SyntaxProblem(std::string_view domain) {
  if (domain.empty()) return kNotADomain;
  if (domain.size() > kMostDomainBytes) return "longer than any domain name";
  // A TLD alone is not a name anyone can register.
  if (domain.find('.') == std::string_view::npos) return kNotADomain;
  for (std::size_t start = 0;;) {
    const std::size_t dot = domain.find('.', start);
    const std::string_view label = domain.substr(start, dot - start);
    if (!IsLabel(label)) return kNotADomain;
    // "ab--" is reserved for encodings of names (RFC 5891); "xn--" is the one in use.
    if (label.size() >= 4 && label.substr(2, 2) == "--") {
      if (!label.starts_with("xn--")) return "hyphens in the 3rd and 4th place are reserved";
      if (!IsALabel(label)) return "not a valid A-label";
    }
    if (dot == std::string_view::npos) return std::nullopt;
    start = dot + 1;
  }
}

// The Public Suffix List as Debian ships it (publicsuffix), or libpsl's own copy when that is
// newer or missing.
const psl_ctx_t* PublicSuffixList() {
  static const std::unique_ptr<psl_ctx_t, decltype(&psl_free)> list(psl_latest(nullptr), &psl_free);
  return list.get();
}

// Only the ICANN section names suffixes that registries sell names under; its private section
// ("blogspot.com") names subdomains that their owners hand out, which no registry knows about.
// The implicit "*" rule is left out too, so an unlisted TLD counts as none.
bool IsPublicSuffix(const psl_ctx_t* list, const std::string& suffix) {
  return psl_is_public_suffix2(list, suffix.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) != 0;
}

// Why domain (valid) is not one label under a public suffix, or nothing when it is.
std::optional<std::string> RegistrableProblem(const std::string& domain) {
  const psl_ctx_t* list = PublicSuffixList();
  if (list == nullptr) return "no Public Suffix List to tell registrable names by";
  if (!IsPublicSuffix(list, std::string(TopLevelDomainOf(domain)))) return "no such TLD";
  // The longest public suffix decides; registrable ends up where the label before it starts.
  std::size_t registrable = std::string::npos;
  for (std::size_t start = 0; start != std::string::npos;) {
    if (IsPublicSuffix(list, domain.substr(start))) break;
    registrable = start;
    const std::size_t dot = domain.find('.', start);
    start = dot == std::string::npos ? dot : dot + 1;
  }
  if (registrable == std::string::npos) return "a public suffix, not a name under one";
  if (registrable == 0) return std::nullopt;
  return "not a registrable domain: its registrable part is " + domain.substr(registrable);
}

}  // namespace

NameReading DomainToCheck(std::string_view name, std::string_view tld) {
  if (name.size() > kMostNameBytes) return InvalidName("longer than any domain name");
  if (name.empty()) return InvalidName(kNotADomain);
  std::optional<std::string> domain = AsciiForm(name);
  if (!domain) return InvalidName(kNotADomain);
  // "example.com." names the same domain as "example.com"; a lone "com." is a TLD, not a name.
  const bool rooted = !domain->empty() && domain->back() == '.';
  if (rooted) domain->pop_back();
  if (IsIpAddress(*domain)) return InvalidName("an IP address, not a name");
  if (domain->find('.') == std::string::npos) {
    if (rooted) return InvalidName(kNotADomain);
    const std::optional<std::string> suffix = AsciiForm(tld);
    if (!suffix || !IsLabel(*suffix)) return InvalidName(kNotADomain);
    *domain += '.';
    *domain += *suffix;
  }
  if (auto problem = SyntaxProblem(*domain)) return InvalidName(std::move(*problem));
  if (auto problem = RegistrableProblem(*domain)) return InvalidName(std::move(*problem));
  return NameReading{std::move(domain), {}};
}

std::optional<std::string> TldToCheck(std::string_view tld) {
  if (tld.size() > kMostNameBytes || tld.find('.') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> ascii = AsciiForm(tld);
  // A label is valid as a TLD when it is valid under one.
  if (!ascii || SyntaxProblem("a." + *ascii)) return std::nullopt;
  return ascii;
}

bool IsKnownTld(std::string_view tld) {
  const psl_ctx_t* list = PublicSuffixList();
  return list != nullptr && tld.find('.') == std::string_view::npos &&
         IsPublicSuffix(list, std::string(tld));
}

std::string_view TopLevelDomainOf(std::string_view domain) {
  const std::size_t dot = domain.rfind('.');
  return dot == std::string_view::npos ? domain : domain.substr(dot + 1);
}

}  // namespace velmoro
