// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "Learning.h"
#include "TempDir.h"

namespace velmoro {
namespace {

using testing::TempDir;
using testing::WriteBytes;

struct Recorded {
  std::vector<std::int64_t> Maximums;
  std::vector<std::int64_t> Positions;

  LearnProgress Callbacks() {
    return {[this](std::int64_t m) { Maximums.push_back(m); },
            [this](std::int64_t p) { Positions.push_back(p); }};
  }
};

std::vector<Trigram> Entries(const TDictionary& d) {
  std::vector<Trigram> entries;
  for (std::int32_t i = 0; i < d.Count(); ++i)
    entries.push_back({d.First(i), d.Second(i), d.Third(i)});
  return entries;
}

class LearningTest : public ::testing::Test {
 protected:
  LearnOutcome Learn(const std::string& bytes, bool englishOnly = false) {
    WriteBytes(dir.File("text"), bytes);
    return LearnTextFile(dir.File("text"), d, englishOnly, progress.Callbacks());
  }

  TempDir dir;
  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  TDictionary& d = *owned;
  Recorded progress;
};

TEST_F(LearningTest, ThreeBytesGiveOneWindowAndMaximumZero) {
  EXPECT_EQ(Learn("abc"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 'C'}}));
  EXPECT_EQ(progress.Maximums, (std::vector<std::int64_t>{0}));
  EXPECT_TRUE(progress.Positions.empty());
}

TEST_F(LearningTest, FourBytesGiveTwoWindowsInOrderAndOnePosition) {
  EXPECT_EQ(Learn("abcd"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 'C'}, {'B', 'C', 'D'}}));
  EXPECT_EQ(progress.Maximums, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(progress.Positions, (std::vector<std::int64_t>{0}));
}

TEST_F(LearningTest, ShortFilesAreLearnedAsNothing) {
  for (const std::string bytes : {"", "a", "ab"}) {
    EXPECT_EQ(Learn(bytes), LearnOutcome::Learned) << bytes.size();
    EXPECT_EQ(d.Count(), 0);
  }
  EXPECT_TRUE(progress.Maximums.empty());
}

TEST_F(LearningTest, LineEndsReachTheFilter) {
  EXPECT_EQ(Learn("ab\r\ncd"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 0}}));
}

TEST_F(LearningTest, Utf8BytesCountOnlyInNormalMode) {
  EXPECT_EQ(Learn("caf\xC3\xA9", true), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'C', 'A', 'F'}}));
  d.Clear();
  EXPECT_EQ(Learn("caf\xC3\xA9", false), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d),
            (std::vector<Trigram>{{'C', 'A', 'F'}, {'A', 'F', 0xC3}, {'F', 0xC3, 0xA9}}));
}

TEST_F(LearningTest, EnglishOnlyDigitsAndStopsAddNothingYetComplete) {
  EXPECT_EQ(Learn("12. 34. 5 6.", true), LearnOutcome::Learned);
  EXPECT_EQ(d.Count(), 0);
}

TEST_F(LearningTest, LearningTwiceDoublesEveryWeight) {
  ASSERT_EQ(Learn("the cat sat on the mat"), LearnOutcome::Learned);
  const auto once = Entries(d);
  std::vector<std::int32_t> weights;
  for (std::int32_t i = 0; i < d.Count(); ++i) weights.push_back(d.Weight(i));
  ASSERT_EQ(Learn("the cat sat on the mat"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), once);
  for (std::int32_t i = 0; i < d.Count(); ++i) EXPECT_EQ(d.Weight(i), 2 * weights[i]);
}

TEST_F(LearningTest, ProgressIsReportedPerBlockAndEndsOneShortOfFull) {
  const std::string text(3 * (1 << 20) + 17, 'a');
  ASSERT_EQ(Learn(text), LearnOutcome::Learned);
  const auto size = static_cast<std::int64_t>(text.size());
  EXPECT_EQ(progress.Maximums, (std::vector<std::int64_t>{size - 3}));
  ASSERT_FALSE(progress.Positions.empty());
  EXPECT_LE(progress.Positions.size(), 5U);
  EXPECT_EQ(progress.Positions.back(), size - 4);
  EXPECT_TRUE(std::is_sorted(progress.Positions.begin(), progress.Positions.end()));
  EXPECT_EQ(d.Weight(0), size - 2);
}

using StartList = std::vector<std::pair<Trigram, std::int32_t>>;

// Every entry with its start count, in table order.
StartList Starts(const TDictionary& d) {
  StartList starts;
  for (std::int32_t i = 0; i < d.Count(); ++i) {
    starts.push_back({{d.First(i), d.Second(i), d.Third(i)}, d.StartCount(i)});
  }
  return starts;
}

