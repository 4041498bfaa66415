// SPDX-License-Identifier: MIT
// velmoro-cli generate with start modes and filters, and dump --starts.
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "CliFixture.h"

namespace velmoro {
namespace {

using testing::WriteBytes;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

const char* const kText =
    "banana bandana cabana ananas panama canal banal anagram manana nirvana savanna "
    "caravan bazaar alabama abracadabra";

TEST_F(CliTest, DumpStartsPrintsTheWordStartRecords) {
  WriteBytes(dir.File("t.txt"), "abc abd abc x1y");
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  EXPECT_EQ(Cli("dump t.VMDic").Out, "65 66 67 2\n66 67 0 2\n65 66 68 1\n66 68 0 1\n88 49 89 1\n");
  const CliRun starts = Cli("dump --starts t.VMDic");
  EXPECT_EQ(starts.Status, 0) << starts.Err;
  EXPECT_EQ(starts.Out, "65 66 67 2\n65 66 68 1\n88 49 89 1\n");
}

// Every printed word passes every filter, words come from the same sequence as without filters,
// and --domain prints lower case.
TEST_F(CliTest, FiltersTakeWholeWordsFromTheSameSequence) {
  WriteBytes(dir.File("t.txt"), kText);
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  const std::string common = "--clock 7 --length 9 --starts word t.VMDic ";
  const CliRun filtered =
      Cli("generate " + common + "--count 20 --min-length 5 --prefix A --contains n --unique");
  ASSERT_EQ(filtered.Status, 0) << filtered.Err;
  const std::vector<std::string> words = Lines(filtered.Out);
  ASSERT_EQ(words.size(), 20U);
  std::set<std::string> seen;
  for (const std::string& word : words) {
    EXPECT_GE(word.size(), 5U) << word;
    EXPECT_EQ(word[0], 'A') << word;
    EXPECT_NE(word.find('N'), std::string::npos) << word;
    EXPECT_TRUE(seen.insert(word).second) << word << " twice";
  }

  // The same candidates unfiltered, filtered by hand, give the same words.
  const std::vector<std::string> all = Lines(Cli("generate " + common + "--count 20000").Out);
  std::vector<std::string> byHand;
  std::set<std::string> taken;
  for (const std::string& word : all) {
    if (byHand.size() < 20 && word.size() >= 5 && word[0] == 'A' &&
        word.find('N') != std::string::npos && taken.insert(word).second) {
      byHand.push_back(word);
    }
  }
  EXPECT_EQ(words, byHand);

  const CliRun domains = Cli("generate " + common + "--count 30 --domain --whole --suffix A");
  ASSERT_EQ(domains.Status, 0) << domains.Err;
  for (const std::string& word : Lines(domains.Out)) {
    EXPECT_EQ(word.back(), 'a') << word;
    EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos)
        << word;
  }
}

TEST_F(CliTest, FilterNothingPassesStopsAtTheBound) {
  WriteBytes(dir.File("t.txt"), kText);
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  const CliRun none = Cli("generate --clock 3 --count 4 --prefix QQ t.VMDic");
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Out, "");
  EXPECT_EQ(none.Err, "Only 0 of 4 words matched.\n");

  // There are fewer distinct words of three characters than asked for.
  const CliRun few = Cli("generate --clock 3 --count 500 --length 3 --unique t.VMDic");
  EXPECT_EQ(few.Status, 1);
  const std::size_t found = Lines(few.Out).size();
  EXPECT_GT(found, 0U);
  EXPECT_LT(found, 500U);
  EXPECT_EQ(few.Err, "Only " + std::to_string(found) + " of 500 words matched.\n");
}

TEST_F(CliTest, WordStartsFallBackToWeightsAndSaySo) {
  // A file written before word starts were kept.
  const std::string banner = "\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r";
  const auto int32 = [](int v) { return std::string{static_cast<char>(v), 0, 0, 0}; };
  WriteBytes(dir.File("old.VMDic"), int32(40) + banner + int32(2) + "ABC" + int32(1) + "XYZ" +
                                        int32(3) + int32(40) + banner);
  const CliRun word = Cli("generate --clock 5 --count 50 --starts word old.VMDic");
  const CliRun weighted = Cli("generate --clock 5 --count 50 --starts weighted old.VMDic");
  EXPECT_EQ(word.Status, 0);
  EXPECT_EQ(word.Out, weighted.Out);
  EXPECT_NE(word.Err.find("no word-start statistics"), std::string::npos) << word.Err;
  EXPECT_EQ(weighted.Err, "");
}

TEST_F(CliTest, DamagedWordStartsAreReportedAndTheEntriesLoad) {
  WriteBytes(dir.File("t.txt"), "abc");
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  std::string bytes = testing::ReadBytes(dir.File("t.VMDic"));
  // Cut the last start record, and with it the learned words that follow the start section.
  bytes.resize(bytes.rfind("VMWH") - 2);
  WriteBytes(dir.File("cut.VMDic"), bytes);
  const CliRun dump = Cli("dump cut.VMDic");
  EXPECT_EQ(dump.Status, 0);
  EXPECT_EQ(dump.Out, "65 66 67 1\n");
  EXPECT_NE(dump.Err.find("cut.VMDic: the word-start statistics are damaged"), std::string::npos)
      << dump.Err;
}

// Names from the built-in dictionary start like words: most begin with three letters that begin
// a word of the list it was learned from.
TEST_F(CliTest, WordStartsMakeNamesThatStartLikeWords) {
  std::unordered_set<std::string> starts;
  std::ifstream list(VELMORO_WORD_LIST);
  for (std::string word; std::getline(list, word);) {
    if (word.size() >= 3) starts.insert(Upper(word.substr(0, 3)));
  }
  ASSERT_GT(starts.size(), 1000U);
  const auto plausible = [&](const std::string& mode) {
    const CliRun run = Cli("generate --clock 1700000000 --count 2000 --length 8 --starts " + mode);
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> names = Lines(run.Out);
    EXPECT_EQ(names.size(), 2000U);
    std::size_t good = 0;
    for (const std::string& name : names) good += starts.count(name.substr(0, 3));
    return static_cast<double>(good) / names.size();
  };
  EXPECT_GE(plausible("word"), 0.90);
}

}  // namespace
}  // namespace velmoro
