// SPDX-License-Identifier: MIT
#include "WordListFolding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmoro {
namespace {

// Latin Extended-A (U+0100 to U+017F) by base letter; '2' marks the two-letter ones (ĳ, œ).
constexpr std::string_view kExtendedA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii22jjkkkllllllllllnnnnnnnnnoooooo22rrrrrr"
    "ssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// What a code point is to a name.
struct Folded {
  enum Kind { Separator, Letter, Foreign } Kind = Separator;
  std::string_view Short;  // its letters, lower case
  std::string_view Long;   // ä, ö, ü: the German spelling; otherwise as Short
  bool Capital = false;
};

Folded FoldCodePointSlowly(std::uint32_t c) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  const auto letter = [](std::string_view text, bool capital, std::string_view longer = {}) {
    return Folded{Folded::Letter, text, longer.empty() ? text : longer, capital};
  };
  if (c >= 'a' && c <= 'z') return letter(kLetters.substr(c - 'a', 1), false);
  if (c >= 'A' && c <= 'Z') return letter(kLetters.substr(c - 'A', 1), true);
  if (c < 0xC0) return {};  // ASCII signs and digits, Latin-1 signs
  if (c < 0x100) {
    if (c == 0xD7 || c == 0xF7) return {};  // × and ÷
    if (c == 0xDF) return letter("ss", false);
    const bool capital = c < 0xDF;
    switch (c | 0x20) {
      case 0xE4:
        return letter("a", capital, "ae");
      case 0xF6:
        return letter("o", capital, "oe");
      case 0xFC:
        return letter("u", capital, "ue");
      case 0xE6:
        return letter("ae", capital);
      case 0xE7:
        return letter("c", capital);
      case 0xF0:
        return letter("d", capital);
      case 0xF1:
        return letter("n", capital);
      case 0xF8:
        return letter("o", capital);
      case 0xFD:
      case 0xFF:
        return letter("y", capital && c != 0xFF);
      case 0xFE:
        return letter("th", capital);
      default:
        break;
    }
    const std::uint32_t lower = c | 0x20;
    if (lower <= 0xE5) return letter("a", capital);
    if (lower <= 0xEB) return letter("e", capital);
    if (lower <= 0xEF) return letter("i", capital);
    if (lower <= 0xF5) return letter("o", capital);
    return letter("u", capital);
  }
  if (c < 0x180) {
    const char base = kExtendedA[c - 0x100];
    const bool capital = (c < 0x138 && c % 2 == 0) || (c >= 0x139 && c <= 0x148 && c % 2 == 1) ||
                         (c >= 0x14A && c <= 0x177 && c % 2 == 0) || c == 0x178 || c == 0x179 ||
                         c == 0x17B || c == 0x17D;
    if (base == '2') return letter(c < 0x140 ? "ij" : "oe", capital);
    return letter(kLetters.substr(static_cast<std::size_t>(base - 'a'), 1), capital);
  }
  if (c >= 0x2000 && c <= 0x206F) return {};  // general punctuation: ’ – …
  return {Folded::Foreign, {}, {}, false};
}

// The Latin letters a word list may hold, looked up rather than worked out for each one.
constexpr std::uint32_t kTabled = 0x180;

const std::array<Folded, kTabled>& FoldedLatin() {
  static const std::array<Folded, kTabled> table = [] {
    std::array<Folded, kTabled> folded;
    for (std::uint32_t i = 0; i < kTabled; ++i) folded[i] = FoldCodePointSlowly(i);
    return folded;
  }();
  return table;
}

// Decodes the next code point of a line in UTF-8 at i, moving i on; nothing when the bytes there
// are not valid UTF-8.
std::optional<std::uint32_t> NextUtf8(std::string_view line, std::size_t& i) {
  const auto byte = static_cast<std::uint8_t>(line[i]);
  int more = 0;
  std::uint32_t c = byte;
  if (byte < 0x80) {
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    more = 1, c = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    more = 2, c = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    more = 3, c = byte & 0x07;
  } else {
    return std::nullopt;
  }
  if (i + static_cast<std::size_t>(more) >= line.size() && more > 0) return std::nullopt;
  for (int k = 1; k <= more; ++k) {
    const auto next = static_cast<std::uint8_t>(line[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF))) {
    return std::nullopt;
  }
  i += static_cast<std::size_t>(more) + 1;
  return c;
}

// Entries are words; a longer line is no entry of a word list.
constexpr std::size_t kLongestEntry = 128;

}  // namespace

void FoldListEntry(std::string_view line, ListFolding folding,
                   const std::function<void(std::string_view word)>& word) {
  // Most entries with a capital are names: they are done with at their first byte.
  const auto first = static_cast<std::uint8_t>(line.front());
  if (first >= 'A' && first <= 'Z' && !folding.CapitalisedAreWords) return;
  const std::array<Folded, kTabled>& latin = FoldedLatin();
  // The entry's code points, each a Latin one of the table or a separator (kTabled).
  std::array<std::uint16_t, kLongestEntry> codes;
  std::size_t count = 0;
  const auto add = [&](std::uint32_t c) {
    if (c >= kTabled) {
      if (FoldCodePointSlowly(c).Kind == Folded::Foreign) return false;
      c = 0;  // a separator
    }
    codes[count++] = static_cast<std::uint16_t>(c);
    return true;
  };
  bool utf8 = true;
  for (std::size_t i = 0; i < line.size(); ++i)
    utf8 = utf8 && static_cast<std::uint8_t>(line[i]) < 0x80;
  if (!utf8) {
    utf8 = true;
    for (std::size_t i = 0; i < line.size() && count < kLongestEntry;) {
      const auto code = NextUtf8(line, i);
      if (!code) {
        utf8 = false;
        break;
      }
      if (!add(*code)) return;
    }
    if (!utf8) count = 0;
  }
  if (count == 0) {
    // ASCII, or ISO-8859-1 where the line is not UTF-8: one byte a character.
    for (const char byte : line) {
      if (count == kLongestEntry) break;
      add(static_cast<std::uint8_t>(byte));
    }
  }
  if (count == kLongestEntry) return;
  std::size_t capitals = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (latin[codes[i]].Kind == Folded::Foreign) return;
    capitals += latin[codes[i]].Capital ? 1 : 0;
  }
  const bool noun = folding.CapitalisedAreWords && capitals == 1 && latin[codes[0]].Capital;
  if (capitals > 0 && !noun) return;
  std::string shortForm;
  std::string longForm;
  const auto emitRun = [&](std::size_t from, std::size_t to) {
    if (from == to) return;
    shortForm.clear();
    longForm.clear();
    for (std::size_t i = from; i < to; ++i) {
      shortForm += latin[codes[i]].Short;
      longForm += latin[codes[i]].Long;
    }
    word(shortForm);
    if (longForm != shortForm) word(longForm);
  };
  std::size_t from = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (latin[codes[i]].Kind == Folded::Separator) {
      emitRun(from, i);
      from = i + 1;
    }
  }
  emitRun(from, count);
}

}  // namespace velmoro
