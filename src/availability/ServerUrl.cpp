// SPDX-License-Identifier: MIT
#include "ServerUrl.h"

#include <curl/curl.h>
#include <idn2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "AsciiText.h"

namespace velmoro {
namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// One part of the URL, or nothing when it has none.
std::optional<std::string> PartOf(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  // libcurl reports an error for a part the URL lacks, such as a user or an explicit port. That
  // case gives nothing.
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
  // The copy is made before the owner frees libcurl's string with curl_free.
  const std::unique_ptr<char, decltype(&curl_free)> owner(text, &curl_free);
  return std::string(text);
}

// A host name beyond ASCII in the form libcurl connects to (IDNA 2008, as it converts names).
std::optional<std::string> AsciiHost(const std::string& host) {
  const bool ascii = std::all_of(host.begin(), host.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // ASCII hosts, including bracketed IPv6 addresses, are only lowercased: "RDAP.Example.COM"
  // becomes "rdap.example.com".
  if (ascii) return LowerAscii(host);
  char* converted = nullptr;
  // The flags ask for non-transitional processing after NFC normalisation of the input.
  const int result =
      idn2_to_ascii_8z(host.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  // The owner is made before the result is checked, so converted is freed on every path.
  const std::unique_ptr<char, decltype(&idn2_free)> owner(converted, &idn2_free);
  if (result != IDN2_OK || converted == nullptr) return std::nullopt;
  return LowerAscii(converted);
}

}  // namespace

std::string ServerUrl::Key() const { return Scheme + "://" + Host + ":" + std::to_string(Port); }

std::string ServerUrl::LookupName() const {
  // Size above 2 leaves a bare "[]" as it is.
  if (Host.size() > 2 && Host.front() == '[' && Host.back() == ']') {
    return Host.substr(1, Host.size() - 2);
  }
  return Host;
}

std::optional<ServerUrl> ParseServerUrl(std::string_view url) {
  const UrlHandle handle(curl_url(), &curl_url_cleanup);
  // An embedded NUL would cut the text at c_str, so the URL is refused rather than read as its
  // prefix.
  if (!handle || url.find('\0') != std::string_view::npos) return std::nullopt;
  if (curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(),
                   CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  const auto scheme = PartOf(handle.get(), CURLUPART_SCHEME);
  const auto host = PartOf(handle.get(), CURLUPART_HOST);
  const auto port = PartOf(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || host->empty()) return std::nullopt;
  const auto ascii = AsciiHost(*host);
  if (!ascii) return std::nullopt;
  ServerUrl server;
  server.Scheme = LowerAscii(*scheme);
  server.Host = *ascii;
  // A missing port leaves 0.
  server.Port = port ? std::atoi(port->c_str()) : 0;
  // Either part being present sets HasLogin, whatever its value.
  server.HasLogin = PartOf(handle.get(), CURLUPART_USER).has_value() ||
                    PartOf(handle.get(), CURLUPART_PASSWORD).has_value();
  return server;
}

}  // namespace velmoro
