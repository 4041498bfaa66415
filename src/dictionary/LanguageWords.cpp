// SPDX-License-Identifier: MIT
#include "LanguageWords.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <utility>

#include "CacheFolder.h"
#include "SystemFile.h"
#include "TextFile.h"
#include "Utf8Path.h"
#include "WordBatches.h"
#include "WordListCache.h"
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

std::optional<std::string> WordListCacheFolder() {
  const std::optional<std::string> folder = UserCacheFolder();
  if (!folder) return std::nullopt;
  return *folder + "/word-lists";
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

// Makes one language's lists into batches of hashes of their words, on a thread of its own beside
// the other languages' threads. Each hash carries in its free bits (see WordTable) the index of the
// word's last three letters, plus one, for a word of four letters or more.
class ListParser {
 public:
  ListParser(WordBatches& batches, std::size_t language) : batches_(batches), language_(language) {}
  // However reading ends, the thread that fills the table learns that no more words come.
  ~ListParser() { batches_.Finish(); }
  ListParser(const ListParser&) = delete;
  ListParser& operator=(const ListParser&) = delete;

  void Parse(std::string_view lines, ListFolding folding) {
    ForEachListWord(lines, folding,
                    [this](std::string_view word, std::uint64_t hash) { Add(word, hash); });
  }

  // Words as Parse made them before, from a cache of the list.
  void AddCached(const CachedWords& words) {
    for (std::size_t i = 0; i < words.Size(); ++i) Put(words[i]);
  }

  // Keeps a copy of each word from now on in recorded, or no more with null.
  void Record(std::vector<std::uint64_t>* recorded) { recorded_ = recorded; }

  // Hands on the words still in the batch.
  void Flush() {
    if (batch_) batches_.Hand(std::move(batch_));
  }

 private:
  void Add(std::string_view word, std::uint64_t hash) {
    std::uint64_t ending = 0;
    if (word.size() >= 4) {
      if (const auto index = EndingIndex(word.substr(word.size() - 3))) ending = *index + 1;
    }
    const std::uint64_t made = (hash & WordTable::kKey) | ending;
    if (recorded_ != nullptr) recorded_->push_back(made);
    Put(made);
  }
  void Put(std::uint64_t hash) {
    if (!batch_) {
      batch_ = batches_.Empty();
      batch_->Source = language_;
    }
    batch_->Hashes[batch_->Size++] = hash;
    if (batch_->Size == WordBatch::kCapacity) batches_.Hand(std::move(batch_));
  }

  WordBatches& batches_;
  std::size_t language_;
  std::unique_ptr<WordBatch> batch_;
  std::vector<std::uint64_t>* recorded_ = nullptr;
};

// The words lists of bytes hold, as room is made for them before they are read: about one word for
// every 10 bytes (Debian's lists have one for 10 to 14, the built-in list one for 15). More words
// still fit, the table growing, while fewer leave it emptier than it needs to be.
std::size_t EstimatedWords(std::size_t bytes) { return bytes / 10; }

// Lists are read a piece at a time, so that a run never holds a whole list in memory.
constexpr std::size_t kPiece = std::size_t{1} << 18;

// Reads a list into parser: from the cache in cacheFolder while that holds it whole, and otherwise
// from the list itself, keeping what it gave in the cache for the next run. False when the list
// cannot be read.
bool ReadList(const WordListStamp& list, ListFolding folding,
              const std::optional<std::string>& cacheFolder, ListParser& parser) {
  const auto parse = [&](std::string_view lines) { parser.Parse(lines, folding); };
  if (!cacheFolder) return ReadFileLines(list.Path, kPiece, parse);
  if (const auto cached = ReadCachedWords(*cacheFolder, list)) {
    parser.AddCached(*cached);
    return true;
  }
  std::vector<std::uint64_t> recorded;
  recorded.reserve(EstimatedWords(list.Size));
  parser.Record(&recorded);
  const bool read = ReadFileLines(list.Path, kPiece, parse);
  parser.Record(nullptr);
  if (!read) return false;
  WriteCachedWords(*cacheFolder, list, recorded);
  return true;
}

}  // namespace

void LanguageWords::MakeRoom(std::size_t bytes) {
  const std::size_t words = words_.Size() + EstimatedWords(bytes);
  words_.Reserve(words);
  presence_ = WordPresence(words);
  if (words_.Size() != 0) words_.ForEach([&](std::uint64_t hash) { presence_.Add(hash); });
}

