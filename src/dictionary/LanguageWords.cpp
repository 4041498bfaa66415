// SPDX-License-Identifier: MIT
#include "LanguageWords.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <utility>

#include "SystemFile.h"
#include "TextFile.h"
#include "Utf8Path.h"
#include "WordListFolding.h"
#include "WordSet.h"
#include "ZeroedPages.h"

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

}  // namespace

std::span<const Language> KnownLanguages() { return kLanguages; }

const Language* FindLanguage(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (language.Code == code) return &language;
  }
  return nullptr;
}

std::string WordListFolder() {
  const std::optional<std::string> folder = platform::EnvironmentValue("VELMORO_DICT_DIR");
  return folder && !folder->empty() ? *folder : "/usr/share/dict";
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

namespace {

// The words of one language's lists, folded and hashed; each hash carries in its free bits (see
// WordTable) the index of the word's last three letters, plus one, for a word of four letters or
// more.
class ParsedList {
 public:
  // capacity: at least as many words as will come; a list of n bytes has at most n words.
  explicit ParsedList(std::size_t capacity)
      : capacity_(capacity + 1),
        hashes_(
            static_cast<std::uint64_t*>(AllocateZeroedPages(capacity_ * sizeof(std::uint64_t)))) {}
  ~ParsedList() {
    if (hashes_ != nullptr) FreeZeroedPages(hashes_, capacity_ * sizeof(std::uint64_t));
  }
  ParsedList(ParsedList&& other) noexcept
      : capacity_(other.capacity_),
        hashes_(std::exchange(other.hashes_, nullptr)),
        size_(other.size_) {}
  ParsedList(const ParsedList&) = delete;
  ParsedList& operator=(const ParsedList&) = delete;
  ParsedList& operator=(ParsedList&&) = delete;

  void Parse(std::string_view lines, ListFolding folding) {
    const auto add = [&](std::string_view word, std::uint64_t hash) {
      if (size_ == capacity_) return;
      std::uint64_t ending = 0;
      if (word.size() >= 4) {
        if (const auto index = EndingIndex(word.substr(word.size() - 3))) ending = *index + 1;
      }
      hashes_[size_++] = (hash & WordTable::kKey) | ending;
    };
    // Most entries are plain words in lower case: one pass over such a line checks and hashes it.
    std::size_t start = 0;
    std::uint64_t hash = WordSet::kHashStart;
    bool plain = true;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      const char c = i < lines.size() ? lines[i] : '\n';
      if (c != '\n') {
        plain = plain && c >= 'a' && c <= 'z';
        hash = WordSet::Step(hash, static_cast<std::uint8_t>(c - ('a' - 'A')));
        continue;
      }
      const std::string_view line = lines.substr(start, i - start);
      if (plain && !line.empty()) {
        add(line, hash);
      } else if (!line.empty()) {
        ForEachListWord(line, folding,
                        [&](std::string_view word) { add(word, WordSet::HashOf(word)); });
      }
      start = i + 1;
      hash = WordSet::kHashStart;
      plain = true;
    }
  }
  std::span<const std::uint64_t> Hashes() const { return {hashes_, size_}; }

 private:
  // Lists of megabytes: on huge pages, faulted in only as far as they are filled.
  std::size_t capacity_;
  std::uint64_t* hashes_;
  std::size_t size_ = 0;
};

// Lists are read a piece at a time, so that a run never holds a whole list in memory.
constexpr std::size_t kPiece = std::size_t{1} << 18;

}  // namespace

void LanguageWords::Add(const Language& language, std::span<const std::string_view> lists) {
  std::size_t bytes = 0;
  for (const std::string_view text : lists) bytes += text.size();
  ParsedList parsed(bytes);
  for (const std::string_view text : lists) parsed.Parse(text, {language.CapitalisedAreWords});
  words_.Reserve(words_.Size() + parsed.Hashes().size());
  // A presence for the words so far and these.
  presence_ = WordPresence(words_.Size() + parsed.Hashes().size());
  words_.ForEach([&](std::uint64_t hash) { presence_.Add(hash); });
  AddWords(language, parsed.Hashes());
}

void LanguageWords::AddWords(const Language& language, std::span<const std::uint64_t> words) {
  const auto bit = static_cast<std::uint8_t>(1u << chosen_.size());
  chosen_.push_back(&language);
  // Each ending counts once for each distinct word of the language that ends in it.
  std::vector<std::uint32_t> counts(26 * 26 * 26);
  // The slots of the words a few ahead are fetched while one is put in, so that the cache misses
  // of a table of megabytes overlap.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i + kAhead < words.size()) words_.Prefetch(words[i + kAhead]);
    const std::uint64_t ending = words[i] & ~WordTable::kKey;
    if (words_.Insert(words[i], bit) && ending != 0) ++counts[ending - 1];
    presence_.Add(words[i]);
  }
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
                       static_cast<char>('a' + index / 26 % 26),
                       static_cast<char>('a' + index % 26)});
    anyEnding_.set(index);
  }
}

std::variant<LanguageWords, MissingWordList> LoadLanguages(std::span<const std::string> codes,
                                                           const std::string& folder) {
  std::vector<const Language*> chosen;
  for (const std::string& code : codes) {
    const Language* language = FindLanguage(code);
    if (language != nullptr && std::find(chosen.begin(), chosen.end(), language) == chosen.end()) {
      chosen.push_back(language);
    }
  }
  // Each language is read and folded on a thread of its own, which on two cores about halves the
  // time a run waits for seven lists; the table is then filled once, at its full size.
  using Parsed = std::variant<ParsedList, MissingWordList>;
  std::vector<std::future<Parsed>> parsing;
  for (const Language* language : chosen) {
    parsing.push_back(std::async(std::launch::async, [language, &folder]() -> Parsed {
      const ListFolding folding{language->CapitalisedAreWords};
      if (language->Lists[0].File.empty()) {
        ParsedList parsed(kBuiltInWordList.size());
        parsed.Parse(kBuiltInWordList, folding);
        return parsed;
      }
      std::vector<std::string> paths;
      std::size_t bytes = 0;
      for (const WordListFile& list : language->Lists) {
        if (list.File.empty()) continue;
        const std::string& path =
            paths.emplace_back(Utf8FromPath(PathFromUtf8(folder) / list.File));
        const std::optional<platform::FileStatus> status = platform::StatusOf(path);
        if (!status || status->Kind != platform::FileKind::Regular) {
          return MissingWordList{language, path, list.Package};
        }
        bytes += static_cast<std::size_t>(status->Size);
      }
      ParsedList parsed(bytes);
      for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto parse = [&](std::string_view lines) { parsed.Parse(lines, folding); };
        if (!ReadFileLines(paths[i], kPiece, parse)) {
          return MissingWordList{language, paths[i], language->Lists[i].Package};
        }
      }
      return parsed;
    }));
  }
  std::vector<Parsed> parsed;
  for (auto& each : parsing) parsed.push_back(each.get());
  std::size_t words = 0;
  for (const Parsed& each : parsed) {
    if (const auto* missing = std::get_if<MissingWordList>(&each)) return *missing;
    words += std::get<ParsedList>(each).Hashes().size();
  }
  LanguageWords languages;
  languages.words_.Reserve(words);
  languages.presence_ = WordPresence(words);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const ParsedList& list = std::get<ParsedList>(parsed[i]);
    languages.AddWords(*chosen[i], list.Hashes());
  }
  return languages;
}

}  // namespace velmoro
