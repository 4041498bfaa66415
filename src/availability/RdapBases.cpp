// SPDX-License-Identifier: MIT
#include "RdapBases.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "AsciiText.h"
#include "ServerUrl.h"

namespace velmoro {

namespace {

// Ensures a trailing slash so "domain/NAME.TLD" can be appended; an empty base becomes "/".
std::string WithSlash(std::string base) {
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

// host as ServerUrl gives it.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  const std::string text(host);
  return ::inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

[[noreturn]] void NotABootstrap(const std::string& why) {
  throw std::runtime_error("not an RDAP bootstrap file: " + why);
}

bool IsListOfStrings(const nlohmann::json& value) {
  if (!value.is_array()) return false;
  for (const auto& item : value) {
    if (!item.is_string()) return false;
  }
  return true;
}

// TLD → base for every service in the file, the first entry naming a TLD winning.
std::map<std::string, std::string, std::less<>> ServicesIn(std::string_view json) {
  nlohmann::json file;
  try {
    // With exceptions off, bad text comes back as a discarded value; the catch turns anything
    // still thrown into the same.
    file = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  } catch (const nlohmann::json::exception&) {
    file = nlohmann::json(nlohmann::json::value_t::discarded);
  }
  if (file.is_discarded()) NotABootstrap("not JSON");
  if (!file.is_object()) NotABootstrap("not a JSON object");
  const auto services = file.find("services");
  if (services == file.end() || !services->is_array()) NotABootstrap("no \"services\" list");

  std::map<std::string, std::string, std::less<>> found;
  std::size_t number = 0;
  for (const auto& service : *services) {
    ++number;
    // One malformed entry throws for the whole file, so a caller adding the result gets nothing
    // from it.
    if (!service.is_array() || service.size() < 2 || !IsListOfStrings(service[0]) ||
        !IsListOfStrings(service[1])) {
      NotABootstrap("service " + std::to_string(number) + " is not [[TLDs], [URLs]]");
    }
    std::optional<std::string> base;
    for (const auto& url : service[1]) {
      // The first allowed URL wins; a plain http one on a remote host is passed over.
      if (IsAllowedRdapUrl(url.get_ref<const std::string&>())) {
        base = WithSlash(url.get<std::string>());
        break;
      }
    }
    // An entry with no allowed URL is dropped quietly, leaving its TLDs without a base here.
    if (!base) continue;
    for (const auto& tld : service[0]) {
      // Keys are lowercased to match BaseFor's lookup; emplace keeps the earlier entry's base for
      // a repeated TLD.
      found.emplace(LowerAscii(tld.get_ref<const std::string&>()), *base);
    }
  }
  return found;
}

}  // namespace

RdapBases RdapBases::BuiltIn() {
  RdapBases bases;
  bases.byTld_.emplace("com", "https://rdap.verisign.com/com/v1/");
  bases.byTld_.emplace("net", "https://rdap.verisign.com/net/v1/");
  return bases;
}

void RdapBases::UseForEveryTld(std::string base) { everyTld_ = WithSlash(std::move(base)); }

// emplace never replaces, so bases already present, such as BuiltIn's com and net, keep priority
// over the file's.
void RdapBases::AddBootstrap(std::string_view json) {
  // Nothing is added unless the whole file reads.
  for (auto& [tld, base] : ServicesIn(json)) byTld_.emplace(tld, std::move(base));
}

std::optional<std::string> RdapBases::BaseFor(std::string_view tld) const {
  // A base set by UseForEveryTld answers for every TLD, even one that no bootstrap names.
  if (everyTld_) return everyTld_;
  const auto found = byTld_.find(LowerAscii(tld));
  if (found == byTld_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> RdapUrlProblem(std::string_view url, std::string_view what) {
  const std::optional<ServerUrl> server =
      LooksLikeHttpUrl(url) ? ParseServerUrl(url) : std::nullopt;
  if (!server) return "expected an http:// or https:// URL";
  if (server->HasLogin) return "an " + std::string(what) + " must not hold a user or password";
  if (server->Scheme == "http" && !IsLoopbackHost(server->Host)) {
    return "expected an https:// URL (http:// only on a loopback address)";
  }
  return std::nullopt;
}

// Only whether a problem exists matters here, so the default wording is never seen.
bool IsAllowedRdapUrl(std::string_view url) { return !RdapUrlProblem(url); }

bool LooksLikeHttpUrl(std::string_view text) {
  return StartsIgnoringAsciiCase(text, "https://") || StartsIgnoringAsciiCase(text, "http://");
}

void AddBootstrapFile(RdapBases& bases, const std::string& path) {
  // The IANA file is some tens of kilobytes; this only stops a device or a huge file from filling
  // memory.
  constexpr std::size_t kMostBytes = 16 << 20;
  const auto cannotRead = [&path](const std::string& why) {
    return std::runtime_error("Cannot read " + path + ": " + why);
  };
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) throw cannotRead(std::strerror(errno));
  std::string json;
  char buffer[65536];
  // Reads 64 KiB at a time; a short read means end of file or an error, which ferror then tells
  // apart.
  while (true) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    json.append(buffer, n);
    // Checked after each append, so reading stops as soon as the text passes the limit, before any
    // parsing.
    if (json.size() > kMostBytes) throw cannotRead("longer than 16 MiB");
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) throw cannotRead(std::strerror(errno));
  try {
    bases.AddBootstrap(json);
  } catch (const std::runtime_error& error) {
    // Rethrown with the path in front, so the person sees which file could not be used.
    throw std::runtime_error(path + ": " + error.what());
  }
}

}  // namespace velmoro