void LanguageWords::Fill(WordBatches& batches, std::span<EndingCounts> counts) {
  while (std::unique_ptr<WordBatch> batch = batches.Next()) {
    const std::span<const std::uint64_t> words(batch->Hashes.data(), batch->Size);
    EndingCounts& count = counts[batch->Source];
    words_.InsertAll(words, static_cast<std::uint8_t>(1u << batch->Source),
                     [&](std::uint64_t hash) {
                       const std::uint64_t ending = hash & ~WordTable::kKey;
                       if (ending != 0) ++count[ending - 1];
                     });
    presence_.AddAll(words);
    batches.Recycle(std::move(batch));
  }
  // Fewer words than room was made for: a presence twice as large as they need would no longer
  // stay in the cache, which slows every lookup of a run.
  presence_.ShrinkTo(words_.Size());
  // More: one as large as they need.
  if (presence_.Bits() < WordPresence::BitsFor(words_.Size())) MakeRoom(0);
}

void LanguageWords::Add(const Language& language, std::span<const std::string_view> lists) {
  std::size_t bytes = 0;
  for (const std::string_view text : lists) bytes += text.size();
  MakeRoom(bytes);
  WordBatches batches(1);
  {
    ListParser parser(batches, chosen_.size());
    for (const std::string_view text : lists) parser.Parse(text, {language.CapitalisedAreWords});
    parser.Flush();
  }
  chosen_.push_back(&language);
  std::vector<EndingCounts> counts(chosen_.size());
  counts.back().resize(kEndings);
  Fill(batches, counts);
  AddEndings(counts.back());
}

void LanguageWords::AddEndings(std::span<const std::uint32_t> counts) {
  // Each ending counts once for each distinct word of the language that ends in it.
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

std::variant<LanguageWords, MissingWordList> LoadLanguages(
    std::span<const std::string> codes, const std::string& folder,
    const std::optional<std::string>& cacheFolder) {
  std::vector<const Language*> chosen;
  for (const std::string& code : codes) {
    const Language* language = FindLanguage(code);
    if (language != nullptr && std::find(chosen.begin(), chosen.end(), language) == chosen.end()) {
      chosen.push_back(language);
    }
  }
  // The lists' sizes first: a missing one is found before anything is read, and the table is made
  // large enough for all of them at once.
  std::vector<std::vector<WordListStamp>> lists(chosen.size());
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Language& language = *chosen[i];
    if (language.Lists[0].File.empty()) bytes += kBuiltInWordList.size();
    for (const WordListFile& list : language.Lists) {
      if (list.File.empty()) continue;
      const std::string path = Utf8FromPath(PathFromUtf8(folder) / list.File);
      const auto stamp = StampOf(path, language.CapitalisedAreWords);
      if (!stamp) return MissingWordList{&language, path, list.Package};
      bytes += static_cast<std::size_t>(stamp->Size);
      lists[i].push_back(*stamp);
    }
  }
  LanguageWords languages;
  languages.chosen_ = chosen;
  languages.MakeRoom(bytes);
  // Each language is read and folded on a thread of its own, which on two cores about halves the
  // time a run waits for seven lists, while this thread puts their words in the table.
  WordBatches batches(chosen.size());
  std::vector<std::future<std::optional<MissingWordList>>> reading;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    reading.push_back(std::async(
        std::launch::async, [&, i, language = chosen[i]]() -> std::optional<MissingWordList> {
          ListParser parser(batches, i);
          const ListFolding folding{language->CapitalisedAreWords};
          if (language->Lists[0].File.empty()) parser.Parse(kBuiltInWordList, folding);
          for (std::size_t k = 0; k < lists[i].size(); ++k) {
            if (!ReadList(lists[i][k], folding, cacheFolder, parser)) {
              return MissingWordList{language, lists[i][k].Path, language->Lists[k].Package};
            }
          }
          parser.Flush();
          return std::nullopt;
        }));
  }
  std::vector<LanguageWords::EndingCounts> counts(
      chosen.size(), LanguageWords::EndingCounts(LanguageWords::kEndings));
  languages.Fill(batches, counts);
  for (auto& each : reading) {
    if (auto missing = each.get()) return *missing;
  }
  for (const auto& each : counts) languages.AddEndings(each);
  return languages;
}

}  // namespace velmoro
