// SPDX-License-Identifier: MIT
#include "LanguageWords.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "TextFile.h"
#include "WordListFolding.h"
#include "WordSet.h"

namespace velmoro {

// Generated at build time from the built-in dictionary's word list.
extern const std::string_view kBuiltInWordList;

namespace {

constexpr std::array<Language, LanguageWords::kMostLanguages> kLanguages{{
    {"en", "English", {}, false},
    {"de", "German", {{{"ngerman", "wngerman"}, {}}}, true},
    {"fr", "French", {{{"french", "wfrench"}, {}}}, false},
    {"es", "Spanish", {{{"spanish", "wspanish"}, {}}}, false},
    {"it", "Italian", {{{"italian", "witalian"}, {}}}, false},
    {"nl", "Dutch", {{{"dutch", "wdutch"}, {}}}, false},
    {"pt", "Portuguese", {{{"portuguese", "wportuguese"}, {"brazilian", "wbrazilian"}}}, false},
}};

int LetterIndex(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

// The index of a three-letter ending, or nothing when it holds anything but letters.
std::optional<std::size_t> EndingIndex(std::string_view ending) {
  std::size_t index = 0;
  for (const char c : ending) {
    const int letter = LetterIndex(c);
    if (letter < 0) return std::nullopt;
    index = index * 26 + static_cast<std::size_t>(letter);
  }
  return index;
}

// About how many words a list gives: one an entry.
std::size_t EntriesOf(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

std::span<const Language> KnownLanguages() { return kLanguages; }

const Language* FindLanguage(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (language.Code == code) return &language;
  }
  return nullptr;
}

std::string WordListFolder() {
  const char* folder = std::getenv("VELMORO_DICT_DIR");
  return folder != nullptr && *folder != '\0' ? folder : "/usr/share/dict";
}

std::string MessageFor(const MissingWordList& missing) {
  return "The " + std::string(missing.Of->Name) + " word list " + missing.Path +
         " is missing: install the package " + std::string(missing.Package) + ".";
}

std::optional<std::string_view> LanguageWords::CommonEndingOf(std::string_view name) const {
  // A name must be more than its ending.
  if (name.size() < 4) return std::nullopt;
  const std::string_view ending = name.substr(name.size() - 3);
  const auto index = EndingIndex(ending);
  if (!index || !anyEnding_.test(*index)) return std::nullopt;
  for (const auto& endings : endings_) {
    for (const std::string& common : endings) {
      if (EndingIndex(common) == index) return common;
    }
  }
  return std::nullopt;
}

void LanguageWords::Add(const Language& language, std::span<const std::string_view> lists) {
  const auto bit = static_cast<std::uint8_t>(1u << chosen_.size());
  chosen_.push_back(&language);
  std::size_t entries = 0;
  for (const std::string_view text : lists) entries += EntriesOf(text);
  words_.Reserve(words_.Size() + entries);
  std::vector<std::uint32_t> counts(26 * 26 * 26);
  // Words wait in a small batch whose slots are fetched ahead, so that the cache misses of a
  // table of megabytes overlap.
  constexpr std::size_t kBatch = 32;
  struct Waiting {
    std::uint64_t Hash;
    std::int32_t Ending;  // -1: shorter than four letters
  };
  std::array<Waiting, kBatch> waiting;
  std::size_t waitingCount = 0;
  const auto insertWaiting = [&] {
    for (std::size_t i = 0; i < waitingCount; ++i) {
      if (words_.Insert(waiting[i].Hash, bit) && waiting[i].Ending >= 0) ++counts[static_cast<std::size_t>(waiting[i].Ending)];
    }
    waitingCount = 0;
  };
  const ListFolding folding{language.CapitalisedAreWords};
  for (const std::string_view text : lists) {
    ForEachListWord(text, folding, [&](std::string_view word) {
      const std::uint64_t hash = WordSet::HashOf(word);
      words_.Prefetch(hash);
      std::int32_t ending = -1;
      if (word.size() >= 4) {
        if (const auto index = EndingIndex(word.substr(word.size() - 3))) {
          ending = static_cast<std::int32_t>(*index);
        }
      }
      waiting[waitingCount++] = {hash, ending};
      if (waitingCount == kBatch) insertWaiting();
    });
  }
  insertWaiting();
  std::vector<std::size_t> order(counts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Most frequent first; equal counts alphabetically, so the choice never depends on the build.
  std::partial_sort(order.begin(), order.begin() + kCommonEndings, order.end(),
                    [&](std::size_t a, std::size_t b) {
                      return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
                    });
  std::vector<std::string>& endings = endings_.emplace_back();
  for (std::size_t k = 0; k < kCommonEndings && counts[order[k]] > 0; ++k) {
    const std::size_t index = order[k];
    endings.push_back({static_cast<char>('a' + index / 676),
                       static_cast<char>('a' + index / 26 % 26), static_cast<char>('a' + index % 26)});
    anyEnding_.set(index);
  }
}

std::variant<LanguageWords, MissingWordList> LoadLanguages(std::span<const std::string> codes,
                                                           const std::string& folder) {
  // Every list is read before any is added, so that the table is made once at its full size.
  std::vector<const Language*> chosen;
  std::vector<std::vector<std::string>> texts;
  std::size_t entries = 0;
  for (const std::string& code : codes) {
    const Language* language = FindLanguage(code);
    if (language == nullptr || std::find(chosen.begin(), chosen.end(), language) != chosen.end()) {
      continue;
    }
    chosen.push_back(language);
    std::vector<std::string>& lists = texts.emplace_back();
    if (language->Lists[0].File.empty()) entries += EntriesOf(kBuiltInWordList);
    for (const WordListFile& list : language->Lists) {
      if (list.File.empty()) continue;
      const std::string path = (std::filesystem::path(folder) / list.File).string();
      auto text = ReadTextFile(path);
      if (!text) return MissingWordList{language, path, list.Package};
      entries += EntriesOf(*text);
      lists.push_back(std::move(*text));
    }
  }
  LanguageWords languages;
  languages.words_.Reserve(entries);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    std::vector<std::string_view> views(texts[i].begin(), texts[i].end());
    if (views.empty()) views.push_back(kBuiltInWordList);
    languages.Add(*chosen[i], views);
    texts[i].clear();
  }
  return languages;
}

}  // namespace velmoro
