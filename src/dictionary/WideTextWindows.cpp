// SPDX-License-Identifier: MIT
#include <windows.h>

#include "WideText.h"

namespace velmoro::platform {

std::wstring WideFromUtf8(std::string_view text) {
  // An empty input returns at once, as the conversion calls fail on a length of 0.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call, without a buffer, returns the number of UTF-16 units needed; the second fills
  // a string of exactly that size.
  std::wstring wide(
      static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
      L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The same two passes: size first, then the conversion into a string of that size.
  std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                   '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
  return utf8;
}

std::wstring WidePath(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  // CreateDirectoryW's limit, the lowest of the old ones.
  constexpr std::size_t kOldLimit = MAX_PATH - 12;
  // kOldLimit is 260 - 12 = 248, so a 247-unit path comes back unchanged, while one of 248 units
  // is made absolute and prefixed.
  if (wide.size() < kOldLimit || wide.starts_with(L"\\\\?\\")) return wide;
  // With no buffer this returns the size including the terminating null; on failure it returns 0
  // and the path goes on unprefixed.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  // The second call returns the length without the null, so the resize drops the terminator.
  full.resize(::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  // \\server\share\... becomes \\?\UNC\server\share\...
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  // Paths with the prefix are not normalised by the system, which is why GetFullPathNameW first
  // resolved "." and ".." and turned slashes into backslashes.
  return L"\\\\?\\" + full;
}

}  // namespace velmoro::platform
