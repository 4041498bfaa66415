/*
 * Checks LearnTextFile against files written into a temporary folder: which trigrams it adds to a
 * TDictionary, with what weights and in what order, and how it reports progress through two
 * callbacks. The fixture's Learn writes the bytes to one file, learns it into the shared
 * dictionary and records every callback in Recorded, so tests compare whole lists. The
 * expectations show letters uppercased, line ends stored as 0, a maximum of size minus 3 reported
 * once, and positions rising to size minus 4.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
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

  // Both lambdas capture this, so the Recorded must outlive every learning call that uses these
  // callbacks; as a fixture member it does.
  LearnProgress Callbacks() {
    return {[this](std::int64_t m) { Maximums.push_back(m); },
            [this](std::int64_t p) { Positions.push_back(p); }};
  }
};

// Reads entries in index order, so comparisons also check the order the dictionary holds them in.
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
  // Of the windows over CR LF only (a, b, CR) survives, with the line end as 0; windows that start
  // on a line end add nothing.
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 0}}));
}

TEST_F(LearningTest, Utf8BytesCountOnlyInNormalMode) {
  // In English-only mode the windows containing the two bytes of é add nothing. In normal mode
  // they are kept as raw bytes, not uppercased.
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
  // Worked numbers: 3 MiB plus 17 is 3145745 bytes. That gives a maximum of 3145742, a last
  // position of 3145741 and one entry (A, A, A) whose weight 3145743 counts every window.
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

TEST_F(LearningTest, MissingPathIsNotFound) {
  EXPECT_EQ(LearnTextFile(dir.File("absent"), d, false), LearnOutcome::FileNotFound);
  EXPECT_EQ(LearnTextFile(dir.File("absent/deeper"), d, false), LearnOutcome::FileNotFound);
}

TEST_F(LearningTest, FolderCannotBeOpened) {
  EXPECT_EQ(LearnTextFile(dir.Path().string(), d, false), LearnOutcome::CannotOpen);
}

TEST_F(LearningTest, UnreadableFileCannotBeOpened) {
  // Root ignores the mode bits, so the CannotOpen expectation cannot hold there.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteBytes(dir.File("secret"), "abcdef");
  ::chmod(dir.File("secret").c_str(), 0);
  EXPECT_EQ(LearnTextFile(dir.File("secret"), d, false), LearnOutcome::CannotOpen);
}

// Positions beyond 2^31 need 64-bit sizes; the file is sparse, so it costs no disk.
TEST_F(LearningTest, FilesOf2GiBAndMoreAreLearnedWhole) {
  const std::string path = dir.File("large");
  // 2^31 + 5 is 2147483653 bytes. The zero gaps add no windows that start with 0, leaving only the
  // windows around the two written words.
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
