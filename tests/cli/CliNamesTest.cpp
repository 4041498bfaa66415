// SPDX-License-Identifier: MIT
// velmoro-cli generate --novel, --clean, --distinct, --best and --scores, and velmoro-cli score.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "CliFixture.h"

namespace velmoro {
namespace {

using testing::WriteBytes;

// ASCII-only lower-casing. Bytes outside A–Z, including UTF-8 bytes, stay as they are, so
// upper-case generate output can be matched against lower-case word lists.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Splits one tab-separated output line. For score the fields are name, score, percentile and
// reason, so "x-y\tnone\t-\tok" gives four fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// Many short words sharing "an" and "and". A trigram Dictionary learned from them readily
// reproduces whole corpus words, which the --novel test relies on.
const char* const kCorpus =
    "banana bandana cabana ananas panama canal banal anagram manana nirvana savanna caravan "
    "bazaar alabama abracadabra banner manner tanner planner cannery nanny granny bran brand "
    "grand stand band land sand and an ban can fan man pan ran tan van";

TEST_F(CliTest, NovelNamesAreNoWordOfTheTextsNorOfTheAvoidedWords) {
  WriteBytes(dir.File("t.txt"), kCorpus);
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  std::set<std::string> words;
  std::istringstream corpus(kCorpus);
  // The corpus is all lower case, so the words are stored as written. known() lower-cases a
  // generated upper-case name before the lookup.
  for (std::string word; corpus >> word;) words.insert(word);

  const std::string common = "--clock 3 --length 8 --starts word --count 300 --unique t.VMDic";
  const auto known = [&](const std::string& name) { return words.count(Lower(name)) > 0; };
  const std::vector<std::string> plain = Lines(Cli("generate " + common).Out);
  // Precondition: without --novel at least one corpus word shows up. Otherwise the checks on
  // --novel below would pass without proving anything.
  ASSERT_TRUE(std::any_of(plain.begin(), plain.end(), known)) << "the corpus shows through";

  const CliRun novel = Cli("generate --novel " + common);
  ASSERT_EQ(novel.Status, 0) << novel.Err;
  const std::vector<std::string> names = Lines(novel.Out);
  ASSERT_EQ(names.size(), 300U);
  for (const std::string& name : names) EXPECT_FALSE(known(name)) << name;

  // A word of one's own, in any case, goes as well; so does a name holding an --avoid line.
  const std::string someName = names.front();
  // Characters 1 to 3 of the last novel name, lower-cased. A name such as "BANTOREL" would give
  // "ant".
  const std::string piece = Lower(names.back().substr(1, 3));
  // The CRLF line end tests that --avoid-words strips the "\r". Only then is the uppercase form of
  // someName kept out, as the loop expects.
  WriteBytes(dir.File("words"), Lower(someName) + "\r\n");
  // The leading empty line must not count as a piece held by every name. If it did, no name would
  // pass and the run below would not end with status 0.
  WriteBytes(dir.File("avoid"), "\n" + piece + "\n");
  const CliRun own = Cli("generate --novel --avoid-words words --avoid avoid " + common);
  ASSERT_EQ(own.Status, 0) << own.Err;
  for (const std::string& name : Lines(own.Out)) {
    EXPECT_FALSE(known(name)) << name;
    EXPECT_NE(name, someName);
    EXPECT_EQ(Lower(name).find(piece), std::string::npos) << name;
  }
  // A --avoid file that does not exist must make generate fail.
  EXPECT_NE(Cli("generate --avoid missing " + common).Status, 0);
}

// Word starts, --novel --clean, domain labels, no repeats: no word of the built-in list, that is
// none of its entries in lower case (one with a capital is a name, which a coined name may be).
TEST_F(CliTest, BuiltInNamesWithFindDefaultsAreNoWordOfTheWordList) {
  // Only all-lower-case entries count as words. Capitalised ones are names, which a coined name
  // may repeat.
  std::unordered_set<std::string> words;
  std::ifstream list(VELMORO_WORD_LIST);
  for (std::string word; std::getline(list, word);) {
    if (word == Lower(word)) words.insert(word);
  }
  // Guards against an empty or unread list, which would make every later lookup miss.
  ASSERT_GT(words.size(), 50000U);
  const CliRun run =
      Cli("generate --count 2000 --clock 11 --length 8 --starts word --novel --clean --domain "
          "--unique");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> names = Lines(run.Out);
  ASSERT_EQ(names.size(), 2000U);
  // --domain prints lower case, so names are compared with the list directly.
  for (const std::string& name : names) EXPECT_EQ(words.count(name), 0U) << name;
}

// --best: names in brand order, the same first names whatever the count, varied in their starts
// and endings, with the scores that score gives them.
TEST_F(CliTest, BestPrintsNamesInBrandOrderWhateverTheCount) {
  // Shared by every --best run below, so that only the count differs between them.
  const std::string options = "--clock 9 --length 8 --starts word --domain --unique --whole";
  const CliRun best = Cli("generate --best 20 --scores " + options);
  ASSERT_EQ(best.Status, 0) << best.Err;
  const std::vector<std::string> lines = Lines(best.Out);
  ASSERT_EQ(lines.size(), 20U);
  std::vector<std::string> bare;
  std::map<std::string, int> starts;
  std::map<std::string, int> endings;
  for (const std::string& line : lines) {
    const std::string name = Fields(line)[0];
    bare.push_back(name);
    // Among the 20 best, at most two names may share their first three letters, and at most two
    // their last three.
    EXPECT_LE(++starts[name.substr(0, 3)], 2) << name;
    EXPECT_LE(++endings[name.substr(name.size() - 3)], 2) << name;
  }
  const std::vector<std::string> few = Lines(Cli("generate --best 3 " + options).Out);
  // The order is stable whatever the count. The 3 best are the first 3 of the 20 best, and the 20
  // best are the first 20 of the 500 best.
  EXPECT_TRUE(std::equal(few.begin(), few.end(), bare.begin()));
  const std::vector<std::string> many = Lines(Cli("generate --best 500 " + options).Out);
  ASSERT_EQ(many.size(), 500U);
  EXPECT_TRUE(std::equal(bare.begin(), bare.end(), many.begin()));
  // "--" ends the Dictionary arguments, so the names that follow are scored rather than opened as
  // files.
  const std::vector<std::string> scored = Lines(Cli("score -- " + bare[0] + " " + bare[1]).Out);
  ASSERT_EQ(scored.size(), 2U);
  // score gives a name the same score column that generate --scores printed for it.
  EXPECT_EQ(Fields(scored[0])[1], Fields(lines[0])[1]);
  EXPECT_LE(std::stod(Fields(scored[0])[2]), 60.0) << "no more natural than most";
  // --best together with --count is rejected.
  EXPECT_NE(Cli("generate --best 5 --count 5").Status, 0);
}

// --distinct keeps out what score would name as a reason, in every language chosen.
TEST_F(CliTest, DistinctNamesAreThoseScoreSaysOkTo) {
  const CliRun run =
      Cli("generate --best 200 --clock 5 --length 8 --starts word --domain --unique --whole "
          "--min-length 5 --novel --clean --distinct");
  ASSERT_EQ(run.Status, 0) << run.Err;
  WriteBytes(dir.File("names"), run.Out);
  // Without "--", score reads the names from standard input, one per line.
  const CliRun scored = Shell("\"$CLI\" score <names");
  ASSERT_EQ(scored.Status, 0) << scored.Err;
  const std::vector<std::string> lines = Lines(scored.Out);
  ASSERT_EQ(lines.size(), 200U);
  std::set<std::string> endings;
  for (const std::string& line : lines) {
    // The fourth field is the reason, and --distinct must leave only "ok".
    EXPECT_EQ(Fields(line)[3], "ok") << line;
    endings.insert(Fields(line)[0].substr(Fields(line)[0].size() - 3));
  }
  // At least 100 distinct three-letter endings among 200 names, so the endings are varied.
  EXPECT_GE(endings.size(), 100U);

  // Without --distinct, many of the same run's names are near words.
  const CliRun plain =
      Cli("generate --count 200 --clock 5 --length 8 --starts word --domain --unique --whole "
          "--min-length 5 --novel --clean");
  WriteBytes(dir.File("plain"), plain.Out);
  const std::vector<std::string> plainScored = Lines(Shell("\"$CLI\" score <plain").Out);
  const auto rejected =
      std::count_if(plainScored.begin(), plainScored.end(),
                    [](const std::string& line) { return !line.ends_with("\tok"); });
  // More than a quarter of the same settings' names get a reason other than "ok" without
  // --distinct. This shows the filter above is doing the work.
  EXPECT_GT(rejected, 50);
}

TEST_F(CliTest, ScoreSaysWhyAndLanguagesComeFromTheirWordLists) {
  // Each name maps positionally onto the expected reason list below. "typo:en:X" names the English
  // word the name is close to, and "word:en" marks an English word.
  const CliRun run = Cli("score -- trating Velmoro Zillow Hulu kikerics running rements staing");
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> reasons;
  for (const std::string& line : Lines(run.Out)) reasons.push_back(Fields(line)[3]);
  EXPECT_EQ(reasons, (std::vector<std::string>{"typo:en:treating", "ok", "ok", "ok", "offensive",
                                               "word:en", "typo:en:cements", "typo:en:staging"}));

  // VELMORO_DICT_DIR=. makes the CLI read word lists from the test folder, with "ngerman" serving
  // as the German list. Its capitalised "Kaffee" is still expected to match "kaffee" as word:de.
  WriteBytes(dir.File("ngerman"), "Kaffee\nFenster\nBerlin\n");
  // "lumora" holds the avoided "lumo", so its reason is "avoid" rather than "ok".
  WriteBytes(dir.File("avoid"), "lumo\n");
  const CliRun german =
      Cli("score --languages de,en --avoid avoid -- kaffee fenstr zillow lumora coffee",
          "VELMORO_DICT_DIR=. ");
  ASSERT_EQ(german.Status, 0) << german.Err;
  reasons.clear();
  for (const std::string& line : Lines(german.Out)) reasons.push_back(Fields(line)[3]);
  EXPECT_EQ(reasons,
            (std::vector<std::string>{"word:de", "typo:de:fenster", "ok", "avoid", "word:en"}));

  // A requested language whose list file is missing is a usage error. It gives status 2, prints
  // nothing and names the expected path.
  const CliRun missing =
      Cli("generate --distinct --languages en,fr --count 1", "VELMORO_DICT_DIR=. ");
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("The French word list ./french is missing: install the package "
                             "wfrench."),
            std::string::npos)
      << missing.Err;
  // An unknown language code is also a usage error, with status 2.
  EXPECT_EQ(Cli("score --languages xx -- a").Status, 2);
  // --distinct is what score always does.
  EXPECT_EQ(Cli("score --distinct -- trating Zillow").Out, Cli("score -- trating Zillow").Out);
  // Without --distinct or --languages no list is read.
  EXPECT_EQ(Cli("generate --count 1", "VELMORO_DICT_DIR=. ").Status, 0);
}

// With a Dictionary of one's own, --distinct keeps out English words as well as the texts'.
TEST_F(CliTest, DistinctKeepsOutEnglishWordsWithADictionaryOfOnesOwn) {
  // Forty repeats make the coffee paragraph's trigrams dominate the Dictionary, so plain English
  // words are likely to be generated.
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text +=
        "Roasting coffee beans at home is simple: heat the beans, stir them, and listen for "
        "the first crack. The roaster turns green beans brown and the kitchen smells of "
        "toast, caramel and smoke. ";
  }
  WriteBytes(dir.File("coffee.txt"), text);
  ASSERT_EQ(Cli("learn --output c.VMDic coffee.txt").Status, 0);
  std::unordered_set<std::string> words;
  std::ifstream list(VELMORO_WORD_LIST);
  for (std::string word; std::getline(list, word);) {
    if (word == Lower(word)) words.insert(word);
  }
  const CliRun run =
      Cli("generate --count 20 --clock 3 --length 8 --starts word --domain --unique --distinct "
          "c.VMDic");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Output is lower case through --domain, so it is compared with the lower-case list entries as
  // is.
  for (const std::string& name : Lines(run.Out)) EXPECT_EQ(words.count(name), 0U) << name;
}

