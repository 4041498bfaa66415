// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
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

// Both ends of a new pipe: the one to read, the one to write.
std::pair<platform::File, platform::File> MakePipe() {
#ifdef _WIN32
  // CreatePipe fills the read handle first and the write handle second, matching the pair's order.
  // On failure both Files come back value-initialized, and the pipe test checks IsOpen on each end
  // before using them.
  HANDLE ends[2];
  if (!::CreatePipe(&ends[0], &ends[1], nullptr, 0)) return {};
  return {platform::File(reinterpret_cast<std::intptr_t>(ends[0])),
          platform::File(reinterpret_cast<std::intptr_t>(ends[1]))};
#else
  // pipe() puts the read descriptor in ends[0] and the write descriptor in ends[1], the same order
  // as the returned pair.
  int ends[2];
  if (::pipe(ends) != 0) return {};
  return {platform::File(ends[0]), platform::File(ends[1])};
#endif
}

// Records every progress callback in call order, so tests can compare the exact sequence of
// maximums and positions that learning reports.
struct Recorded {
  std::vector<std::int64_t> Maximums;
  std::vector<std::int64_t> Positions;

  // The first callback appends to Maximums and the second to Positions. Both lambdas capture this,
  // so the Recorded must outlive any learning call that holds them.
  LearnProgress Callbacks() {
    return {[this](std::int64_t m) { Maximums.push_back(m); },
            [this](std::int64_t p) { Positions.push_back(p); }};
  }
};

// Lists the trigrams in table order, which the tests expect to be first-seen order in the text:
// "abcd" gives ABC, then BCD.
std::vector<Trigram> Entries(const TDictionary& d) {
  std::vector<Trigram> entries;
  for (std::int32_t i = 0; i < d.Count(); ++i)
    entries.push_back({d.First(i), d.Second(i), d.Third(i)});
  return entries;
}

// Each test gets a fresh temporary folder, its own heap-held dictionary and an empty progress
// recorder.
class LearningTest : public ::testing::Test {
 protected:
  // Overwrites the one file "text" in the folder and learns it into d with progress recorded.
  // Repeated calls add to the same dictionary and recorder unless d is cleared first.
  LearnOutcome Learn(const std::string& bytes, bool englishOnly = false) {
    WriteBytes(dir.File("text"), bytes);
    return LearnTextFile(dir.File("text"), d, englishOnly, progress.Callbacks());
  }

  TempDir dir;
  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  // d must be declared after owned: members initialize in declaration order, and d binds to
  // *owned.
  TDictionary& d = *owned;
  Recorded progress;
};

// Three bytes make exactly one window, stored in upper case. The one maximum is size minus 3, here
// 0, and no position is reported.
TEST_F(LearningTest, ThreeBytesGiveOneWindowAndMaximumZero) {
  EXPECT_EQ(Learn("abc"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 'C'}}));
  EXPECT_EQ(progress.Maximums, (std::vector<std::int64_t>{0}));
  EXPECT_TRUE(progress.Positions.empty());
}

// "abcd" has windows at 0 and 1. The maximum is 4 - 3 = 1, and the only position is 0, one short
// of it.
TEST_F(LearningTest, FourBytesGiveTwoWindowsInOrderAndOnePosition) {
  EXPECT_EQ(Learn("abcd"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 'C'}, {'B', 'C', 'D'}}));
  EXPECT_EQ(progress.Maximums, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(progress.Positions, (std::vector<std::int64_t>{0}));
}

// Under three bytes there is no window, so learning still succeeds, adds nothing and reports no
// maximum. Each pass overwrites the same file.
TEST_F(LearningTest, ShortFilesAreLearnedAsNothing) {
  for (const std::string bytes : {"", "a", "ab"}) {
    EXPECT_EQ(Learn(bytes), LearnOutcome::Learned) << bytes.size();
    EXPECT_EQ(d.Count(), 0);
  }
  EXPECT_TRUE(progress.Maximums.empty());
}

// The CR turns "ab" into one entry with the end value 0 as its third byte. No window spans the
// line end, and the two bytes after it are too few for one.
TEST_F(LearningTest, LineEndsReachTheFilter) {
  EXPECT_EQ(Learn("ab\r\ncd"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'A', 'B', 0}}));
}

