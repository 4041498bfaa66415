// SPDX-License-Identifier: MIT
#include "WordListCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "LanguageWords.h"
#include "TempDir.h"
#include "WordSet.h"
#include "WordTable.h"

namespace velmoro {
namespace {

// Copies the encoded bytes into a string, so the tests can cut, flip and extend them.
std::string Text(const ZeroedBytes& bytes) { return {bytes.Bytes().begin(), bytes.Bytes().end()}; }

// The words of a cache file in ascending order (it keeps them in a table's), or nothing when it
// is refused.
std::optional<std::vector<std::uint64_t>> Decoded(const std::string& bytes,
                                                  const WordListStamp& stamp) {
  // Any refusal by Decode, whether of the stamp, the length or the content, comes back as nullopt.
  const auto cached = CachedWords::Decode(bytes, stamp);
  if (!cached) return std::nullopt;
  std::vector<std::uint64_t> words;
  for (std::size_t i = 0; i < cached->Size(); ++i) words.push_back((*cached)[i]);
  std::sort(words.begin(), words.end());
  return words;
}

TEST(WordListCacheTest, OnlyAWholeCacheOfTheSameListIsTaken) {
  const WordListStamp stamp{"/usr/share/dict/ngerman", 4725887, 1671234567890123456, true};
  const std::vector<std::uint64_t> words{0x8000, 0x1234567800000007, 0xABCDEF0100000000};
  const std::string bytes = Text(EncodeCachedWords(stamp, words));
  EXPECT_EQ(Decoded(bytes, stamp), words);
  // An empty word list round-trips as an empty vector, not as a refusal.
  EXPECT_EQ(Decoded(Text(EncodeCachedWords(stamp, {})), stamp), std::vector<std::uint64_t>{});

  const auto other = [&](auto change) {
    WordListStamp changed = stamp;
    change(changed);
    return changed;
  };
  // Each copy differs from stamp in one field only, by a single letter's case or by one unit, and
  // each must make the same bytes refused.
  const WordListStamp others[] = {
      other([](WordListStamp& s) { s.Path = "/usr/share/dict/ngermaN"; }),
      other([](WordListStamp& s) { s.Size += 1; }),
      other([](WordListStamp& s) { s.Modified -= 1; }),
      other([](WordListStamp& s) { s.CapitalisedAreWords = false; }),
  };
  for (const WordListStamp& changed : others) {
    EXPECT_EQ(Decoded(bytes, changed), std::nullopt) << changed.Path;
  }
  // Cut anywhere, a bit changed anywhere, or a byte more: refused.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(Decoded(bytes.substr(0, size), stamp), std::nullopt) << size;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // Flipping bit 0x10 of each byte in turn: a change at any position, header or words, refuses
    // the whole cache.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_EQ(Decoded(damaged, stamp), std::nullopt) << at;
  }
  EXPECT_EQ(Decoded(bytes + '\0', stamp), std::nullopt);
}

TEST(WordListCacheTest, ListsAreReadFromTheCacheWhileTheyStayTheSame) {
  testing::TempDir lists;
  testing::TempDir home;
  // The cache lives under its own directory in home, so the list directory holds only the word
  // list.
  const std::string cache = home.File("velmoro/word-lists");  // made when missing
  const std::string italian = lists.File("italian");
  testing::WriteBytes(italian, "casa\nparola\n");
  const std::vector<std::string> codes{"it"};
  const auto load = [&] {
    auto loaded = LoadLanguages(codes, lists.Path().string(), cache);
    return std::get<LanguageWords>(std::move(loaded));
  };
  const auto holds = [](const LanguageWords& words, const char* word) {
    // ListsOf is nonzero when at least one loaded list holds the word's hash.
    return words.Words().ListsOf(WordSet::HashOf(word)) != 0;
  };
  // zuppa is not in the list file, so finding it after a load proves the words came from the cache
  // and not from the file.
  const std::vector<std::uint64_t> otherWords{WordSet::HashOf("zuppa") & WordTable::kKey};

  // The first run reads the list and keeps its words for the next, which takes them as the list's.
  EXPECT_TRUE(holds(load(), "parola"));
  const auto stamp = StampOf(italian, false);
  ASSERT_TRUE(stamp);
  // The first load must have written the cache under the list's stamp, with false as the
  // capitalised-words flag.
  EXPECT_TRUE(ReadCachedWords(cache, *stamp));
  // Overwriting the cache under the same stamp makes the next load take zuppa instead of the
  // file's parola.
  WriteCachedWords(cache, *stamp, otherWords);
  const LanguageWords cached = load();
  EXPECT_TRUE(holds(cached, "zuppa"));
  EXPECT_FALSE(holds(cached, "parola"));

  // A damaged cache is refused whole, and written again.
  std::string bytes = testing::ReadBytes(CachedWordsPath(cache, italian));
  // Flips the lowest bit of the last byte. The load then rereads the file, which brings parola
  // back, and writes a fresh cache that ReadCachedWords accepts again.
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  testing::WriteBytes(CachedWordsPath(cache, italian), bytes);
  const LanguageWords reread = load();
  EXPECT_TRUE(holds(reread, "parola"));
  EXPECT_FALSE(holds(reread, "zuppa"));
  EXPECT_TRUE(ReadCachedWords(cache, *stamp));

  // A list that changed is read again.
  WriteCachedWords(cache, *stamp, otherWords);
  // The file grows from 12 to 17 bytes, so its stamp's size no longer matches the cache's. The
  // list is reread, finding pane, and the planted zuppa is gone.
  testing::WriteBytes(italian, "casa\nparola\npane\n");
  const LanguageWords changed = load();
  EXPECT_TRUE(holds(changed, "pane"));
  EXPECT_FALSE(holds(changed, "zuppa"));
}

}  // namespace
}  // namespace velmoro