// A window starts a word when it is the text's first or the byte before it cannot begin a
// trigram: in normal mode anything but a digit, a letter or a byte from 0x80 up; in English-only
// mode anything outside A to z.
TEST_F(LearningTest, WordStartsAreCountedWhereWordsBegin) {
  const struct Case {
    const char* Name;
    std::string Text;
    bool EnglishOnly;
    StartList Expected;
  } cases[] = {
      {"the first window", "abcd", false, {{{'A', 'B', 'C'}, 1}, {{'B', 'C', 'D'}, 0}}},
      {"after a space, twice", "abc abc", false, {{{'A', 'B', 'C'}, 2}, {{'B', 'C', 0}, 0}}},
      {"an ending entry can start", "xy abc", false, {{{'X', 'Y', 0}, 1}, {{'A', 'B', 'C'}, 1}}},
      {"after a byte over 0x7F: inside a word",
       "\xE9"
       "abc",
       false,
       {{{0xE9, 'A', 'B'}, 1}, {{'A', 'B', 'C'}, 0}}},
      {"after a digit: inside a word", "1abc", false, {{{'1', 'A', 'B'}, 1}, {{'A', 'B', 'C'}, 0}}},
      {"after punctuation", "a.bcd", false, {{{'B', 'C', 'D'}, 1}}},
      {"English: after a byte over 0x7F",
       "\xE9"
       "abc",
       true,
       {{{'A', 'B', 'C'}, 1}}},
      {"English: after a digit", "1abc", true, {{{'A', 'B', 'C'}, 1}}},
      {"English: the signs between Z and a are inside words",
       "a_bcd",
       true,
       {{{'A', '_', 'B'}, 1}, {{'_', 'B', 'C'}, 0}, {{'B', 'C', 'D'}, 0}}},
  };
  for (const Case& c : cases) {
    d.Clear();
    ASSERT_EQ(Learn(c.Text, c.EnglishOnly), LearnOutcome::Learned) << c.Name;
    EXPECT_EQ(Starts(d), c.Expected) << c.Name;
  }
}

TEST_F(LearningTest, ClearForgetsWordStarts) {
  ASSERT_EQ(Learn("abc"), LearnOutcome::Learned);
  d.Clear();
  ASSERT_EQ(Learn("xabc"), LearnOutcome::Learned);
  EXPECT_EQ(Starts(d), (StartList{{{'X', 'A', 'B'}, 1}, {{'A', 'B', 'C'}, 0}}));
}

// A pipe has no size: it is read to its end, with the positions counting the bytes read, and
// learns exactly what the same bytes in a regular file teach.
TEST_F(LearningTest, PipesAreReadToTheirEnd) {
  const std::string text = "the cat sat on the mat " + std::string(3 << 20, 'x') + " end";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(ends[1], text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  });
  Recorded piped;
  const LearnOutcome outcome = LearnOpenFile(ends[0], d, false, piped.Callbacks());
  writer.join();
  ::close(ends[0]);
  ASSERT_EQ(outcome, LearnOutcome::Learned);

  auto fromFile = std::make_unique<TDictionary>();
  WriteBytes(dir.File("same"), text);
  ASSERT_EQ(LearnTextFile(dir.File("same"), *fromFile, false), LearnOutcome::Learned);
  EXPECT_EQ(Starts(d), Starts(*fromFile));
  for (std::int32_t i = 0; i < d.Count(); ++i) EXPECT_EQ(d.Weight(i), fromFile->Weight(i)) << i;

  EXPECT_TRUE(piped.Maximums.empty());
  ASSERT_FALSE(piped.Positions.empty());
  EXPECT_TRUE(std::is_sorted(piped.Positions.begin(), piped.Positions.end()));
  EXPECT_EQ(piped.Positions.back(), static_cast<std::int64_t>(text.size()));
}

// Opening a FIFO must not wait for a writer; without one it holds nothing.
TEST_F(LearningTest, FifoWithoutWriterOpensAtOnce) {
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto learned = std::async(std::launch::async, [&] { return LearnTextFile(fifo, d, false); });
  ASSERT_EQ(learned.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "learning a FIFO hangs";
  EXPECT_EQ(learned.get(), LearnOutcome::Learned);
  EXPECT_EQ(d.Count(), 0);
}

TEST_F(LearningTest, MissingPathIsNotFound) {
  EXPECT_EQ(LearnTextFile(dir.File("absent"), d, false), LearnOutcome::FileNotFound);
  EXPECT_EQ(LearnTextFile(dir.File("absent/deeper"), d, false), LearnOutcome::FileNotFound);
}

TEST_F(LearningTest, FolderCannotBeOpened) {
  EXPECT_EQ(LearnTextFile(dir.Path().string(), d, false), LearnOutcome::CannotOpen);
}

TEST_F(LearningTest, UnreadableFileCannotBeOpened) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteBytes(dir.File("secret"), "abcdef");
  ::chmod(dir.File("secret").c_str(), 0);
  EXPECT_EQ(LearnTextFile(dir.File("secret"), d, false), LearnOutcome::CannotOpen);
}

// Positions beyond 2^31 need 64-bit sizes; the file is sparse, so it costs no disk.
TEST_F(LearningTest, FilesOf2GiBAndMoreAreLearnedWhole) {
  const std::string path = dir.File("large");
  const std::int64_t size = (std::int64_t{1} << 31) + 5;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "xyz", 3, 10), 3);
    ASSERT_EQ(::pwrite(fd, "end", 3, size - 3), 3);
    ::close(fd);
  }
  Recorded large;
  ASSERT_EQ(LearnTextFile(path, d, false, large.Callbacks()), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'X', 'Y', 'Z'}, {'Y', 'Z', 0}, {'E', 'N', 'D'}}));
  EXPECT_EQ(large.Maximums, (std::vector<std::int64_t>{size - 3}));
  EXPECT_EQ(large.Positions.back(), size - 4);
}

}  // namespace
}  // namespace velmoro
