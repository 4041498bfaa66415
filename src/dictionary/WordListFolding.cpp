// SPDX-License-Identifier: MIT
#include "WordListFolding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmoro {
namespace {

// Latin Extended-A (U+0100 to U+017F) by base letter; '2' marks the two-letter ones (ĳ, œ).
constexpr std::string_view kExtendedA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii22jjkkkllllllllllnnnnnnnnnoooooo22rrrrrr"
    "ssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// What a code point is to a name, in a few bytes: a table of them is read for every letter.
struct Folded {
  enum Kind : std::uint8_t { Separator, Letter, Foreign } Kind = Separator;
  bool Capital = false;
  // Its letters, lower case, one or two.
  std::uint8_t ShortLength = 0;
  std::array<char, 2> Short{};
  // ä, ö, ü: the German spelling, which differs; otherwise as Short.
  bool Differs = false;
  std::uint8_t LongLength = 0;
  std::array<char, 2> Long{};
};

Folded FoldCodePointSlowly(std::uint32_t c) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  const auto letter = [](std::string_view text, bool capital, std::string_view longer = {}) {
    if (longer.empty()) longer = text;
    Folded folded{Folded::Letter, capital};
    folded.ShortLength = static_cast<std::uint8_t>(text.copy(folded.Short.data(), 2));
    folded.LongLength = static_cast<std::uint8_t>(longer.copy(folded.Long.data(), 2));
    folded.Differs = text != longer;
    return folded;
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
  return {.Kind = Folded::Foreign};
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

}  // namespace

FoldedEntry::FoldedEntry(std::string_view line, ListFolding folding) {
  // Most entries with a capital are names: they are done with at their first byte.
  const auto first = static_cast<std::uint8_t>(line.front());
  if (first >= 'A' && first <= 'Z' && !folding.CapitalisedAreWords) return;
  const std::array<Folded, kTabled>& latin = FoldedLatin();
  // The entry's code points, each a Latin one of the table or a separator (0).
  std::array<std::uint16_t, kLongestEntry> codes;
  std::size_t count = 0;
  std::size_t capitals = 0;
  const auto add = [&](std::uint32_t c) {
    if (c >= kTabled) {
      if (FoldCodePointSlowly(c).Kind == Folded::Foreign) return false;
      c = 0;
    }
    codes[count++] = static_cast<std::uint16_t>(c);
    capitals += latin[c].Capital ? 1 : 0;
    return true;
  };
  bool utf8 = true;
  for (std::size_t i = 0; i < line.size(); ++i)
    utf8 = utf8 && static_cast<std::uint8_t>(line[i]) < 0x80;
  if (!utf8) {
    utf8 = true;
    for (std::size_t i = 0; i < line.size() && count < kLongestEntry;) {
      if (const auto byte = static_cast<std::uint8_t>(line[i]); byte < 0x80) {
        add(byte);
        ++i;
        continue;
      }
      const auto code = NextUtf8(line, i);
      if (!code) {
        utf8 = false;
        break;
      }
      if (!add(*code)) return;
    }
    if (!utf8) count = capitals = 0;
  }
  if (count == 0) {
    // ASCII, or ISO-8859-1 where the line is not UTF-8: one byte a character.
    for (const char byte : line) {
      if (count == kLongestEntry) break;
      add(static_cast<std::uint8_t>(byte));
    }
  }
  if (count == kLongestEntry) return;
  const bool noun = folding.CapitalisedAreWords && capitals == 1 && latin[codes[0]].Capital;
  if (capitals > 0 && !noun) return;
  // Words are the runs of letters; each is spelt as it comes, and again in the German spelling
  // where that differs.
  std::size_t from = 0;
  std::size_t start = 0;
  bool differs = false;
  // The count of letters in a local: stores to the letters, chars, might change any member.
  std::size_t letters = 0;
  for (std::size_t i = 0; i <= count; ++i) {
    const Folded& folded = latin[i < count ? codes[i] : 0];
    if (folded.Kind == Folded::Letter) {
      // Both bytes are written, which the letters' room allows; the second counts if it is one.
      letters_[letters] = folded.Short[0];
      letters_[letters + 1] = folded.Short[1];
      letters += folded.ShortLength;
      differs = differs || folded.Differs;
      continue;
    }
    if (i > from) {
      letterCount_ = letters;
      AddWord(start);
      if (differs) AddGermanSpelling({codes.data() + from, i - from});
      letters = letterCount_;
    }
    from = i + 1;
    start = letters;
    differs = false;
  }
}

void FoldedEntry::AddWord(std::size_t start) {
  words_[count_++] = {static_cast<std::uint16_t>(start),
                      static_cast<std::uint16_t>(letterCount_ - start)};
}

void FoldedEntry::AddGermanSpelling(std::span<const std::uint16_t> codes) {
  const std::array<Folded, kTabled>& latin = FoldedLatin();
  const std::size_t start = letterCount_;
  for (const std::uint16_t code : codes) {
    const Folded& folded = latin[code];
    letters_[letterCount_] = folded.Long[0];
    letters_[letterCount_ + 1] = folded.Long[1];
    letterCount_ += folded.LongLength;
  }
  AddWord(start);
  if ((*this)[count_ - 1] == (*this)[count_ - 2]) letterCount_ -= words_[--count_].Length;
}

}  // namespace velmoro
