// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace velmoro {

// The user's text for a failed socket call: "Socket Error # N\r\nTEXT", N being the Windows
// Sockets number that matches the system's error number, TEXT its short description (empty for a
// number without one).
std::string SocketErrorText(int systemError);

// A host name that cannot be resolved.
std::string ResolveErrorText();

}  // namespace velmoro