TEST_F(CliTest, ScorePrintsScoreAndPercentileForNamesAndStandardInput) {
  // No Dictionary is given, so the built-in one is used. The first name and its score become the
  // reference for the score checks below.
  const CliRun best = Cli("generate --best 3 --scores --clock 4 --length 7 --starts word");
  ASSERT_EQ(best.Status, 0) << best.Err;
  const std::vector<std::string> lines = Lines(best.Out);
  ASSERT_EQ(lines.size(), 3U);
  const std::string name = Fields(lines[0])[0];

  // Three names: the generated one, the same name lower-cased, and "x-y". The expected line for
  // "x-y" has score "none", percentile "-" and reason "ok".
  const CliRun scored = Cli("score -- " + name + " " + Lower(name) + " x-y");
  ASSERT_EQ(scored.Status, 0) << scored.Err;
  const std::vector<std::string> out = Lines(scored.Out);
  ASSERT_EQ(out.size(), 3U);
  const std::vector<std::string> first = Fields(out[0]);
  ASSERT_EQ(first.size(), 4U);
  EXPECT_EQ(first[0], name);
  EXPECT_EQ(first[1], Fields(lines[0])[1]) << "the same score as generate --scores";
  EXPECT_GE(std::stod(first[2]), 0.0);
  EXPECT_LE(std::stod(first[2]), 100.0);
  EXPECT_EQ(Fields(out[1])[0], Lower(name));
  EXPECT_EQ(Fields(out[1])[1], first[1]) << "matched without case, printed as given";
  EXPECT_EQ(out[2], "x-y\tnone\t-\tok");

  // Dictionaries before --, names on standard input without it.
  WriteBytes(dir.File("t.txt"), kCorpus);
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  WriteBytes(dir.File("names"), "banana\nzzz\n");
  // The Dictionary is given as an argument while the names come from standard input. --starts
  // weighted must apply to the score here as well.
  const CliRun fromInput = Shell("\"$CLI\" score --starts weighted t.VMDic <names");
  EXPECT_EQ(fromInput.Status, 0) << fromInput.Err;
  const std::vector<std::string> inputLines = Lines(fromInput.Out);
  ASSERT_EQ(inputLines.size(), 2U);
  EXPECT_EQ(Fields(inputLines[0]).size(), 4U);
  EXPECT_EQ(Fields(inputLines[0])[0], "banana");
  EXPECT_NE(Fields(inputLines[0])[1], "none");
  EXPECT_EQ(Fields(inputLines[0])[3], "word:en");
  EXPECT_EQ(inputLines[1], "zzz\tnone\t-\tok");
  // The same names given after "--" must give identical lines to those read from standard input.
  EXPECT_EQ(Lines(Cli("score --starts weighted t.VMDic -- banana zzz").Out), inputLines);
}

}  // namespace
}  // namespace velmoro
