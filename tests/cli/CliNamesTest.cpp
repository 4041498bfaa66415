// SPDX-License-Identifier: MIT
// velmoro-cli generate --novel, --clean, --best and --scores, and velmoro-cli score.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "CliFixture.h"

namespace velmoro {
namespace {

using testing::WriteBytes;

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

const char* const kCorpus =
    "banana bandana cabana ananas panama canal banal anagram manana nirvana savanna caravan "
    "bazaar alabama abracadabra banner manner tanner planner cannery nanny granny bran brand "
    "grand stand band land sand and an ban can fan man pan ran tan van";

TEST_F(CliTest, NovelNamesAreNoWordOfTheTextsNorOfTheAvoidedWords) {
  WriteBytes(dir.File("t.txt"), kCorpus);
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  std::set<std::string> words;
  std::istringstream corpus(kCorpus);
  for (std::string word; corpus >> word;) words.insert(word);

  const std::string common = "--clock 3 --length 8 --starts word --count 300 --unique t.VMDic";
  const auto known = [&](const std::string& name) { return words.count(Lower(name)) > 0; };
  const std::vector<std::string> plain = Lines(Cli("generate " + common).Out);
  ASSERT_TRUE(std::any_of(plain.begin(), plain.end(), known)) << "the corpus shows through";

  const CliRun novel = Cli("generate --novel " + common);
  ASSERT_EQ(novel.Status, 0) << novel.Err;
  const std::vector<std::string> names = Lines(novel.Out);
  ASSERT_EQ(names.size(), 300U);
  for (const std::string& name : names) EXPECT_FALSE(known(name)) << name;

  // A word of one's own, in any case, goes as well; so does a name holding an --avoid line.
  const std::string someName = names.front();
  const std::string piece = Lower(names.back().substr(1, 3));
  WriteBytes(dir.File("words"), Lower(someName) + "\r\n");
  WriteBytes(dir.File("avoid"), "\n" + piece + "\n");
  const CliRun own = Cli("generate --novel --avoid-words words --avoid avoid " + common);
  ASSERT_EQ(own.Status, 0) << own.Err;
  for (const std::string& name : Lines(own.Out)) {
    EXPECT_FALSE(known(name)) << name;
    EXPECT_NE(name, someName);
    EXPECT_EQ(Lower(name).find(piece), std::string::npos) << name;
  }
  EXPECT_NE(Cli("generate --avoid missing " + common).Status, 0);
}

// find's defaults: word starts, --novel --clean, domain labels, no repeats.
TEST_F(CliTest, BuiltInNamesWithFindDefaultsAreNoWordOfTheWordList) {
  std::unordered_set<std::string> words;
  std::ifstream list(VELMORO_WORD_LIST);
  for (std::string word; std::getline(list, word);) words.insert(Lower(word));
  ASSERT_GT(words.size(), 50000U);
  const CliRun run =
      Cli("generate --count 2000 --clock 11 --length 8 --starts word --novel --clean --domain "
          "--unique");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> names = Lines(run.Out);
  ASSERT_EQ(names.size(), 2000U);
  for (const std::string& name : names) EXPECT_EQ(words.count(name), 0U) << name;
}

TEST_F(CliTest, BestPrintsTheHighestScoresOfTwentyCandidatesEach) {
  const CliRun best = Cli("generate --best 5 --scores --clock 9 --length 8 --starts word");
  ASSERT_EQ(best.Status, 0) << best.Err;
  // The same 100 distinct candidates in the order drawn, sorted by hand.
  const CliRun all =
      Cli("generate --count 100 --unique --scores --clock 9 --length 8 --starts word");
  ASSERT_EQ(all.Status, 0) << all.Err;
  std::vector<std::string> candidates = Lines(all.Out);
  ASSERT_EQ(candidates.size(), 100U);
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    return std::stod(Fields(a)[1]) > std::stod(Fields(b)[1]);
  });
  candidates.resize(5);
  EXPECT_EQ(Lines(best.Out), candidates);

  // Without --scores the same names; --best and --count do not go together.
  std::vector<std::string> bare;
  for (const std::string& line : candidates) bare.push_back(Fields(line)[0]);
  EXPECT_EQ(Lines(Cli("generate --best 5 --clock 9 --length 8 --starts word").Out), bare);
  EXPECT_NE(Cli("generate --best 5 --count 5").Status, 0);
}

TEST_F(CliTest, ScorePrintsScoreAndPercentileForNamesAndStandardInput) {
  const CliRun best = Cli("generate --best 3 --scores --clock 4 --length 7 --starts word");
  ASSERT_EQ(best.Status, 0) << best.Err;
  const std::vector<std::string> lines = Lines(best.Out);
  ASSERT_EQ(lines.size(), 3U);
  const std::string name = Fields(lines[0])[0];

  const CliRun scored = Cli("score -- " + name + " " + Lower(name) + " x-y");
  ASSERT_EQ(scored.Status, 0) << scored.Err;
  const std::vector<std::string> out = Lines(scored.Out);
  ASSERT_EQ(out.size(), 3U);
  const std::vector<std::string> first = Fields(out[0]);
  ASSERT_EQ(first.size(), 3U);
  EXPECT_EQ(first[0], name);
  EXPECT_EQ(first[1], Fields(lines[0])[1]) << "the same score as generate --scores";
  EXPECT_GT(std::stod(first[2]), 50.0) << "the best of sixty is above the middle";
  EXPECT_LE(std::stod(first[2]), 100.0);
  EXPECT_EQ(Fields(out[1])[0], Lower(name));
  EXPECT_EQ(Fields(out[1])[1], first[1]) << "matched without case, printed as given";
  EXPECT_EQ(out[2], "x-y\tnone\t-");

  // Dictionaries before --, names on standard input without it.
  WriteBytes(dir.File("t.txt"), kCorpus);
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  WriteBytes(dir.File("names"), "banana\nzzz\n");
  const CliRun fromInput = Shell("\"$CLI\" score --starts weighted t.VMDic <names");
  EXPECT_EQ(fromInput.Status, 0) << fromInput.Err;
  const std::vector<std::string> inputLines = Lines(fromInput.Out);
  ASSERT_EQ(inputLines.size(), 2U);
  EXPECT_EQ(Fields(inputLines[0]).size(), 3U);
  EXPECT_EQ(Fields(inputLines[0])[0], "banana");
  EXPECT_NE(Fields(inputLines[0])[1], "none");
  EXPECT_EQ(inputLines[1], "zzz\tnone\t-");
  EXPECT_EQ(Lines(Cli("score --starts weighted t.VMDic -- banana zzz").Out), inputLines);
}

}  // namespace
}  // namespace velmoro
