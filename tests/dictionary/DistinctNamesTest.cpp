// SPDX-License-Identifier: MIT
#include "DistinctNames.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "AsciiText.h"
#include "LanguageWords.h"
#include "NameScreen.h"
#include "TempDir.h"
#include "WordListFolding.h"

namespace velmoro {
namespace {

// The words of text in lower case; each hash must be the word's own.
std::vector<std::string> Folded(std::string_view text, bool capitalisedAreWords = false) {
  std::vector<std::string> words;
  ForEachListWord(text, ListFolding{capitalisedAreWords},
                  [&](std::string_view word, std::uint64_t hash) {
                    EXPECT_EQ(hash, WordSet::HashOf(word)) << word;
                    words.push_back(LowerAscii(word));
                  });
  return words;
}

TEST(WordListFoldingTest, EntriesBecomeAsciiWordsAndNamesStayOut) {
  const struct Case {
    const char* Entry;
    bool CapitalisedAreWords;
    std::vector<std::string> Words;
  } cases[] = {
      {"crating", false, {"crating"}},
      {"Kodak", false, {}},
      {"McDonald", true, {}},
      {"Kaffee", true, {"kaffee"}},
      {"ABC", true, {}},
      {"caf\xC3\xA9", false, {"cafe"}},  // UTF-8
      {"caf\xE9", false, {"cafe"}},      // ISO-8859-1
      {"\xC3\x89mile", false, {}},       // a capital beyond ASCII
      {"stra\xC3\x9F"
       "e",
       false,
       {"strasse"}},
      {"M\xC3\xBCller", true, {"muller", "mueller"}},
      {"\xC5\x93uvre", false, {"oeuvre"}},
      {"cat's", false, {"cat", "s"}},
      {"peut-\xC3\xAAtre", false, {"peut", "etre"}},
      {"\xCE\xB1\xCE\xB2", false, {}},  // Greek: another script
      {"line\r", false, {"line"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Folded(c.Entry, c.CapitalisedAreWords), c.Words) << c.Entry;
  }
  EXPECT_EQ(Folded("one\n\ntwo\nThree\n"), (std::vector<std::string>{"one", "two"}));
}

// A language of a few words, as a list gives them.
const Language kTestLanguage{"en", "English", {}, false};
const Language kOtherLanguage{"de", "German", {}, true};

class DistinctNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twenty endings twice each, so that an ending the words below have once is not common.
    std::string english =
        "crating\naction\nstaying\nauction\nmaking\nbillow\nrunning\nKodak\ncaf\xC3\xA9\n"
        "treating\nfortune\nmachine\nsolid\n";
    for (char c = 'a'; c < 'a' + 20; ++c) english += std::string("aaqx") + c + "\nbbqx" + c + '\n';
    const std::string_view list = english;
    const std::string_view german = "Kaffee\nHaus\nrot\nfenster\n";
    languages.Add(kTestLanguage, {&list, 1});
    languages.Add(kOtherLanguage, {&german, 1});
    learned.Insert(WordSet::HashOf("ZEPHYRA"));
    learned.Insert(WordSet::HashOf("lumio"));
  }
  LanguageWords languages;
  WordSet learned;
};

TEST_F(DistinctNamesTest, ReasonsForATableOfNames) {
  const DistinctNames distinct(languages, &learned);
  const struct Case {
    const char* Name;
    std::optional<std::string> Reason;
  } cases[] = {
      {"crating", "word:en"},
      {"CRATING", "word:en"},
      {"cafe", "word:en"},
      {"kaffee", "word:de"},
      {"haus", "word:de"},
      {"zephyra", "word:learned"},
      {"staing", "typo:en:staying"},  // a letter dropped
      {"aution", "typo:en:auction"},
      {"maing", "typo:en:making"},
      {"mkaing", "typo:en:making"},     // neighbours swapped
      {"trating", "typo:en:treating"},  // a letter dropped comes before one changed (crating)
      {"brating", "typo:en:crating"},   // 7 letters: one changed
      {"saction", "typo:en:action"},    // 7 letters: one added
      {"fenstr", "typo:de:fenster"},
      {"lumo", "typo:learned"},
      {"zillow", std::nullopt},  // billow, one changed, but under 7 letters
      {"kodak", std::nullopt},   // a name in the list, not a word
      {"rott", std::nullopt},    // rot has 3 letters: too short for a typo
      {"velmoro", std::nullopt},
      {"hulu", std::nullopt},
      {"bulness", "ending:ness"},
      {"roastes", "ending:es"},
      {"metion", "ending:tion"},
      {"subble", std::nullopt},
      {"vingo", std::nullopt},
      {"sping", "ending:ing"},  // "sp" holds no vowel, but -ing is a common ending
      {"sprly", std::nullopt},  // -ly after "spr", which holds no vowel
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distinct.Reason(c.Name), c.Reason) << c.Name;
    EXPECT_EQ(distinct.Rejects(c.Name), c.Reason.has_value()) << c.Name;
  }
}

