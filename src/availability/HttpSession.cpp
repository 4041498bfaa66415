// SPDX-License-Identifier: MIT
#include "HttpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "AsciiText.h"
#include "ServerUrl.h"
#include "WhoisError.h"

namespace velmoro {

namespace {

// "20 s", "300 ms".
std::string Duration(std::chrono::milliseconds limit) {
  return limit.count() % 1000 == 0 ? std::to_string(limit.count() / 1000) + " s"
                                   : std::to_string(limit.count()) + " ms";
}

FailureKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FailureKind::Resolve;
    case CURLE_COULDNT_CONNECT:
      return FailureKind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureKind::Timeout;
    case CURLE_PROXY:
      return FailureKind::Proxy;
    case CURLE_GOT_NOTHING:
      return FailureKind::Closed;
    default:
      return FailureKind::Other;
  }
}

// A transfer libcurl gave up on, with libcurl's own words and the details its error buffer adds
// (host, port, system error).
NetworkFailure TransferFailure(CURL* curl, CURLcode code, const std::string& detail,
                               const NetworkLimits& limits) {
  NetworkFailure failure{KindOf(code), 0, {}, {}};
  long systemError = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &systemError);
  failure.SystemError = static_cast<int>(systemError);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    // One code for both limits: a request that went out was waiting for its answer.
    curl_off_t sentAfter = 0;
    curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &sentAfter);
    failure.Text = sentAfter > 0 ? "Timed out: no answer within " + Duration(limits.Query) + "."
                                 : "Timed out connecting (limit " + Duration(limits.Connect) + ").";
    return failure;
  }
  const std::string general = curl_easy_strerror(code);
  if (detail.empty() || detail == general) {
    failure.Text = general;
  } else if (detail.find(general) != std::string::npos) {
    failure.Text = detail;
  } else {
    failure.Text = general + ": " + detail;
  }
  // libcurl often says only "Couldn't connect"; the system's reason tells refused from
  // unreachable.
  if (code == CURLE_COULDNT_CONNECT && systemError != 0) {
    const std::string reason = std::strerror(failure.SystemError);
    if (failure.Text.find(reason) == std::string::npos) failure.Text += " (" + reason + ")";
  }
  return failure;
}

// The proxy URL libcurl takes; SOCKS 5 with "h" so the proxy, not this machine, looks up names.
std::string ProxyUrl(const SocksInfo& proxy) {
  std::string scheme;
  switch (proxy.Version) {
    case TSocksVersion::svSocks4:
      scheme = "socks4://";
      break;
    case TSocksVersion::svSocks4A:
      scheme = "socks4a://";
      break;
    case TSocksVersion::svSocks5:
      scheme = "socks5h://";
      break;
    case TSocksVersion::svNoSocks:
      return "";
  }
  const bool ipv6 = proxy.Host.find(':') != std::string::npos;
  return scheme + (ipv6 ? "[" + proxy.Host + "]" : proxy.Host) + ":" + std::to_string(proxy.Port);
}

// Addresses are looked up again after this long, as a resolver's cache would.
constexpr std::chrono::seconds kKeepAddresses{60};

}  // namespace

struct HttpSession::Handle {
  // The transfer runs in a multi handle, whose wait a stop can wake (curl_multi_wakeup); it also
  // keeps the connection open between requests.
  CURLM* multi = nullptr;
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* resolve = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  std::size_t mostBytes = 0;
  bool tooLong = false;
  HttpReply reply;

  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
    if (multi != nullptr) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
  }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& handle = *static_cast<Handle*>(self);
    const std::size_t bytes = size * count;
    if (bytes > handle.mostBytes - handle.reply.Body.size()) {
      handle.tooLong = true;
      return 0;  // anything but bytes ends the transfer
    }
    handle.reply.Body.append(data, bytes);
    return bytes;
  }

  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& handle = *static_cast<Handle*>(self);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    line = line.substr(0, line.find_first_of("\r\n"));  // without its line end
    constexpr std::string_view kRetryAfter = "retry-after:";
    if (StartsIgnoringAsciiCase(line, "HTTP/")) {
      // A new answer begins (after an interim one): its headers alone count.
      handle.reply.RetryAfter.clear();
    } else if (StartsIgnoringAsciiCase(line, kRetryAfter)) {
      handle.reply.RetryAfter = std::string(TrimmedBlanks(line.substr(kRetryAfter.size())));
    }
    return bytes;
  }
};

HttpSession::HttpSession(const SocksInfo& proxy, NetworkLimits limits, ResolverSettings resolver)
    : handle_(std::make_unique<Handle>()),
      proxy_(proxy),
      limits_(limits),
      resolver_(std::move(resolver)) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  handle_->multi = curl_multi_init();
  handle_->curl = curl_easy_init();
  handle_->headers = curl_slist_append(nullptr, "Accept: application/rdap+json, application/json");
  if (handle_->multi == nullptr || handle_->curl == nullptr || handle_->headers == nullptr) {
    throw std::runtime_error("Cannot start an HTTP session.");
  }
  handle_->mostBytes = limits_.AnswerBytes;
  CURL* curl = handle_->curl;

  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle_->error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "velmoro-cli/1.0");
