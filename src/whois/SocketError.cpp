// SPDX-License-Identifier: MIT
#include "SocketError.h"

#include <cerrno>
#include <utility>

namespace velmoro {
namespace {

// A POSIX errno value with the Windows Sockets number and text shown for it.
struct KnownError {
  int SystemError;
  int Number;
  const char* Text;
};

// Windows Sockets numbers and texts, as people know them from other tools.
constexpr KnownError kKnownErrors[] = {
    {EINTR, 10004, "Interrupted system call."},
    {EBADF, 10009, "Bad file number."},
    {EACCES, 10013, "Access denied."},
    {EFAULT, 10014, "Bad address."},
    {EINVAL, 10022, "Invalid argument."},
    {EMFILE, 10024, "Too many open files."},
    {EWOULDBLOCK, 10035, "Operation would block. "},
    {EINPROGRESS, 10036, "Operation now in progress."},
    {EALREADY, 10037, "Operation already in progress."},
    {ENOTSOCK, 10038, "Socket operation on non-socket."},
    {EDESTADDRREQ, 10039, "Destination address required."},
    {EMSGSIZE, 10040, "Message too long."},
    {EPROTOTYPE, 10041, "Protocol wrong type for socket."},
    {ENOPROTOOPT, 10042, "Bad protocol option."},
    {EPROTONOSUPPORT, 10043, "Protocol not supported."},
    {ESOCKTNOSUPPORT, 10044, "Socket type not supported."},
    {EOPNOTSUPP, 10045, "Operation not supported on socket."},
    {EPFNOSUPPORT, 10046, "Protocol family not supported."},
    {EAFNOSUPPORT, 10047, "Address family not supported by protocol family."},
    {EADDRINUSE, 10048, "Address already in use."},
    {EADDRNOTAVAIL, 10049, "Cannot assign requested address."},
    {ENETDOWN, 10050, "Network is down."},
    {ENETUNREACH, 10051, "Network is unreachable."},
    {ENETRESET, 10052, "Net dropped connection or reset."},
    {ECONNABORTED, 10053, "Software caused connection abort."},
    {ECONNRESET, 10054, "Connection reset by peer."},
    {ENOBUFS, 10055, "No buffer space available."},
    {EISCONN, 10056, "Socket is already connected."},
    {ENOTCONN, 10057, "Socket is not connected."},
    {ESHUTDOWN, 10058, "Cannot send or receive after socket is closed."},
    {ETOOMANYREFS, 10059, "Too many references, cannot splice."},
    {ETIMEDOUT, 10060, "Connection timed out."},
    {ECONNREFUSED, 10061, "Connection refused."},
    {ELOOP, 10062, "Too many levels of symbolic links."},
    {ENAMETOOLONG, 10063, "File name too long."},
    {EHOSTDOWN, 10064, "Host is down."},
    {EHOSTUNREACH, 10065, "No route to host."},
    {ENOTEMPTY, 10066, "Directory not empty"},
};

// The Windows Sockets number for "host not found".
constexpr int kHostNotFound = 11001;

// Builds the two-line message box text: Format(10061, "Connection refused.") gives "Socket Error #
// 10061\r\nConnection refused."; empty text leaves the second line empty.
std::string Format(int number, const char* text) {
  return "Socket Error # " + std::to_string(number) + "\r\n" + text;
}

}  // namespace

// A linear search of the table; the first entry whose errno matches gives the number and text.
std::string SocketErrorText(int systemError) {
  for (const KnownError& known : kKnownErrors) {
    if (known.SystemError == systemError) return Format(known.Number, known.Text);
  }
  // An errno value N that is not in the table keeps its own number and gets no text, "Socket Error
  // # N\r\n", so N is a POSIX number, not a Windows Sockets one.
  return Format(systemError, "");
}

// No errno is involved, so the table is skipped: the text is "Socket Error # 11001\r\n" with an
// empty second line.
std::string ResolveErrorText() { return Format(kHostNotFound, ""); }

}  // namespace velmoro