// In English-only mode the two bytes from 0x80 up give no entry at all, not even an ending one
// after F. In normal mode they count as letters and add two windows. Clear keeps the two runs
// apart.
TEST_F(LearningTest, Utf8BytesCountOnlyInNormalMode) {
  EXPECT_EQ(Learn("caf\xC3\xA9", true), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'C', 'A', 'F'}}));
  d.Clear();
  EXPECT_EQ(Learn("caf\xC3\xA9", false), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d),
            (std::vector<Trigram>{{'C', 'A', 'F'}, {'A', 'F', 0xC3}, {'F', 0xC3, 0xA9}}));
}

// Digits, dots and spaces give no window in English-only mode, yet learning still reports success.
TEST_F(LearningTest, EnglishOnlyDigitsAndStopsAddNothingYetComplete) {
  EXPECT_EQ(Learn("12. 34. 5 6.", true), LearnOutcome::Learned);
  EXPECT_EQ(d.Count(), 0);
}

// The second pass adds no new entry and doubles each weight, so weights add up occurrences across
// learns.
TEST_F(LearningTest, LearningTwiceDoublesEveryWeight) {
  ASSERT_EQ(Learn("the cat sat on the mat"), LearnOutcome::Learned);
  const auto once = Entries(d);
  std::vector<std::int32_t> weights;
  for (std::int32_t i = 0; i < d.Count(); ++i) weights.push_back(d.Weight(i));
  ASSERT_EQ(Learn("the cat sat on the mat"), LearnOutcome::Learned);
  EXPECT_EQ(Entries(d), once);
  for (std::int32_t i = 0; i < d.Count(); ++i) EXPECT_EQ(d.Weight(i), 2 * weights[i]);
}

// For 3 MiB plus 17 bytes of 'a' there is a single maximum, size - 3. At most five ascending
// positions are reported, the last being size - 4. The one entry, AAA, gets one weight per window:
// size - 2 windows in all.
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
  // Pairs each entry with its start count, so the word-start cases compare both in one equality.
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
  // An entry is kept only when its first two bytes can begin a trigram. So in "a.bcd" the a, cut
  // off by the dot, gives nothing, and BCD counts as a start because punctuation precedes it. "abc
  // abc" counts ABC twice: as the text's first window and after the space.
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
  // Each case runs on a cleared table, and its name tags any failure.
  for (const Case& c : cases) {
    d.Clear();
    ASSERT_EQ(Learn(c.Text, c.EnglishOnly), LearnOutcome::Learned) << c.Name;
    EXPECT_EQ(Starts(d), c.Expected) << c.Name;
  }
}

// A start count from the earlier "abc" must not survive Clear: ABC now sits inside "xabc", so its
// start count is 0.
TEST_F(LearningTest, ClearForgetsWordStarts) {
  ASSERT_EQ(Learn("abc"), LearnOutcome::Learned);
  d.Clear();
  ASSERT_EQ(Learn("xabc"), LearnOutcome::Learned);
  EXPECT_EQ(Starts(d), (StartList{{{'X', 'A', 'B'}, 1}, {{'A', 'B', 'C'}, 0}}));
}

// A pipe has no size: it is read to its end, with the positions counting the bytes read, and
// learns exactly what the same bytes in a regular file teach.
TEST_F(LearningTest, PipesAreReadToTheirEnd) {
  // The text is far larger than a pipe buffer holds, so the writer and the reader must run at the
  // same time.
  const std::string text = "the cat sat on the mat " + std::string(3 << 20, 'x') + " end";
  auto [readEnd, writeEnd] = MakePipe();
  ASSERT_TRUE(readEnd.IsOpen() && writeEnd.IsOpen());
  // The writer runs on its own thread. Closing its end is what gives the reader end of file;
  // without the close, LearnOpenFile would keep waiting.
  std::thread writer([&, &writeEnd = writeEnd] {
    writeEnd.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    writeEnd.Close();
  });
  Recorded piped;
  // LearnOpenFile reads an already open File. A pipe has no known size, so no maximum is reported,
  // only positions.
  const LearnOutcome outcome = LearnOpenFile(readEnd, d, false, piped.Callbacks());
  // Joining before any ASSERT matters: an early return would leave the thread joinable, and
  // destroying it would then call std::terminate.
  writer.join();
  ASSERT_EQ(outcome, LearnOutcome::Learned);

  // The same bytes learned from a regular file must give identical entries, start counts and
  // weights.
  auto fromFile = std::make_unique<TDictionary>();
  WriteBytes(dir.File("same"), text);
  ASSERT_EQ(LearnTextFile(dir.File("same"), *fromFile, false), LearnOutcome::Learned);
  EXPECT_EQ(Starts(d), Starts(*fromFile));
  for (std::int32_t i = 0; i < d.Count(); ++i) EXPECT_EQ(d.Weight(i), fromFile->Weight(i)) << i;

  // Here positions count bytes read, so the last one equals the full text length rather than size
  // - 4.
  EXPECT_TRUE(piped.Maximums.empty());
  ASSERT_FALSE(piped.Positions.empty());
  EXPECT_TRUE(std::is_sorted(piped.Positions.begin(), piped.Positions.end()));
  EXPECT_EQ(piped.Positions.back(), static_cast<std::int64_t>(text.size()));
}

