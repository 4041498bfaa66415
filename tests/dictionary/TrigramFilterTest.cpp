// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "Trigram.h"

namespace velmoro {
namespace {

// One NormaliseTrigram call: the three raw bytes, the English-only switch and the expected
// trigram, or kRefused where the call must return nullopt; Name becomes the case's test name
// through the lambda below.
struct FilterCase {
  const char* Name;
  std::uint8_t C1, C2, C3;
  bool EnglishOnly;
  std::optional<Trigram> Expected;
};

constexpr auto kRefused = std::nullopt;

class TrigramFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TrigramFilterTest, NormalisesOrRefuses) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(NormaliseTrigram(c.C1, c.C2, c.C3, c.EnglishOnly), c.Expected);
}

// In the default mode, a non-word byte in third place becomes the end mark 0, and in first or
// second place it refuses the trigram. Lower-case letters fold to upper case, and bytes from 0x80
// up pass unchanged. With EnglishOnly, only bytes 'A' to 'z' pass, folded, and anything else
// refuses, 0 included.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrigramFilterTest,
    ::testing::Values(
        FilterCase{"EndMarkFromPunctuation", 'a', 'b', '!', false, Trigram{'A', 'B', 0}},
        FilterCase{"PunctuationSecondRefused", 'a', '!', 'b', false, kRefused},
        FilterCase{"PunctuationFirstRefused", '!', 'a', 'b', false, kRefused},
        FilterCase{"DigitsKept", '1', '2', 'a', false, Trigram{'1', '2', 'A'}},
        FilterCase{"ColonEndsWord", 'a', 'b', ':', false, Trigram{'A', 'B', 0}},
        FilterCase{"MixedCaseFolds", 'a', 'B', 'c', false, Trigram{'A', 'B', 'C'}},
        FilterCase{"UpperCaseUnchanged", 'A', 'B', 'C', false, Trigram{'A', 'B', 'C'}},
        FilterCase{"ZeroThirdStaysZero", 'a', 'b', 0, false, Trigram{'A', 'B', 0}},
        FilterCase{"ZeroFirstRefused", 0, 'a', 'b', false, kRefused},
        FilterCase{"BracketFirstRefused", '[', 'a', 'b', false, kRefused},
        FilterCase{"BracketThirdEndsWord", 'a', 'b', '`', false, Trigram{'A', 'B', 0}},
        FilterCase{"BraceThirdEndsWord", 'a', 'b', '{', false, Trigram{'A', 'B', 0}},
        FilterCase{"DelEndsWord", 'a', 'b', 0x7F, false, Trigram{'A', 'B', 0}},
        FilterCase{"LineEndsEndWord", 'a', '\r', '\n', false, kRefused},
        FilterCase{"CarriageReturnThird", 'x', 'a', '\r', false, Trigram{'X', 'A', 0}},
        FilterCase{"HighBytesNeverFolded", 0xE9, 0x80, 0xFF, false, Trigram{0xE9, 0x80, 0xFF}},
        FilterCase{"EnglishUnderscore", 'a', 'b', '_', true, Trigram{'A', 'B', '_'}},
        FilterCase{"EnglishBrackets", '[', 'a', ']', true, Trigram{'[', 'A', ']'}},
        FilterCase{"EnglishSpaceRefused", 'a', 'b', ' ', true, kRefused},
        FilterCase{"EnglishDigitRefused", 'a', 'b', '1', true, kRefused},
        FilterCase{"EnglishZeroRefused", 'A', 'B', 0, true, kRefused},
        FilterCase{"EnglishHighByteRefused", 'a', 0xE9, 'b', true, kRefused},
        FilterCase{"EnglishBraceRefused", 'a', 'b', '{', true, kRefused},
        FilterCase{"EnglishAtSignRefused", '@', 'a', 'b', true, kRefused},
        FilterCase{"EnglishFolds", 'z', 'a', 'q', true, Trigram{'Z', 'A', 'Q'}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The reference rule is kept apart from the code under test: letters and digits as isalnum sees
// them in the default C locale, plus every byte from 0x80 up.
bool IsWordCharacter(int c) { return std::isalnum(c) != 0 || c >= 0x80; }

// Every byte in every place, against the class rules stated directly.
TEST(TrigramFilter, EveryByteFollowsItsClass) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Only 'a' to 'z' move down by 32, so 'q' (0x71) becomes 'Q' (0x51); every other byte, high
    // bytes included, is expected unchanged.
    const std::uint8_t folded = (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : byte;

    // The default mode is probed in first and third place, the two places whose rules differ:
    // refusal first, end mark third.
    const auto asFirst = NormaliseTrigram(byte, 'B', 'C', false);
    const auto asThird = NormaliseTrigram('A', 'B', byte, false);
    if (IsWordCharacter(c)) {
      ASSERT_EQ(asFirst, (Trigram{folded, 'B', 'C'})) << c;
      ASSERT_EQ(asThird, (Trigram{'A', 'B', folded})) << c;
    } else {
      ASSERT_EQ(asFirst, std::nullopt) << c;
      ASSERT_EQ(asThird, (Trigram{'A', 'B', 0})) << c;
    }
    const auto english = NormaliseTrigram('A', byte, 'C', true);
    // 0x41 to 0x7A runs from 'A' to 'z', so it takes in the six signs between the two alphabets,
    // such as '[' and '_', which is why EnglishBrackets and EnglishUnderscore pass.
    if (c >= 0x41 && c <= 0x7A) {
      ASSERT_EQ(english, (Trigram{'A', folded, 'C'})) << c;
    } else {
      ASSERT_EQ(english, std::nullopt) << c;
    }
  }
}

}  // namespace
}  // namespace velmoro