TEST_F(DistinctNamesTest, EndingsOfInflectionsAndOfTheLanguagesLists) {
  const DistinctNames distinct(languages, nullptr);
  const struct Case {
    const char* Name;
    std::optional<std::string_view> Ending;
  } cases[] = {
      {"rements", "ments"}, {"bament", "ment"},      {"dopulation", "tion"},
      {"vasion", "sion"},   {"kindness", "ness"},    {"rifying", "ing"},
      {"ping", "ing"},      {"chng", std::nullopt},  {"gotly", "ly"},
      {"perated", "ed"},    {"distes", "es"},        {"scrover", "er"},
      {"soners", "ers"},    {"bly", std::nullopt},   {"ed", std::nullopt},
      {"moler", "er"},      {"tsker", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(distinct.EndingOf(c.Name), c.Ending) << c.Name;
  // The common endings come from the list's words of four letters or more, most frequent first.
  EXPECT_EQ(languages.CommonEndings(0).front(), "ing");
  EXPECT_EQ(distinct.EndingOf("zyxqxb"), "qxb");
  EXPECT_EQ(distinct.EndingOf("zyxion"), "ion");         // action, auction
  EXPECT_EQ(distinct.EndingOf("zyxine"), std::nullopt);  // machine alone
  EXPECT_EQ(distinct.EndingOf("qxb"), std::nullopt);
}

// Typos against an oracle: a word of a random list is reached by one edit exactly when the
// edit-distance rules say so, for random names over a small alphabet (so that many are typos).
TEST(TypoOracleTest, EveryWordOneEditAwayAndNoOther) {
  std::mt19937 random(21);
  const auto word = [&](std::size_t length) {
    std::string text(length, 'A');
    for (char& c : text) c = static_cast<char>('A' + random() % 3);
    return text;
  };
  const auto dropsTo = [](const std::string& from, const std::string& to) {
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (from.substr(0, i) + from.substr(i + 1) == to) return true;
    }
    return false;
  };
  const auto oracle = [&](const std::string& w, const std::string& name) {
    if (w.size() < 4 || w == name) return false;
    const std::size_t n = name.size();
    if (w.size() == n + 1 && dropsTo(w, name)) return true;
    if (w.size() == n) {
      std::size_t differ = 0;
      for (std::size_t i = 0; i < n; ++i) differ += w[i] != name[i];
      for (std::size_t i = 0; i + 1 < n; ++i) {
        std::string swapped = w;
        std::swap(swapped[i], swapped[i + 1]);
        if (swapped == name) return true;
      }
      if (n >= 7 && differ == 1) return true;
    }
    return n >= 7 && w.size() + 1 == n && dropsTo(name, w);
  };
  for (int round = 0; round < 300; ++round) {
    const std::string name = word(3 + random() % 7);
    std::set<std::uint64_t> reached;
    ForEachWordBefore(name, [&](std::uint64_t hash, const WordEdit& edit) {
      EXPECT_EQ(hash, WordSet::HashOf(WordBefore(name, edit)));
      reached.insert(hash);
      return true;
    });
    for (int k = 0; k < 200; ++k) {
      const std::string w = word(2 + random() % 9);
      const bool reachedWord = w != name && reached.contains(WordSet::HashOf(w)) && w.size() >= 4;
      EXPECT_EQ(reachedWord, oracle(w, name)) << w << " -> " << name;
    }
  }
}

TEST(LanguageWordsTest, AMissingListNamesItsPackage) {
  testing::TempDir folder;
  testing::WriteBytes(folder.File("portuguese"), "casa\n");
  const std::vector<std::string> codes{"en", "pt"};
  auto loaded = LoadLanguages(codes, folder.Path().string());
  ASSERT_TRUE(std::holds_alternative<MissingWordList>(loaded));
  const MissingWordList& missing = std::get<MissingWordList>(loaded);
  EXPECT_EQ(missing.Package, "wbrazilian");
  EXPECT_EQ(MessageFor(missing), "The Portuguese word list " + folder.File("brazilian") +
                                     " is missing: install the package wbrazilian.");

  testing::WriteBytes(folder.File("brazilian"), "sorvete\n");
  loaded = LoadLanguages(codes, folder.Path().string());
  ASSERT_TRUE(std::holds_alternative<LanguageWords>(loaded));
  const LanguageWords& words = std::get<LanguageWords>(loaded);
  ASSERT_EQ(words.Chosen().size(), 2U);
  EXPECT_EQ(words.Words().ListsOf(WordSet::HashOf("sorvete")), 2);
  EXPECT_EQ(words.Words().ListsOf(WordSet::HashOf("casa")), 2);
  // English is built in and needs no file; its common endings are computed from its list.
  EXPECT_NE(words.Words().ListsOf(WordSet::HashOf("treating")) & 1, 0);
  const auto& english = words.CommonEndings(0);
  EXPECT_EQ(std::set<std::string>(english.begin(), english.end()),
            (std::set<std::string>{"ate", "ble", "ent", "ers", "ess", "est", "ier",
                                   "ies", "ing", "ion", "ity", "led", "les", "lly",
                                   "nts", "ons", "red", "ses", "ted", "tes"}));
}

TEST(NameScreenTest, OffensiveEntriesAtAnEdgeOfTheName) {
  WordMatcher matcher;
  matcher.AddList("=ass\n^kraut\nnazi$\nkike\n");
  const struct Case {
    const char* Name;
    bool Matches;
  } cases[] = {
      {"ass", true},     {"classic", false},    {"bass", false},    {"passion", false},
      {"krautel", true}, {"sauerkraut", false}, {"KRAUT", true},    {"benazi", true},
      {"naziro", false}, {"KIKERICS", true},    {"KIKENDER", true}, {"bakike", true},
  };
  for (const Case& c : cases) EXPECT_EQ(matcher.Matches(c.Name), c.Matches) << c.Name;

  NameScreen screen;
  screen.RejectOffensive();
  for (const char* rejected : {"KIKERICS", "KIKENDER"}) {
    EXPECT_EQ(screen.Reason(rejected), "offensive") << rejected;
  }
  for (const char* kept : {"classic", "passion", "bass"}) {
    EXPECT_EQ(screen.Reason(kept), std::nullopt) << kept;
  }
}

}  // namespace
}  // namespace velmoro
