#include "WordGenerator.h"

namespace velmoro {

std::string GenerateWord(const TDictionary& dictionary, std::int32_t maxLength,
                         RandomSource& random) {
  std::int32_t start = 0;
  do {
    start = static_cast<std::int32_t>(random.RandomBelow(dictionary.Count()));
  } while (dictionary.Third(start) == 0);

  std::string word{static_cast<char>(dictionary.First(start)),
                   static_cast<char>(dictionary.Second(start)),
                   static_cast<char>(dictionary.Third(start))};
  for (std::int32_t length = 3; length < maxLength; ++length) {
    const auto a = static_cast<std::uint8_t>(word[word.size() - 2]);
    const auto b = static_cast<std::uint8_t>(word.back());
    const auto next = dictionary.PickNext(a, b, random);
    if (!next || dictionary.Third(*next) == 0) break;
    word.push_back(static_cast<char>(dictionary.Third(*next)));
  }
  return word;
}

GenerateResult GenerateWords(const TDictionary& dictionary, std::int32_t count,
                             std::int32_t maxLength, std::uint32_t clockSeconds,
                             const GenerateProgress& progress) {
  GenerateResult result;
  if (count <= 0) return result;
  // Without a start entry the start draw would never end.
  if (dictionary.StartEntryCount() == 0) {
    result.Outcome = GenerateOutcome::DictionaryEmpty;
    return result;
  }

  RandomSource random;
  random.Randomize(clockSeconds);
  result.Words.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    if (progress.Report) progress.Report(i + 1);
    result.Words.push_back(GenerateWord(dictionary, maxLength, random));
    if (progress.WordMade) progress.WordMade(result.Words.back());
  }
  return result;
}

}  // namespace velmoro
