#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace velmoro::testing {

// Deterministic text of words separated by spaces, punctuation and line ends. Word characters are
// drawn from letters of both cases, digits and bytes from 0x80 up, so that a text of a few hundred
// kilobytes already offers more distinct trigrams than the table can hold.
inline std::string SyntheticText(std::size_t size, std::uint32_t seed) {
  static constexpr char kSeparators[] = {' ', ' ', ' ', ',', '.', '\r', '\n', '!', '-', '_'};
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> letter(0, 25);
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<int> high(0x80, 0xFF);
  std::uniform_int_distribution<int> length(2, 9);
  std::uniform_int_distribution<int> separator(0, sizeof(kSeparators) - 1);
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    for (int n = length(engine); n > 0 && text.size() < size; --n) {
      const int k = kind(engine);
      if (k < 45) {
        text.push_back(static_cast<char>('a' + letter(engine)));
      } else if (k < 70) {
        text.push_back(static_cast<char>('A' + letter(engine)));
      } else if (k < 80) {
        text.push_back(static_cast<char>('0' + letter(engine) % 10));
      } else {
        text.push_back(static_cast<char>(high(engine)));
      }
    }
    if (text.size() < size) text.push_back(kSeparators[separator(engine)]);
  }
  return text;
}

}  // namespace velmoro::testing
