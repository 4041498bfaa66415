// SPDX-License-Identifier: MIT
#include "Resolver.h"

#include <ares.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "WhoisError.h"

namespace velmoro {
namespace {

// Callers pass only addresses that Wanted accepted, so anything not IPv4 is treated as IPv6; htons
// stores the port in network byte order.
void SetPort(SocketAddress& address, std::uint16_t port) {
  if (address.Family() == AF_INET) {
    reinterpret_cast<sockaddr_in*>(&address.Storage)->sin_port = htons(port);
  } else {
    reinterpret_cast<sockaddr_in6*>(&address.Storage)->sin6_port = htons(port);
  }
}

// IPv4 is always wanted; IPv6 only when both families were asked for. Any other family a lookup
// returns is dropped.
bool Wanted(int family, AddressFamilies families) {
  return family == AF_INET || (family == AF_INET6 && families == AddressFamilies::IPv4AndIPv6);
}

// The address that host spells out, if it is one. AI_NUMERICHOST never queries anything; it also
// takes the short IPv4 forms ("127.1") and IPv6 scopes ("fe80::1%eth0").
std::optional<SocketAddress> NumericAddress(std::string host) {
  // "[::1]" loses its brackets; the size test keeps "[]" itself from being stripped to an empty
  // string.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (host.find(':') == std::string::npos) return std::nullopt;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  // Any failure, including a host that is a name rather than an address, gives nothing, and
  // ResolveHost then looks the name up.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  // owned frees the whole list on every return; only the first entry is copied out.
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
  SocketAddress address;
  // An address larger than sockaddr_storage is refused, so the memcpy below stays within Storage.
  if (found->ai_addrlen > sizeof address.Storage) return std::nullopt;
  std::memcpy(&address.Storage, found->ai_addr, found->ai_addrlen);
  address.Length = found->ai_addrlen;
  return address;
}

struct ChannelDeleter {
  void operator()(ares_channeldata* channel) const { ::ares_destroy(channel); }
};
using Channel = std::unique_ptr<ares_channeldata, ChannelDeleter>;

// A channel that cannot be set up fails the lookup of host.
Channel OpenChannel(const ResolverSettings& settings, const std::string& host) {
  // Process-wide set-up that c-ares asks for once; a function-local static makes it thread-safe.
  static const int libraryStatus = ::ares_library_init(ARES_LIB_INIT_ALL);
  // A failed library set-up stays in the static, so every later lookup fails the same way without
  // trying again.
  if (libraryStatus != ARES_SUCCESS) throw WhoisError(LookupFailure(host, false));

  ares_channel raw = nullptr;
  // Zeroed options with an empty mask leave c-ares at its defaults, the system's resolver
  // configuration.
  ares_options options{};
  if (::ares_init_options(&raw, &options, 0) != ARES_SUCCESS)
    throw WhoisError(LookupFailure(host, false));
  // The raw channel is owned from here, so a throw while setting servers still destroys it.
  Channel channel(raw);
  if (!settings.DnsServers.empty()) {
    std::string servers;
    for (const std::string& server : settings.DnsServers) {
      if (!servers.empty()) servers += ',';
      servers += server;
    }
    if (::ares_set_servers_ports_csv(channel.get(), servers.c_str()) != ARES_SUCCESS) {
      throw WhoisError(LookupFailure(host, false));
    }
  }
  return channel;
}

// What the lookup's callback leaves behind. It must outlive the channel: destroying a channel
// calls the callbacks of unfinished lookups.
struct Lookup {
  // Copied from ResolveHost's arguments, because the callback gets only this struct and must
  // filter families and set the port itself.
  AddressFamilies Families = AddressFamilies::IPv4AndIPv6;
  std::uint16_t Port = 0;
  // Set only by OnLookupDone; RunUntilDone waits until it is true.
  bool Done = false;
  int Status = ARES_SUCCESS;
  std::vector<SocketAddress> Addresses;
};

// c-ares calls this once per ares_getaddrinfo, from inside ares_process_fd or ares_destroy; owned
// frees result on every path, early returns included.
void OnLookupDone(void* argument, int status, int /*timeouts*/, ares_addrinfo* result) {
  const std::unique_ptr<ares_addrinfo, decltype(&::ares_freeaddrinfo)> owned(result,
                                                                             &::ares_freeaddrinfo);
  Lookup& lookup = *static_cast<Lookup*>(argument);
  // Done is set before any early return, so a failed lookup also ends RunUntilDone's loop.
  lookup.Done = true;
  lookup.Status = status;
  if (status != ARES_SUCCESS || result == nullptr) return;
  // c-ares is C: nothing may unwind through it.
  try {
    for (const ares_addrinfo_node* node = result->nodes; node != nullptr; node = node->ai_next) {
      SocketAddress address;
      // Nodes of an unwanted family, without an address, or too large for Storage are skipped; if
      // every node is skipped, ResolveHost reports host not found.
      if (!Wanted(node->ai_family, lookup.Families) || node->ai_addr == nullptr ||
          node->ai_addrlen > sizeof address.Storage) {
        continue;
      }
      std::memcpy(&address.Storage, node->ai_addr, node->ai_addrlen);
      address.Length = node->ai_addrlen;
      SetPort(address, lookup.Port);
      lookup.Addresses.push_back(address);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a failed status instead of escaping into c-ares; ResolveHost
    // then reports host not found even if some addresses were kept.
    lookup.Status = ARES_ENOMEM;
  }
}

// Runs the channel's sockets and timers until the lookup is done, the deadline passes (false) or
// a stop is requested (StoppedError).
bool RunUntilDone(ares_channel channel, const Lookup& lookup, Deadline deadline,
                  const std::stop_token& stop) {
  // A lookup that can be stopped looks at its stop request this often while it waits.
  constexpr int kStopCheckMs = 50;
  // Each pass asks c-ares which sockets to watch, waits for socket activity, c-ares' next timer,
  // the deadline or the stop check, whichever comes first, then lets c-ares act.
  while (!lookup.Done) {
    if (stop.stop_requested()) throw StoppedError();
    // MillisecondsUntil gives 0 once the deadline has passed, which ends the wait with false.
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return false;

    ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
    // bits holds a readable and a writable flag for each slot; only slots with a flag set become
    // pollfd entries, packed at the front of watched.
    const int bits = ::ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
    pollfd watched[ARES_GETSOCK_MAXNUM];
    nfds_t count = 0;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
      short events = 0;
      if (ARES_GETSOCK_READABLE(bits, i)) events |= POLLIN;
      if (ARES_GETSOCK_WRITABLE(bits, i)) events |= POLLOUT;
      if (events != 0) watched[count++] = {sockets[i], events, 0};
    }
    // The time left as a timeval, e.g. 2500 ms becomes 2 s and 500000 µs; ares_timeout returns
    // this or c-ares' own sooner timer.
    timeval longest{left / 1000, (left % 1000) * 1000};
    timeval next{};
    const timeval* wait = ::ares_timeout(channel, &longest, &next);
    // Microseconds round up, so 1500 µs waits 2 ms rather than 1 and does not wake just before the
    // timer is due; 2 s 500000 µs gives 2500 ms.
    int waitMs = static_cast<int>(wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000);
    // When a stop is possible, the wait is cut to 50 ms, so a stop request is seen at the top of
    // the loop soon after it comes.
    if (stop.stop_possible()) waitMs = std::min(waitMs, kStopCheckMs);

    // With count 0, before c-ares has opened any socket, poll only sleeps for waitMs.
    const int ready = ::poll(watched, count, waitMs);
    if (ready < 0) {
      // A signal interrupting poll only starts another pass, which checks the stop and the
      // deadline again.
      if (errno == EINTR) continue;
      throw WhoisError(SocketFailure(FailureKind::Resolve, errno));
    }
    // With no socket ready, c-ares still runs its timers, so its retries and its own timeouts move
    // on.
    if (ready == 0) {
      ::ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // the timers only
      continue;
    }
    for (nfds_t i = 0; i < count && !lookup.Done; ++i) {
      const short got = watched[i].revents;
      // An error or hang-up counts as readable, so c-ares reads the socket and sees the failure;
      // an error counts as writable as well.
      const bool readable = (got & (POLLIN | POLLERR | POLLHUP)) != 0;
      const bool writable = (got & (POLLOUT | POLLERR)) != 0;
      ::ares_process_fd(channel, readable ? watched[i].fd : ARES_SOCKET_BAD,
                        writable ? watched[i].fd : ARES_SOCKET_BAD);
    }
  }
  return true;
}

}  // namespace

// A numeric host is returned at once; a name gets a fresh c-ares channel for each call. Every
// failure throws, so a returned vector is never empty.
std::vector<SocketAddress> ResolveHost(const std::string& host, std::uint16_t port,
                                       AddressFamilies families, const ResolverSettings& settings,
                                       Deadline deadline, const std::stop_token& stop) {
  const auto notFound = [&host] { return WhoisError(LookupFailure(host, false)); };
  if (std::optional<SocketAddress> numeric = NumericAddress(host)) {
    // E.g. "::1" asked for with IPv4Only is not found rather than returned.
    if (!Wanted(numeric->Family(), families)) throw notFound();
    SetPort(*numeric, port);
    return {*numeric};
  }
  // c_str() would cut a name at its first NUL, so such a name, like an empty one, fails at once.
  if (host.empty() || host.find('\0') != std::string::npos) throw notFound();

  // lookup is declared outside the channel's block, so it outlives the channel, whose destruction
  // may still call OnLookupDone with &lookup.
  Lookup lookup;
  lookup.Families = families;
  lookup.Port = port;
  {
    const Channel channel = OpenChannel(settings, host);
    ares_addrinfo_hints hints{};
    // With IPv4Only c-ares is asked for IPv4 alone; otherwise for both, and OnLookupDone filters
    // by family again.
    hints.ai_family = families == AddressFamilies::IPv4Only ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    ::ares_getaddrinfo(channel.get(), host.c_str(), nullptr, &hints, &OnLookupDone, &lookup);
    // This throw leaves the block, so the channel is destroyed and any pending callback runs
    // before the exception gets out.
    if (!RunUntilDone(channel.get(), lookup, deadline, stop)) {
      throw WhoisError(LookupFailure(host, true));
    }
  }
  // c-ares giving up after its own retries is a timed-out lookup as well.
  if (lookup.Status == ARES_ETIMEOUT) throw WhoisError(LookupFailure(host, true));
  // Any other failed status, or a success whose nodes were all filtered out, is host not found.
  if (lookup.Status != ARES_SUCCESS || lookup.Addresses.empty()) throw notFound();
  return std::move(lookup.Addresses);
}

// Only IPv4 is asked for, with port 0. ResolveHost throws rather than return an empty list, so
// front() exists and is an AF_INET address.
in_addr ResolveIPv4(const std::string& host, const ResolverSettings& settings, Deadline deadline,
                    const std::stop_token& stop) {
  const std::vector<SocketAddress> found =
      ResolveHost(host, 0, AddressFamilies::IPv4Only, settings, deadline, stop);
  return reinterpret_cast<const sockaddr_in*>(&found.front().Storage)->sin_addr;
}

bool IsNumericHost(const std::string& host) { return NumericAddress(host).has_value(); }

std::string AddressText(const SocketAddress& address) {
  // INET6_ADDRSTRLEN fits the longest IPv6 text, and so any IPv4 text; the zeroed buffer leaves an
  // empty string if inet_ntop fails.
  char text[INET6_ADDRSTRLEN] = {};
  if (address.Family() == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address.Storage)->sin_addr, text,
                sizeof text);
    return text;
  }
  ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address.Storage)->sin6_addr, text,
              sizeof text);
  // IPv6 goes in brackets so that a port can follow it: "::1" becomes "[::1]".
  std::string bracketed = "[";
  bracketed += text;
  bracketed += ']';
  return bracketed;
}

ResolverSettings ResolverSettingsFromEnvironment() {
  ResolverSettings settings;
  const char* servers = std::getenv("VELMORO_DNS_SERVERS");
  // Unset or empty, DnsServers stays empty and c-ares uses the system's configuration.
  if (servers == nullptr || servers[0] == '\0') return settings;
  const std::string list(servers);
  // start <= size lets the last item count even with no comma after it; empty items are skipped,
  // so "a,,b," gives {"a", "b"}.
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) settings.DnsServers.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return settings;
}

}  // namespace velmoro
