// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// Text shaped like real prose: words of a large invented vocabulary, Latin letters mixed with
// accented, Greek and Cyrillic letters in UTF-8, drawn with Zipf frequencies (a few words are very
// common, most are rare), separated by spaces, punctuation and line ends. Its vocabulary offers
// more distinct trigrams than the table can hold.
inline std::string ZipfText(std::size_t size, std::uint32_t seed) {
  constexpr int kVocabulary = 150000;
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> letter(0, 25);
  std::uniform_int_distribution<int> length(3, 12);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::string> words(kVocabulary);
  for (std::string& word : words) {
    for (int n = length(engine); n > 0; --n) {
      if (percent(engine) < 45) {  // a two-byte UTF-8 letter
        static constexpr unsigned char kLeads[] = {0xC3, 0xC4, 0xC5, 0xCE, 0xCF, 0xD0, 0xD1, 0xD7};
        word.push_back(static_cast<char>(kLeads[letter(engine) % 8]));
        word.push_back(static_cast<char>(0x80 + (letter(engine) * 26 + letter(engine)) % 64));
      } else {
        word.push_back(static_cast<char>('a' + letter(engine)));
      }
    }
    if (percent(engine) < 10) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  }
  std::vector<double> cumulative(kVocabulary);
  double total = 0;
  for (int rank = 0; rank < kVocabulary; ++rank) cumulative[rank] = total += 1.0 / (rank + 1);
  std::uniform_real_distribution<double> draw(0, total);

  std::string text;
  text.reserve(size + 32);
  while (text.size() < size) {
    const auto rank =
        std::lower_bound(cumulative.begin(), cumulative.end(), draw(engine)) - cumulative.begin();
    text += words[static_cast<std::size_t>(std::min<std::ptrdiff_t>(rank, kVocabulary - 1))];
    const int p = percent(engine);
    text += p < 80 ? " " : p < 90 ? ", " : p < 97 ? ". " : ".\r\n";
  }
  text.resize(size);
  return text;
}

}  // namespace velmoro::testing