// Opening a FIFO must not wait for a writer; without one it holds nothing.
TEST_F(LearningTest, FifoWithoutWriterOpensAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs";
#else
  // The FIFO has no writer, and by default opening it for reading would block until one appears.
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Learning runs on another thread, so a hang shows as a ten-second timeout instead of stalling
  // the suite. With no writer the FIFO reads as empty and teaches nothing.
  auto learned = std::async(std::launch::async, [&] { return LearnTextFile(fifo, d, false); });
  ASSERT_EQ(learned.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "learning a FIFO hangs";
  EXPECT_EQ(learned.get(), LearnOutcome::Learned);
  EXPECT_EQ(d.Count(), 0);
#endif
}

// Both a missing file and a path through a missing folder report FileNotFound, not CannotOpen.
TEST_F(LearningTest, MissingPathIsNotFound) {
  EXPECT_EQ(LearnTextFile(dir.File("absent"), d, false), LearnOutcome::FileNotFound);
  EXPECT_EQ(LearnTextFile(dir.File("absent/deeper"), d, false), LearnOutcome::FileNotFound);
}

// The folder exists but cannot be read as a file, so the result is CannotOpen.
TEST_F(LearningTest, FolderCannotBeOpened) {
  EXPECT_EQ(LearnTextFile(Utf8FromPath(dir.Path()), d, false), LearnOutcome::CannotOpen);
}

// On Windows a file that another program holds without sharing it.
TEST_F(LearningTest, UnreadableFileCannotBeOpened) {
  WriteBytes(dir.File("secret"), "abcdef");
#ifdef _WIN32
  // Share mode 0 holds the file exclusively while this handle is open, so the learner's own open
  // fails.
  const HANDLE held = ::CreateFileW(PathFromUtf8(dir.File("secret")).c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LearnTextFile(dir.File("secret"), d, false), LearnOutcome::CannotOpen);
  ::CloseHandle(held);
#else
  // Mode 0 denies reading to everyone except root, which bypasses file permissions, so the test is
  // skipped there.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ::chmod(dir.File("secret").c_str(), 0);
  EXPECT_EQ(LearnTextFile(dir.File("secret"), d, false), LearnOutcome::CannotOpen);
#endif
}

// Positions beyond 2^31 need 64-bit sizes; the file is sparse on Linux (under Wine too), so it
// costs no disk.
TEST_F(LearningTest, FilesOf2GiBAndMoreAreLearnedWhole) {
  // The layout is ten zero bytes, then "xyz", then zeros up to size - 3, then "end" in the last
  // three bytes: 2^31 + 5 bytes in all.
  const std::string path = dir.File("large");
  const std::int64_t size = (std::int64_t{1} << 31) + 5;
  WriteBytes(path, std::string(10, '\0') + "xyz");
  // resize_file pads with zeros, and the append that follows places "end" at the very end.
  std::filesystem::resize_file(PathFromUtf8(path), static_cast<std::uintmax_t>(size - 3));
  std::ofstream(PathFromUtf8(path), std::ios::binary | std::ios::app) << "end";
  ASSERT_EQ(std::filesystem::file_size(PathFromUtf8(path)), static_cast<std::uintmax_t>(size));
  Recorded large;
  ASSERT_EQ(LearnTextFile(path, d, false, large.Callbacks()), LearnOutcome::Learned);
  // The zero bytes add no entries, so only the entries from the two words remain.
  EXPECT_EQ(Entries(d), (std::vector<Trigram>{{'X', 'Y', 'Z'}, {'Y', 'Z', 0}, {'E', 'N', 'D'}}));
  // Both the maximum, size - 3, and the last position, size - 4, exceed 32-bit range.
  EXPECT_EQ(large.Maximums, (std::vector<std::int64_t>{size - 3}));
  EXPECT_EQ(large.Positions.back(), size - 4);
}

}  // namespace
}  // namespace velmoro