#if LIBCURL_VERSION_NUM >= 0x075700
  // libcurl looks no name up here (LookUpNames does); should it ever, a transfer that is removed
  // must not wait for its resolver thread.
  curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
#endif
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Handle::Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, handle_.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Handle::Header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, handle_.get());

  // The proxy is the person's choice alone: http_proxy, all_proxy and no_proxy in the environment
  // neither add one nor let names bypass the one chosen.
  curl_easy_setopt(curl, CURLOPT_PROXY, ProxyUrl(proxy_).c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  if (proxy_.Version != TSocksVersion::svNoSocks) {
    // No GSS-API: like the WHOIS client, offer no authentication or a user and password only.
    curl_easy_setopt(curl, CURLOPT_SOCKS5_AUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
    if (!proxy_.UserID.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy_.UserID.c_str());
    }
    if (!proxy_.Password.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy_.Password.c_str());
    }
  }
}

HttpSession::~HttpSession() = default;

std::optional<std::string> HttpSession::ResolveEntry(const std::string& host, int port,
                                                     AddressFamilies families,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const std::stop_token& stop) {
  if (IsNumericHost(host)) return std::nullopt;
  const std::string name = host + ":" + std::to_string(port);
  const std::string key = name + (families == AddressFamilies::IPv4Only ? ":4" : ":46");
  const auto now = std::chrono::steady_clock::now();
  auto known = lookedUp_.find(key);
  if (known == lookedUp_.end() || known->second.Until <= now) {
    std::string text;
    for (const SocketAddress& address :
         ResolveHost(host, static_cast<std::uint16_t>(port), families, resolver_, deadline, stop)) {
      if (!text.empty()) text += ',';
      text += AddressText(address);
    }
    known = lookedUp_.insert_or_assign(key, Addresses{text, now + kKeepAddresses}).first;
  }
  return name + ":" + known->second.Text;
}

void HttpSession::LookUpNames(const std::string& url,
                              std::chrono::steady_clock::time_point deadline,
                              const std::stop_token& stop) {
  curl_slist_free_all(handle_->resolve);
  handle_->resolve = nullptr;
  std::vector<std::string> entries;
  const bool proxied = proxy_.Version != TSocksVersion::svNoSocks;
  if (proxied) {
    if (auto entry =
            ResolveEntry(proxy_.Host, proxy_.Port, AddressFamilies::IPv4AndIPv6, deadline, stop)) {
      entries.push_back(std::move(*entry));
    }
  }
  // SOCKS 4A and 5 hand the name to the proxy; SOCKS 4 carries an IPv4 address.
  const bool proxyLooksUp = proxied && proxy_.Version != TSocksVersion::svSocks4;
  const std::optional<ServerUrl> server = ParseServerUrl(url);
  if (server && !proxyLooksUp) {
    const AddressFamilies families =
        proxied ? AddressFamilies::IPv4Only : AddressFamilies::IPv4AndIPv6;
    if (auto entry = ResolveEntry(server->LookupName(), server->Port, families, deadline, stop)) {
      entries.push_back(std::move(*entry));
    }
  }
  for (const std::string& entry : entries) {
    curl_slist* more = curl_slist_append(handle_->resolve, entry.c_str());
    if (more == nullptr) throw std::bad_alloc();
    handle_->resolve = more;
  }
  curl_easy_setopt(handle_->curl, CURLOPT_RESOLVE, handle_->resolve);
}

HttpReply HttpSession::Get(const std::string& url, std::stop_token stop) {
  CURL* curl = handle_->curl;
  CURLM* multi = handle_->multi;
  handle_->reply = HttpReply();
  handle_->tooLong = false;
  handle_->error[0] = '\0';

  const auto start = std::chrono::steady_clock::now();
  try {
    LookUpNames(url, start + limits_.Connect, stop);
  } catch (const WhoisError& error) {
    HttpReply failed;
    failed.Failure = error.Failure();
    return failed;
  }
  // The lookups took their part of both limits.
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  const auto left = [spent](std::chrono::milliseconds limit) {
    return static_cast<long>(std::max<std::int64_t>((limit - spent).count(), 1));
  };
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, left(limits_.Connect));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, left(limits_.Query));
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
    HttpReply failed;
    failed.Failure = NetworkFailure{FailureKind::Other, 0, "Cannot start an HTTP request.", {}};
    return failed;
  }
  const std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });
  CURLcode code = CURLE_OK;
  for (bool done = false; !done;) {
    if (stop.stop_requested()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_SEND_ERROR;  // the multi handle itself failed; rare enough for a plain word
      break;
    }
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
        code = message->data.result;
        done = true;
      }
    }
    if (!done) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  curl_multi_remove_handle(multi, curl);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    HttpReply stopped;
    stopped.Failure = NetworkFailure{FailureKind::Stopped, 0, "Stopped.", {}};
    return stopped;
  }

  HttpReply reply = std::move(handle_->reply);
  handle_->reply = HttpReply();
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    return reply;
  }

  HttpReply failed;
  failed.Failure = handle_->tooLong
                       ? NetworkFailure{FailureKind::TooLong, 0, "Answer too long.", {}}
                       : TransferFailure(curl, code, handle_->error, limits_);
  return failed;
}

}  // namespace velmoro
