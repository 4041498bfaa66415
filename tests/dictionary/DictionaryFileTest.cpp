// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>

#include "DictionaryFile.h"
#include "TempDir.h"

namespace velmoro {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Writes the value low byte first, through uint32_t so negative values wrap: -2 gives FE FF FF FF.
std::string Int32Bytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
          static_cast<char>(bits >> 24)};
}

// One record is seven bytes: three characters, then the weight.
std::string Record(char a, char b, char c, std::int32_t weight) {
  return std::string{a, b, c} + Int32Bytes(weight);
}

// A file as another program might write it: any banner, optional closing banner.
std::string DictionaryBytes(const std::string& banner, const std::string& records,
                            std::int32_t count, bool closing = true) {
  // The layout is banner length, banner, record count, records and, when closing is set, the
  // length and banner once more.
  std::string bytes =
      Int32Bytes(static_cast<std::int32_t>(banner.size())) + banner + Int32Bytes(count) + records;
  if (closing) bytes += Int32Bytes(static_cast<std::int32_t>(banner.size())) + banner;
  return bytes;
}

// The defaulted == lets whole vectors of entries be compared in one expectation.
struct Entry {
  Trigram Characters;
  std::int32_t Weight;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Entries come in index order, so comparing two vectors also checks the order of the table.
std::vector<Entry> Entries(const TDictionary& d) {
  std::vector<Entry> entries;
  for (std::int32_t i = 0; i < d.Count(); ++i) {
    entries.push_back({{d.First(i), d.Second(i), d.Third(i)}, d.Weight(i)});
  }
  return entries;
}

// Fresh hands out dictionaries held by unique_ptr, so each reference stays valid while owned grows
// and lasts for the whole test.
class DictionaryFileTest : public ::testing::Test {
 protected:
  TDictionary& Fresh() {
    owned.push_back(std::make_unique<TDictionary>());
    return *owned.back();
  }

