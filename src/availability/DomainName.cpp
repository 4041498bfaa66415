// SPDX-License-Identifier: MIT
#include "DomainName.h"

#include <idn2.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "AsciiText.h"

namespace velmoro {
namespace {

constexpr std::size_t kMostLabelBytes = 63;
constexpr std::size_t kMostDomainBytes = 253;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The ASCII form of text: lower-cased as it is when already ASCII, otherwise through IDNA 2008
// (with the UTS #46 mapping a person's typing needs: upper case, full-width forms, NFC).
std::optional<std::string> AsciiForm(std::string_view text) {
  std::string ascii(text);
  if (!IsAscii(text)) {
    // libidn2 reads a C string: an inner NUL would silently cut the name short.
    if (ascii.find('\0') != std::string::npos) return std::nullopt;
    char* converted = nullptr;
    const int result =
        idn2_to_ascii_8z(ascii.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    const std::unique_ptr<char, decltype(&idn2_free)> owner(converted, &idn2_free);
    if (result != IDN2_OK || converted == nullptr) return std::nullopt;
    ascii = converted;
  }
  return LowerAscii(ascii);
}

bool IsLabel(std::string_view label) {
  if (label.empty() || label.size() > kMostLabelBytes) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool IsDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > kMostDomainBytes) return false;
  // A TLD alone is not a name anyone can register.
  if (domain.find('.') == std::string_view::npos) return false;
  for (std::size_t start = 0;;) {
    const std::size_t dot = domain.find('.', start);
    if (!IsLabel(domain.substr(start, dot - start))) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::optional<std::string> DomainToCheck(std::string_view name, std::string_view tld) {
  if (name.empty()) return std::nullopt;
  std::optional<std::string> domain = AsciiForm(name);
  if (!domain) return std::nullopt;
  // "example.com." names the same domain as "example.com"; a lone "com." is a TLD, not a name.
  const bool rooted = !domain->empty() && domain->back() == '.';
  if (rooted) domain->pop_back();
  if (domain->find('.') == std::string::npos) {
    if (rooted) return std::nullopt;
    const std::optional<std::string> suffix = AsciiForm(tld);
    if (!suffix || !IsLabel(*suffix)) return std::nullopt;
    *domain += '.';
    *domain += *suffix;
  }
  if (!IsDomain(*domain)) return std::nullopt;
  return domain;
}

std::string_view TopLevelDomainOf(std::string_view domain) {
  const std::size_t dot = domain.rfind('.');
  return dot == std::string_view::npos ? domain : domain.substr(dot + 1);
}

}  // namespace velmoro
