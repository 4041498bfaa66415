// SPDX-License-Identifier: MIT
#include "TerminalText.h"

#include <cstdint>

namespace velmoro::cli {
namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0 (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view bytes, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool IsControl(char32_t codePoint) {
  return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

void AppendEscaped(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string EscapeForTerminal(std::string_view bytes, TerminalText kind) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceLength(bytes, codePoint);
    const bool lineControl = kind == TerminalText::Answer &&
                             (codePoint == '\t' || codePoint == '\r' || codePoint == '\n');
    if (length > 0 && (!IsControl(codePoint) || lineControl)) {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
      continue;
    }
    // An answer may be in any 8-bit code page, so only its control bytes are escaped; a word must
    // be printable UTF-8.
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    if (length == 0 && kind == TerminalText::Answer && byte >= 0xA0) {
      out += bytes.front();
    } else {
      AppendEscaped(out, byte);
    }
    bytes.remove_prefix(1);
  }
  return out;
}

}  // namespace velmoro::cli
