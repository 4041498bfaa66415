#include "Trigram.h"

#include <array>

namespace velmoro {
namespace {

constexpr bool IsWordCharacter(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

constexpr bool IsEnglishSymbol(std::uint8_t c) { return c >= 0x41 && c <= 0x7A; }

constexpr std::uint8_t Fold(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 0x20) : c;
}

// Per byte: its folded value, or 0 where normal mode does not accept it (0 is never accepted, so
// it doubles as the refusal mark). Built once so the learning loop costs two table reads a byte.
constexpr std::array<std::uint8_t, 256> kNormalModeValue = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    table[c] = IsWordCharacter(byte) ? Fold(byte) : 0;
  }
  return table;
}();

}  // namespace

std::optional<Trigram> NormaliseTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                        bool englishOnly) {
  if (englishOnly) {
    if (!IsEnglishSymbol(c1) || !IsEnglishSymbol(c2) || !IsEnglishSymbol(c3)) return std::nullopt;
    return Trigram{Fold(c1), Fold(c2), Fold(c3)};
  }
  const std::uint8_t first = kNormalModeValue[c1];
  const std::uint8_t second = kNormalModeValue[c2];
  if (first == 0 || second == 0) return std::nullopt;
  return Trigram{first, second, kNormalModeValue[c3]};
}

}  // namespace velmoro
