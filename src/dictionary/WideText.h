// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Windows only: Velmoro's UTF-8 and the wide strings of the Windows calls.
namespace velmoro::platform {

// Bytes that are not UTF-8 become U+FFFD, as a name that cannot exist.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
// A path for the wide calls. One too long for the old limit of 260 characters is made absolute
// with the \\?\ prefix, which lifts the limit.
std::wstring WidePath(const std::string& path);

}  // namespace velmoro::platform
