// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmoro {

struct Trigram {
  std::uint8_t First = 0;
  std::uint8_t Second = 0;
  std::uint8_t Third = 0;  // 0 marks the end of a word

  friend bool operator==(const Trigram&, const Trigram&) = default;
};

// The character filter every trigram passes on its way into a Dictionary.
// Normal mode keeps word characters (digits, ASCII letters, bytes from 0x80 up) in the first two
// places and turns any other third character into the end mark 0. English-only mode admits only
// 0x41..0x7A in all three places. Accepted lower-case ASCII letters are folded to upper case.
std::optional<Trigram> NormaliseTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                        bool englishOnly);

// The same filter as one value per byte, for loops over many windows: the folded byte, or 0 where
// the mode does not accept it. In normal mode a 0 third character is the end mark; in English-only
// mode any 0 refuses the trigram.
using CharacterValues = std::array<std::uint8_t, 256>;
const CharacterValues& CharacterValuesFor(bool englishOnly);

}  // namespace velmoro