  TempDir dir;
  std::vector<std::unique_ptr<TDictionary>> owned;
};

// A dictionary with no word starts writes no start section, so the file is 4 + 40 + 4 + 7 + 4 + 40
// = 99 bytes.
TEST_F(DictionaryFileTest, OneEntryIsWrittenAs99ExactBytes) {
  TDictionary& d = Fresh();
  d.MergeTrigram('A', 'B', 0, -2, false);
  ASSERT_EQ(WriteDictionaryFile(dir.File("one.VMDic"), d), WriteOutcome::Written);

  const std::string banner(DictionaryBanner);
  ASSERT_EQ(banner.size(), 40U);
  EXPECT_EQ(banner.substr(0, 2), "\n\r");
  EXPECT_EQ(banner.substr(38), "\n\r");
  EXPECT_EQ(ReadBytes(dir.File("one.VMDic")),
            DictionaryBytes(banner, Record('A', 'B', '\0', -2), 1));
}

TEST_F(DictionaryFileTest, FullTableRoundTripsInOrder) {
  TDictionary& d = Fresh();
  // Each i maps to its own trigram. The first byte cycles through 0x80 + i % 128 and the second
  // through 0x80 + (i / 128) % 128. The third byte is 0 for the first 16384 entries and nonzero
  // after that. Weights i - 50000 cover both signs.
  for (int i = 0; d.Count() < TDictionary::MaxEntries; ++i) {
    d.MergeTrigram(static_cast<std::uint8_t>(0x80 + i % 128),
                   static_cast<std::uint8_t>(0x80 + (i / 128) % 128),
                   static_cast<std::uint8_t>(i / (128 * 128) == 0 ? 0 : 0x80 + i / (128 * 128)),
                   i - 50000, false);
  }
  const std::string path = dir.File("full.VMDic");
  ASSERT_EQ(WriteDictionaryFile(path, d), WriteOutcome::Written);
  // The expected size is 92 fixed bytes (two lengths, two 40-byte banners and the count) plus
  // seven bytes for each of 99999 records.
  EXPECT_EQ(std::filesystem::file_size(path), 92U + 7U * 99999U);

  TDictionary& loaded = Fresh();
  ASSERT_EQ(ReadDictionaryFile(path, loaded, false), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(loaded), Entries(d));
}

// Loading adds to what is there. ZZZ keeps weight 1 and first place, and the file's weights double
// over two loads: ABC 2 + 2 = 4 and BC0 3 + 3 = 6.
TEST_F(DictionaryFileTest, LoadingMergesWithWhatIsThere) {
  const std::string path = dir.File("d.VMDic");
  WriteBytes(path, DictionaryBytes("x", Record('A', 'B', 'C', 2) + Record('B', 'C', 0, 3), 2));
  TDictionary& d = Fresh();
  d.AddTrigram('Z', 'Z', 'Z', false);
  ASSERT_EQ(ReadDictionaryFile(path, d, false), ReadOutcome::Loaded);
  ASSERT_EQ(ReadDictionaryFile(path, d, false), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(d),
            (std::vector<Entry>{{{'Z', 'Z', 'Z'}, 1}, {{'A', 'B', 'C'}, 4}, {{'B', 'C', 0}, 6}}));
}

// Banners of any length and content, with or without the closing copy, load alike.
TEST_F(DictionaryFileTest, AnyBannerAndAMissingClosingBannerLoad) {
  // The banner's length and content are not checked, and lowercase abc loads as ABC.
  const std::string records = Record('a', 'b', 'c', 1) + Record('1', '2', '3', -7);
  const std::vector<Entry> expected{{{'A', 'B', 'C'}, 1}, {{'1', '2', '3'}, -7}};
  for (const auto& [banner, closing] : std::vector<std::pair<std::string, bool>>{
           {"", true}, {"", false}, {"abc", true}, {std::string(40, '\0'), false}}) {
    WriteBytes(dir.File("b.VMDic"), DictionaryBytes(banner, records, 2, closing));
    TDictionary& d = Fresh();
    ASSERT_EQ(ReadDictionaryFile(dir.File("b.VMDic"), d, false), ReadOutcome::Loaded);
    EXPECT_EQ(Entries(d), expected) << banner.size() << closing;
  }
}

// The English-only load keeps ABC alone: it drops the word end 0, the digit 1 and the byte 0xE9.
TEST_F(DictionaryFileTest, EnglishOnlyLoadSkipsWhatItsFilterRefuses) {
  WriteBytes(dir.File("n.VMDic"),
             DictionaryBytes("x",
                             Record('A', 'B', 0, 1) + Record('A', '1', 'C', 1) +
                                 Record('A', 'B', '\xE9', 1) + Record('A', 'B', 'C', 4),
                             4));
  TDictionary& d = Fresh();
  ASSERT_EQ(ReadDictionaryFile(dir.File("n.VMDic"), d, true), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(d), (std::vector<Entry>{{{'A', 'B', 'C'}, 4}}));
}

// A count of 0 is a valid file that adds nothing.
TEST_F(DictionaryFileTest, EmptyRecordListLoadsAsNothing) {
  WriteBytes(dir.File("e.VMDic"), DictionaryBytes(std::string(DictionaryBanner), "", 0));
  TDictionary& d = Fresh();
  EXPECT_EQ(ReadDictionaryFile(dir.File("e.VMDic"), d, false), ReadOutcome::Loaded);
  EXPECT_EQ(d.Count(), 0);
}

// A file is refused whole: a refused load leaves QQQ alone with weight 1, even when one or more
// whole records were readable before the damage, as in "last record cut".
TEST_F(DictionaryFileTest, MalformedFilesAreRefusedWhole) {
  const std::string two = Record('A', 'B', 'C', 1) + Record('D', 'E', 'F', 1);
  const std::vector<std::pair<const char*, std::string>> cases{
      {"empty file", ""},
      {"cut inside the banner length", "\x05\x00"},
      {"negative banner length", Int32Bytes(-1) + Int32Bytes(1) + two},
      {"banner longer than the file", Int32Bytes(1000) + "abc" + Int32Bytes(2) + two},
      {"count missing", Int32Bytes(3) + "abc"},
      {"negative count", DictionaryBytes("abc", two, -2)},
      {"fewer records than the count", DictionaryBytes("abc", two, 3, false)},
      {"last record cut", DictionaryBytes("abc", two.substr(0, 12), 2, false)},
      {"huge count", DictionaryBytes("abc", two, 0x7FFFFFFF)},
  };
  for (const auto& [name, bytes] : cases) {
    WriteBytes(dir.File("bad.VMDic"), bytes);
    TDictionary& d = Fresh();
    d.AddTrigram('Q', 'Q', 'Q', false);
    EXPECT_EQ(ReadDictionaryFile(dir.File("bad.VMDic"), d, false), ReadOutcome::Malformed) << name;
    EXPECT_EQ(Entries(d), (std::vector<Entry>{{{'Q', 'Q', 'Q'}, 1}})) << name;
  }
}

// Both a missing file and a folder are CannotOpen rather than Malformed.
TEST_F(DictionaryFileTest, MissingFileOrFolderCannotBeOpened) {
  TDictionary& d = Fresh();
  EXPECT_EQ(ReadDictionaryFile(dir.File("absent.VMDic"), d, false), ReadOutcome::CannotOpen);
  EXPECT_EQ(ReadDictionaryFile(Utf8FromPath(dir.Path()), d, false), ReadOutcome::CannotOpen);
}

// An empty dictionary is refused before any file, final or temporary, appears.
TEST_F(DictionaryFileTest, EmptyDictionaryIsNotWritten) {
  EXPECT_EQ(WriteDictionaryFile(dir.File("none.VMDic"), Fresh()), WriteOutcome::DictionaryEmpty);
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.VMDic")));
}

// Word starts, as a file records them: the section after the closing banner.
std::string StartSection(const std::string& records, std::int32_t count) {
  // Same record layout as the main part, but each weight field holds a start count.
  return std::string(kStartSectionTag) + Int32Bytes(count) + records;
}

// One start count per entry, in index order, so position i matches Entries()[i].
std::vector<std::int32_t> StartCounts(const TDictionary& d) {
  std::vector<std::int32_t> starts;
  for (std::int32_t i = 0; i < d.Count(); ++i) starts.push_back(d.StartCount(i));
  return starts;
}

// A true fifth argument counts the trigram as a word start: ABC twice, XY0 once, BCD never. The
// section lists only entries with a nonzero start count, each with its count in the weight field.
TEST_F(DictionaryFileTest, WordStartsFollowTheClosingBannerAndRoundTrip) {
  TDictionary& d = Fresh();
  d.AddTrigram('A', 'B', 'C', false, true);
  d.AddTrigram('A', 'B', 'C', false, true);
  d.AddTrigram('B', 'C', 'D', false);
  d.AddTrigram('X', 'Y', 0, false, true);
  const std::string path = dir.File("starts.VMDic");
  ASSERT_EQ(WriteDictionaryFile(path, d), WriteOutcome::Written);

  const std::string banner(DictionaryBanner);
  const std::string entries =
      Record('A', 'B', 'C', 2) + Record('B', 'C', 'D', 1) + Record('X', 'Y', '\0', 1);
  EXPECT_EQ(ReadBytes(path),
            DictionaryBytes(banner, entries, 3) +
                StartSection(Record('A', 'B', 'C', 2) + Record('X', 'Y', '\0', 1), 2));

  TDictionary& loaded = Fresh();
  ReadNotes notes;
  ASSERT_EQ(ReadDictionaryFile(path, loaded, false, &notes), ReadOutcome::Loaded);
  EXPECT_FALSE(notes.StartSectionIgnored);
  EXPECT_EQ(Entries(loaded), Entries(d));
  EXPECT_EQ(StartCounts(loaded), (std::vector<std::int32_t>{2, 0, 1}));

  // A reader that stops after the closing banner sees the same entries and weights.
  const std::string oldReadersView = DictionaryBytes(banner, entries, 3);
  WriteBytes(dir.File("cut.VMDic"), oldReadersView);
  TDictionary& cut = Fresh();
  ASSERT_EQ(ReadDictionaryFile(dir.File("cut.VMDic"), cut, false), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(cut), Entries(d));
  EXPECT_EQ(StartCounts(cut), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(DictionaryFileTest, DictionaryWithoutWordStartsIsWrittenAsBefore) {
  TDictionary& d = Fresh();
  d.MergeTrigram('A', 'B', 'C', 4, false);
  ASSERT_EQ(WriteDictionaryFile(dir.File("plain.VMDic"), d), WriteOutcome::Written);
  EXPECT_EQ(ReadBytes(dir.File("plain.VMDic")),
            DictionaryBytes(std::string(DictionaryBanner), Record('A', 'B', 'C', 4), 1));
}

// Start records add to the entries the table holds once the main records are merged; the rest
// are dropped, also those the English-only filter refuses.
TEST_F(DictionaryFileTest, WordStartsMergeIntoEntriesTheTableHolds) {
  // After uppercasing, the start records add to ABC (3 + 1) and AB0 (1), and QQQ is dropped for
  // lack of an entry. Over two loads: ABC weight 5 × 2 = 10 with starts 4 × 2 = 8, and AB0 weight
  // 2 with starts 2. Bytes after the section are ignored.
  const std::string entries = Record('a', 'b', 'c', 5) + Record('A', 'B', '\0', 1);
  const std::string starts = Record('A', 'B', 'C', 3) + Record('A', 'B', '\0', 1) +
                             Record('Q', 'Q', 'Q', 7) + Record('a', 'b', 'c', 1);
  WriteBytes(dir.File("s.VMDic"),
             DictionaryBytes("x", entries, 2) + StartSection(starts, 4) + "trailing bytes");
  TDictionary& d = Fresh();
  ASSERT_EQ(ReadDictionaryFile(dir.File("s.VMDic"), d, false), ReadOutcome::Loaded);
  ASSERT_EQ(ReadDictionaryFile(dir.File("s.VMDic"), d, false), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(d), (std::vector<Entry>{{{'A', 'B', 'C'}, 10}, {{'A', 'B', 0}, 2}}));
  EXPECT_EQ(StartCounts(d), (std::vector<std::int32_t>{8, 2}));

  TDictionary& english = Fresh();
  ASSERT_EQ(ReadDictionaryFile(dir.File("s.VMDic"), english, true), ReadOutcome::Loaded);
  // The English filter drops AB0 as an entry, and its start record goes with it, leaving ABC with
  // weight 5 and 4 starts.
  EXPECT_EQ(Entries(english), (std::vector<Entry>{{{'A', 'B', 'C'}, 5}}));
  EXPECT_EQ(StartCounts(english), (std::vector<std::int32_t>{4}));
}

// A damaged section is dropped whole; the entries still load.
TEST_F(DictionaryFileTest, MalformedWordStartSectionsAreIgnoredWhole) {
  // Each damaged section still lets the main records load, sets StartSectionIgnored, and merges
  // none of its start counts, even its readable first record.
  const std::string entries = Record('A', 'B', 'C', 1) + Record('D', 'E', 'F', 1);
  const std::string head = DictionaryBytes("abc", entries, 2);
  const std::string two = Record('A', 'B', 'C', 4) + Record('D', 'E', 'F', 6);
  const std::vector<std::pair<const char*, std::string>> cases{
      {"count cut", std::string(kStartSectionTag) + "\x02\x00"},
      {"negative count", StartSection(two, -1)},
      {"more records than the file holds", StartSection(two, 3)},
      {"last record cut", StartSection(two.substr(0, 10), 2)},
      {"count beyond the table", StartSection(two, TDictionary::MaxEntries + 1)},
      {"negative start count",
       StartSection(Record('A', 'B', 'C', 4) + Record('D', 'E', 'F', -6), 2)},
  };
  for (const auto& [name, section] : cases) {
    WriteBytes(dir.File("bad.VMDic"), head + section);
    TDictionary& d = Fresh();
    ReadNotes notes;
    EXPECT_EQ(ReadDictionaryFile(dir.File("bad.VMDic"), d, false, &notes), ReadOutcome::Loaded)
        << name;
    EXPECT_TRUE(notes.StartSectionIgnored) << name;
    EXPECT_EQ(Entries(d), (std::vector<Entry>{{{'A', 'B', 'C'}, 1}, {{'D', 'E', 'F'}, 1}})) << name;
    EXPECT_EQ(StartCounts(d), (std::vector<std::int32_t>{0, 0})) << name;
  }

  // Bytes after the closing banner that are not the section are no damage.
  for (const std::string tail : {"", "VMW", "not a section at all", "\x03\x00\x00\x00"}) {
    WriteBytes(dir.File("tail.VMDic"), head + tail);
    TDictionary& d = Fresh();
    ReadNotes notes;
    EXPECT_EQ(ReadDictionaryFile(dir.File("tail.VMDic"), d, false, &notes), ReadOutcome::Loaded);
    EXPECT_FALSE(notes.StartSectionIgnored) << tail;
    EXPECT_EQ(d.Count(), 2) << tail;
  }
}

// Only a regular file opens: a FIFO, the null device and a folder all give CannotOpen.
TEST_F(DictionaryFileTest, AnythingButARegularFileCannotBeOpened) {
  TDictionary& d = Fresh();
#ifdef _WIN32
  EXPECT_EQ(ReadDictionaryFile("NUL", d, false), ReadOutcome::CannotOpen);
#else
  const std::string fifo = dir.File("fifo.VMDic");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadDictionaryFile(fifo, d, false), ReadOutcome::CannotOpen);
  EXPECT_EQ(ReadDictionaryFile("/dev/null", d, false), ReadOutcome::CannotOpen);
#endif
  EXPECT_EQ(ReadDictionaryFile(Utf8FromPath(dir.Path()), d, false), ReadOutcome::CannotOpen);
}

// The base constructs dir and owned first, so path and d can be initialised from them.
// ExpectOldFileAloneInFolder checks both that the old bytes survive and that a failed save leaves
// no temporary file behind.
class SavingOverAnOldFile : public DictionaryFileTest {
 protected:
  void SetUp() override {
    WriteBytes(path, "old contents");
    d.AddTrigram('N', 'E', 'W', false);
  }

  void ExpectOldFileAloneInFolder() {
    EXPECT_EQ(ReadBytes(path), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
  }

  std::string path = dir.File("old.VMDic");
  TDictionary& d = Fresh();
};

// On Windows the attributes a person sets, such as hidden.
TEST_F(SavingOverAnOldFile, ReplacesItKeepingItsPermissions) {
#ifdef _WIN32
  ASSERT_TRUE(::SetFileAttributesW(PathFromUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
  ::chmod(path.c_str(), 0640);
#endif
  // Saving replaces the file's contents, and the checks below require its earlier mode or hidden
  // attribute to stay.
  ASSERT_EQ(WriteDictionaryFile(path, d), WriteOutcome::Written);
  TDictionary& loaded = Fresh();
  ASSERT_EQ(ReadDictionaryFile(path, loaded, false), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(loaded), Entries(d));
#ifdef _WIN32
  EXPECT_NE(::GetFileAttributesW(PathFromUtf8(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
#else
  struct stat status {};
  ::stat(path.c_str(), &status);
  EXPECT_EQ(status.st_mode & 07777, 0640U);
#endif
}

TEST_F(SavingOverAnOldFile, WritesThroughASymbolicLink) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  const std::string link = dir.File("link.VMDic");
  std::filesystem::create_symlink(path, link);
  ASSERT_EQ(WriteDictionaryFile(link, d), WriteOutcome::Written);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The link stays a link, and its target now holds the 99-byte one-entry file.
  EXPECT_EQ(std::filesystem::file_size(path), 99U);
#endif
}

// On Windows the file's read-only attribute.
TEST_F(SavingOverAnOldFile, ReadOnlyTargetIsRefusedUntouched) {
  namespace fs = std::filesystem;
  fs::permissions(PathFromUtf8(path),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // A read-only target is refused rather than replaced.
  EXPECT_EQ(WriteDictionaryFile(path, d), WriteOutcome::CannotCreate);
  ExpectOldFileAloneInFolder();
  // Owner write is given back so TempDir can delete the file afterwards.
  fs::permissions(PathFromUtf8(path), fs::perms::owner_write,
                  fs::perm_options::add);  // to remove it
}

// Neither a missing folder nor a path that is itself a folder can take the file.
TEST_F(SavingOverAnOldFile, FolderThatCannotTakeAFileIsRefused) {
  EXPECT_EQ(WriteDictionaryFile(dir.File("missing/new.VMDic"), d), WriteOutcome::CannotCreate);
  EXPECT_EQ(WriteDictionaryFile(Utf8FromPath(dir.Path()), d), WriteOutcome::CannotCreate);
  ExpectOldFileAloneInFolder();
}

// A file-size limit makes the write fail after the temporary file was created, as a full disk
// would.
TEST_F(SavingOverAnOldFile, FailedWriteKeepsTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no resource limit that makes a write fail";
#else
  // A 50-byte size limit is below the 99 bytes the save needs. Ignoring SIGXFSZ makes the write
  // return an error instead of killing the test process. Both are restored before the expectations
  // so that later tests run with normal settings.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  tiny.rlim_cur = 50;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const WriteOutcome outcome = WriteDictionaryFile(path, d);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(outcome, WriteOutcome::WriteFailed);
  ExpectOldFileAloneInFolder();
#endif
}

// Lists every file and folder below the folder, relative and with forward slashes, sorted.
// Converting the u8string gives UTF-8 names as plain std::string.
std::vector<std::string> FolderContents(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::u8string name = entry.path().lexically_relative(folder).generic_u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The longest name the system allows (255 bytes) leaves no room for a temporary name built from it.
TEST_F(DictionaryFileTest, TargetWithTheLongestNameSaves) {
  // 249 n's plus ".VMDic" make 255 bytes.
  const std::string name = std::string(255 - 6, 'n') + ".VMDic";
  TDictionary& d = Fresh();
  d.AddTrigram('N', 'E', 'W', false);
  for (int save = 0; save < 2; ++save) {  // creating it, then replacing it
    ASSERT_EQ(WriteDictionaryFile(dir.File(name), d), WriteOutcome::Written) << save;
  }
  TDictionary& loaded = Fresh();
  ASSERT_EQ(ReadDictionaryFile(dir.File(name), loaded, false), ReadOutcome::Loaded);
  EXPECT_EQ(Entries(loaded), Entries(d));
  EXPECT_EQ(FolderContents(dir.Path()), std::vector<std::string>{name});
}

// Saving through symbolic links: the file at the end of the chain holds the Dictionary, created
// if it is missing, and every link stays a link. Loops are refused.
TEST_F(DictionaryFileTest, SavingFollowsSymbolicLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  // Links are created in order. SavedTo is the path passed to the save, and Holds is the file
  // expected to receive the dictionary.
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link, its target as written
    std::string SavedTo;
    std::string Holds;  // the file written, relative to the folder; empty: refused
  };
  // Replaced in each case by that case's folder path before the link is made.
  const std::string absolute = "/ABSOLUTE/";  // stands for the case's folder
  const Case cases[] = {
      {"dangling link", {{"link", "new.VMDic"}}, "link", "new.VMDic"},
      {"dangling absolute link", {{"link", absolute + "new.VMDic"}}, "link", "new.VMDic"},
      {"dangling link in a subfolder", {{"sub/link", "../new.VMDic"}}, "sub/link", "new.VMDic"},
      {"chain to an existing file", {{"a", "b"}, {"b", "old.VMDic"}}, "a", "old.VMDic"},
      {"dangling chain", {{"a", "sub/b"}, {"sub/b", "new.VMDic"}}, "a", "sub/new.VMDic"},
      {"loop", {{"a", "b"}, {"b", "a"}}, "a", ""},
      {"link to itself", {{"self", "self"}}, "self", ""},
  };
  TDictionary& d = Fresh();
  d.AddTrigram('N', 'E', 'W', false);
  for (const Case& c : cases) {
    // Each case gets a fresh folder with sub/ and an old.VMDic holding "old contents".
    const TempDir folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    WriteBytes(folder.File("old.VMDic"), "old contents");
    for (const auto& [link, target] : c.Links) {
      std::string written = target;
      if (written.starts_with(absolute)) {
        written = folder.File(written.substr(absolute.size()));
      }
      std::filesystem::create_symlink(written, folder.Path() / link);
    }
    // The folder may gain only the file the save creates. old.VMDic already exists, and a refused
    // case creates nothing. For "dangling chain", sub/b's relative target resolves from sub, so
    // the new file is sub/new.VMDic.
    std::vector<std::string> expectedContents = FolderContents(folder.Path());
    if (!c.Holds.empty() && c.Holds != "old.VMDic") expectedContents.push_back(c.Holds);
    std::sort(expectedContents.begin(), expectedContents.end());

    const WriteOutcome outcome = WriteDictionaryFile(folder.File(c.SavedTo), d);
    if (c.Holds.empty()) {
      EXPECT_EQ(outcome, WriteOutcome::CannotCreate) << c.Name;
    } else {
      ASSERT_EQ(outcome, WriteOutcome::Written) << c.Name;
      TDictionary& loaded = Fresh();
      ASSERT_EQ(ReadDictionaryFile(folder.File(c.Holds), loaded, false), ReadOutcome::Loaded)
          << c.Name;
      EXPECT_EQ(Entries(loaded), Entries(d)) << c.Name;
    }
    for (const auto& [link, target] : c.Links) {
      EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / link)) << c.Name << ": " << link;
    }
    EXPECT_EQ(FolderContents(folder.Path()), expectedContents) << c.Name;
  }
#endif
}

// Paths are UTF-8 on every system, so any name works whatever the code page; on Windows with
// backslashes, forward slashes and drive letters alike. The temporary file goes beside the target.
TEST_F(DictionaryFileTest, SavesAndLoadsUnderAnyName) {
  TDictionary& d = Fresh();
  d.AddTrigram('N', 'E', 'W', false);
  std::vector<std::string> names{"sub/na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC.VMDic"};
#ifdef _WIN32
  names.push_back("sub\\back slash.VMDic");
#endif
  for (const std::string& name : names) {
    const TempDir folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    // The joining separator matches the one inside the name, so each path uses a single style.
    const char separator = name.find('\\') == std::string::npos ? '/' : '\\';
    const std::string path = Utf8FromPath(folder.Path()) + separator + name;
    for (int save = 0; save < 2; ++save) {  // creating it, then replacing it
      ASSERT_EQ(WriteDictionaryFile(path, d), WriteOutcome::Written) << name;
    }
    TDictionary& loaded = Fresh();
    ASSERT_EQ(ReadDictionaryFile(path, loaded, false), ReadOutcome::Loaded) << name;
    EXPECT_EQ(Entries(loaded), Entries(d)) << name;
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // Only sub and the saved file may remain, which also shows that no temporary file is left
    // beside the target.
    EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string>{"sub", relative})) << name;
  }
}

}  // namespace
}  // namespace velmoro
