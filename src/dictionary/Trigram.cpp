// SPDX-License-Identifier: MIT
#include "Trigram.h"

#include <array>

namespace velmoro {
namespace {

// Every byte from 0x80 up counts as a word character by itself, so each byte of a multi-byte UTF-8
// sequence passes the filter alone.
constexpr bool IsWordCharacter(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// The range 0x41..0x7A takes in both ASCII alphabets and the six bytes between them, '[' to '`',
// which are accepted but never folded.
constexpr bool IsEnglishSymbol(std::uint8_t c) { return c >= 0x41 && c <= 0x7A; }

constexpr std::uint8_t Fold(std::uint8_t c) {
  // Subtracting 0x20 maps 'a'..'z' onto 'A'..'Z'; for example 'q' (0x71) becomes 'Q' (0x51).
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 0x20) : c;
}

// 0 is accepted by neither mode, so it doubles as the refusal mark.
template <typename Accepts>
constexpr CharacterValues MakeValues(Accepts accepts) {
  CharacterValues table{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    table[c] = accepts(byte) ? Fold(byte) : 0;
  }
  return table;
}

// Both tables are built at compile time, so a lookup costs one index per byte.
constexpr CharacterValues kNormalModeValues = MakeValues(IsWordCharacter);
constexpr CharacterValues kEnglishModeValues = MakeValues(IsEnglishSymbol);

}  // namespace

std::optional<Trigram> NormaliseTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                        bool englishOnly) {
  const CharacterValues& values = CharacterValuesFor(englishOnly);
  const Trigram trigram{values[c1], values[c2], values[c3]};
  // The third place is checked only in English-only mode; in normal mode a refused third byte is
  // already 0, the end mark, so 'a','b',' ' yields {'A','B',0}.
  if (trigram.First == 0 || trigram.Second == 0 || (englishOnly && trigram.Third == 0)) {
    return std::nullopt;
  }
  return trigram;
}

const CharacterValues& CharacterValuesFor(bool englishOnly) {
  return englishOnly ? kEnglishModeValues : kNormalModeValues;
}

}  // namespace velmoro
