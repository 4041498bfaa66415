// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "TempDir.h"
#include "VerdictCache.h"

namespace velmoro {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// 2024-05-01 12:00:00 UTC.
const VerdictCache::Clock::time_point kNoon{
    std::chrono::sys_days{std::chrono::year{2024} / std::chrono::May / 1} + 12h};

// A Taken verdict from a given source, the only kind the cache keeps.
Verdict TakenPer(VerdictSource source, const std::string& domain = "velmoro.com") {
  return {domain, Availability::Taken, source, "domain record"};
}

// Runs the action and returns the CacheError message, or "(no error)" if it succeeds. Other
// exception types propagate and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const CacheError& error) {
    return error.what();
  }
  return "(no error)";
}

// Each test gets a fresh temporary folder. The cache path lies two folders deep that do not exist
// yet, so opening the cache must create them.
class VerdictCacheTest : public ::testing::Test {
 protected:
  TempDir dir_;
  const std::string path_ = dir_.File("cache/velmoro/verdicts.sqlite3");
};

// A found verdict reports Source Cache, with the original source and the UTC day of keeping in its
// detail. velmoro.net, kept at kNoon + 13h (01:00 on May 2), reads "2024-05-02". The day comes
// from keeping, not from the lookup.
TEST_F(VerdictCacheTest, KeptTakenVerdictIsFoundWithItsSourceAndDay) {
  VerdictCache cache(path_);
  cache.Keep(TakenPer(VerdictSource::Whois, "velmoro.com"), kNoon);
  cache.Keep(TakenPer(VerdictSource::Rdap, "velmoro.net"), kNoon + 13h);

  const auto whois = cache.FindTaken("velmoro.com", kNoon + 1h);
  ASSERT_TRUE(whois.has_value());
  EXPECT_EQ(whois->Domain, "velmoro.com");
  EXPECT_EQ(whois->Kind, Availability::Taken);
  EXPECT_EQ(whois->Source, VerdictSource::Cache);
  EXPECT_EQ(whois->Detail, "taken per whois on 2024-05-01");

  const auto rdap = cache.FindTaken("velmoro.net", kNoon + 14h);
  ASSERT_TRUE(rdap.has_value());
  EXPECT_EQ(rdap->Detail, "taken per rdap on 2024-05-02");

  EXPECT_FALSE(cache.FindTaken("velmoro.org", kNoon + 1h).has_value());
}

// The week is exclusive at its end. The verdict is found at kKeepTaken - 1s and gone at exactly
// kKeepTaken.
TEST_F(VerdictCacheTest, TakenVerdictIsKeptForExactlyAWeek) {
  VerdictCache cache(path_);
  cache.Keep(TakenPer(VerdictSource::Rdap), kNoon);
  EXPECT_TRUE(cache.FindTaken("velmoro.com", kNoon).has_value());
  EXPECT_TRUE(cache.FindTaken("velmoro.com", kNoon + VerdictCache::kKeepTaken - 1s).has_value());
  EXPECT_FALSE(cache.FindTaken("velmoro.com", kNoon + VerdictCache::kKeepTaken).has_value());

  // Asking again starts the week anew.
  cache.Keep(TakenPer(VerdictSource::Whois), kNoon + 5 * 24h);
  // Keeping at kNoon + 5 days replaced the row: both the source (now whois) and the day
  // (2024-05-06) follow the newer keep.
  const auto renewed = cache.FindTaken("velmoro.com", kNoon + VerdictCache::kKeepTaken + 1h);
  ASSERT_TRUE(renewed.has_value());
  EXPECT_EQ(renewed->Detail, "taken per whois on 2024-05-06");
}

// A confirmation counts for its source, TLD and known-taken name alone, for exactly a day.
TEST_F(VerdictCacheTest, ConfirmationIsKeptForADayPerSourceTldAndName) {
  // A confirmation key is (source text, TLD, known-taken name). The source is compared as a whole
  // string, so an RDAP URL and a WHOIS host:port never match.
  VerdictCache cache(path_);
  const std::string rdap = "https://rdap.example/v1/";
  cache.KeepConfirmation(rdap, "io", "nic.io", kNoon);
  // 23h after keeping still counts and 24h does not. A different TLD, name or source each misses,
  // even at the moment of keeping.
  const struct {
    std::string Source, Tld, Name;
    VerdictCache::Clock::time_point At;
    bool Confirmed;
  } cases[] = {
      {rdap, "io", "nic.io", kNoon + 23h, true},
      {rdap, "io", "nic.io", kNoon + 24h, false},
      {rdap, "sh", "nic.io", kNoon, false},
      {rdap, "io", "other.io", kNoon, false},
      {"whois.nic.io:43", "io", "nic.io", kNoon, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cache.IsConfirmed(c.Source, c.Tld, c.Name, c.At), c.Confirmed)
        << c.Source << " " << c.Tld << " " << c.Name;
  }
}

// Forgetting removes only the matching key; the .sh row survives. Forgetting a key that is absent
// does not throw.
TEST_F(VerdictCacheTest, AForgottenConfirmationCountsNoMore) {
  VerdictCache cache(path_);
  const std::string rdap = "https://rdap.example:443";
  cache.KeepConfirmation(rdap, "io", "nic.io", kNoon);
  cache.KeepConfirmation(rdap, "sh", "nic.sh", kNoon);
  cache.ForgetConfirmation(rdap, "io", "nic.io");
  EXPECT_FALSE(cache.IsConfirmed(rdap, "io", "nic.io", kNoon + 1h));
  EXPECT_TRUE(cache.IsConfirmed(rdap, "sh", "nic.sh", kNoon + 1h));
  cache.ForgetConfirmation(rdap, "io", "nic.io");  // twice is no error
}

// Rows another program wrote, or a clock that was wrong: a time more than a minute ahead, or one
// that is not a number, would never expire, so it counts as nothing kept.
TEST_F(VerdictCacheTest, TimesInTheFutureOrNotNumbersCountAsNone) {
  {
    // This first cache is closed at the end of the block, so its rows are in the file before
    // sqlite edits it directly.
    VerdictCache cache(path_);
    cache.KeepConfirmation("https://ahead:443", "io", "nic.io", kNoon + 2min);
    cache.KeepConfirmation("https://skewed:443", "io", "nic.io", kNoon + 50s);
    cache.Keep(TakenPer(VerdictSource::Rdap, "ahead.com"), kNoon + 2min);
    cache.Keep(TakenPer(VerdictSource::Rdap, "skewed.com"), kNoon + 50s);
    cache.KeepConfirmation("https://text:443", "io", "nic.io", kNoon);
    cache.Keep(TakenPer(VerdictSource::Rdap, "text.com"), kNoon);
  }
  // The raw edit writes the text 'soon' into the confirmed_at and checked_at columns, so the next
  // open reads timestamps that are not numbers.
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &database), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(database,
                         "UPDATE confirmations SET confirmed_at = 'soon' WHERE source LIKE "
                         "'%text%'; UPDATE taken SET checked_at = 'soon' WHERE domain = 'text.com'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(database);

  VerdictCache cache(path_);
  // A row 2 minutes ahead is ignored, while 50 seconds ahead lies within the minute of tolerance
  // and counts.
  EXPECT_FALSE(cache.IsConfirmed("https://ahead:443", "io", "nic.io", kNoon));
  EXPECT_TRUE(cache.IsConfirmed("https://skewed:443", "io", "nic.io", kNoon));
  EXPECT_FALSE(cache.IsConfirmed("https://text:443", "io", "nic.io", kNoon));
  EXPECT_FALSE(cache.FindTaken("ahead.com", kNoon).has_value());
  EXPECT_TRUE(cache.FindTaken("skewed.com", kNoon).has_value());
  EXPECT_FALSE(cache.FindTaken("text.com", kNoon).has_value());
  // Once the time has come, a row ahead counts as any other.
  EXPECT_TRUE(cache.IsConfirmed("https://ahead:443", "io", "nic.io", kNoon + 1min));
}

// Keep silently drops everything but Taken from RDAP or WHOIS: Free, Unknown, Invalid,
// Cache-sourced and None-sourced verdicts. So none can be found a second later.
TEST_F(VerdictCacheTest, OnlyTakenVerdictsFromARegistryAreKept) {
  VerdictCache cache(path_);
  const Verdict never[] = {
      {"free.com", Availability::Free, VerdictSource::Rdap, "not found"},
      {"free-whois.com", Availability::Free, VerdictSource::Whois, "no match"},
      {"unknown.com", Availability::Unknown, VerdictSource::Whois, "rate limit"},
      {"invalid.com", Availability::Invalid, VerdictSource::None, "not a domain"},
      // Kept again, a cached verdict would never expire.
      {"cached.com", Availability::Taken, VerdictSource::Cache, "taken per rdap on 2024-05-01"},
      {"nobody.com", Availability::Taken, VerdictSource::None, ""},
  };
  for (const Verdict& verdict : never) {
    cache.Keep(verdict, kNoon);
    EXPECT_FALSE(cache.FindTaken(verdict.Domain, kNoon + 1s).has_value()) << verdict.Domain;
  }
}

// The umask is set to 022 explicitly, so the 0600 and 0700 modes checked here must come from the
// cache itself. The -wal and -shm files are checked while the cache is open, as they are expected
// to exist then.
TEST_F(VerdictCacheTest, CreatesItsFoldersAndFilesForTheOwnerOnly) {
  // The usual umask, which leaves files readable by everyone.
  const mode_t umask = ::umask(022);
  {
    VerdictCache cache(path_);
    cache.Keep(TakenPer(VerdictSource::Rdap), kNoon);
    for (const std::string& file : {path_, path_ + "-wal", path_ + "-shm"}) {
      struct stat status {};
      ASSERT_EQ(::stat(file.c_str(), &status), 0) << file;
      EXPECT_EQ(status.st_mode & 0777, 0600u) << file;
    }
  }
  ::umask(umask);
  // The cache has been closed, so the main file must remain a regular file. The created folders
  // must be 0700.
  EXPECT_TRUE(std::filesystem::is_regular_file(path_));
  for (const std::string folder : {"cache", "cache/velmoro"}) {
    struct stat status {};
    ASSERT_EQ(::stat(dir_.File(folder).c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
}

// Separate instances on one path share rows, both across a close and reopen and while two are open
// at once. The -wal file is expected while they are open.
TEST_F(VerdictCacheTest, VerdictsOutliveTheRunAndAreSharedBetweenRuns) {
  {
    VerdictCache first(path_);
    first.Keep(TakenPer(VerdictSource::Rdap, "first.com"), kNoon);
  }
  VerdictCache again(path_);
  EXPECT_TRUE(again.FindTaken("first.com", kNoon + 1h).has_value());

  // Two runs at once: each sees what the other keeps while both are open.
  VerdictCache other(path_);
  again.Keep(TakenPer(VerdictSource::Whois, "again.com"), kNoon);
  other.Keep(TakenPer(VerdictSource::Rdap, "other.com"), kNoon);
  EXPECT_TRUE(other.FindTaken("again.com", kNoon + 1h).has_value());
  EXPECT_TRUE(again.FindTaken("other.com", kNoon + 1h).has_value());
  EXPECT_TRUE(std::filesystem::exists(path_ + "-wal"));
}

// These domains hold quotes, SQL comments, LIKE wildcards and an embedded NUL. The explicit length
// 14 keeps the NUL in the string. Each must round-trip exactly.
TEST_F(VerdictCacheTest, DomainTextIsStoredAsDataNeverAsSql) {
  const std::string domains[] = {
      "x.com'); DROP TABLE taken; --",    "x.com' OR '1'='1", "\"; DELETE FROM taken; --", "%", "_",
      std::string("nul\0inside.com", 14),
  };
  VerdictCache cache(path_);
  for (const std::string& domain : domains)
    cache.Keep(TakenPer(VerdictSource::Rdap, domain), kNoon);
  for (const std::string& domain : domains) {
    const auto found = cache.FindTaken(domain, kNoon + 1h);
    ASSERT_TRUE(found.has_value()) << domain;
    EXPECT_EQ(found->Domain, domain);
  }
  // Neither "x.com" nor "nul" matches: the text is not cut at a quote or at the NUL, and lookups
  // compare whole strings.
  EXPECT_FALSE(cache.FindTaken("x.com", kNoon + 1h).has_value());
  EXPECT_FALSE(cache.FindTaken("nul", kNoon + 1h).has_value());
}

// A zero-length file at the path is accepted and used as a new cache, not refused as damaged.
TEST_F(VerdictCacheTest, EmptyFileBecomesACache) {
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
  WriteBytes(path_, "");
  VerdictCache cache(path_);
  cache.Keep(TakenPer(VerdictSource::Rdap), kNoon);
  EXPECT_TRUE(cache.FindTaken("velmoro.com", kNoon).has_value());
}

// A cache with enough rows to span many pages, closed so that everything is in the main file.
std::string FilledCacheBytes(const std::string& path) {
  {
    // 500 rows, and the cache is closed so nothing is left in a -wal file. The bytes read
    // afterwards are then the whole database.
    VerdictCache cache(path);
    for (int i = 0; i < 500; ++i) {
      cache.Keep(TakenPer(VerdictSource::Rdap, "name" + std::to_string(i) + ".com"), kNoon);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  return ReadBytes(path);
}

std::string RandomBytes(std::size_t count) {
  // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
  std::mt19937 random(20240501);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(random() & 0xFF);
  return bytes;
}

// Some damage must be refused with the path in the message, and the file left byte-for-byte as it
// was. The rest may work or throw a CacheError, but must never crash.
TEST_F(VerdictCacheTest, DamagedFileIsRefusedOrStillWorksButNeverCrashes) {
  const std::string real = FilledCacheBytes(dir_.File("real.sqlite3"));
  ASSERT_GT(real.size(), 16384u);
  std::string otherVersion = real;
  // Byte 63 is the low byte of the big-endian user_version at offset 60. Setting it to 9 or 0
  // changes only the version while the file stays a valid database.
  otherVersion[63] = 9;  // PRAGMA user_version, big-endian at offset 60
  std::string noVersion = real;
  noVersion[63] = 0;  // what any other program's database has

  struct Damage {
    const char* What;
    std::string Bytes;
    bool Refused;  // otherwise it may work or be refused
  };
  // "random pages" keeps the first 4096 bytes and replaces everything after them with random bytes
  // of the same length.
  const Damage damages[] = {
      {"random bytes", RandomBytes(8192), true},
      {"text", "domain,source\nvelmoro.com,rdap\n", true},
      {"another version", otherVersion, true},
      {"not our database", noVersion, true},
      {"header only", real.substr(0, 100), false},
      {"cut in the middle", real.substr(0, real.size() / 2), false},
      {"cut at an odd byte", real.substr(0, real.size() - 777), false},
      {"random pages", real.substr(0, 4096) + RandomBytes(real.size() - 4096), false},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.What);
    const std::string path = dir_.File(std::string(damage.What) + ".sqlite3");
    WriteBytes(path, damage.Bytes);
    const std::string error = ErrorOf([&] {
      VerdictCache cache(path);
      cache.Keep(TakenPer(VerdictSource::Rdap, "velmoro.com"), kNoon);
      // The lookups read across the damaged file's rows. Their results are ignored; only whether
      // they throw or crash matters.
      for (int i = 0; i < 500; i += 7) cache.FindTaken("name" + std::to_string(i) + ".com", kNoon);
      EXPECT_TRUE(cache.FindTaken("velmoro.com", kNoon).has_value());
    });
    if (damage.Refused) {
      EXPECT_EQ(error.rfind("Cannot use the verdict cache " + path + ": ", 0), 0u) << error;
      // Refusing leaves the person's file as it was.
      EXPECT_EQ(ReadBytes(path), damage.Bytes);
    } else if (error != "(no error)") {
      EXPECT_NE(error.find("Cannot use the verdict cache "), std::string::npos) << error;
    }
  }
}

TEST_F(VerdictCacheTest, PathThatCannotBeAFileIsRefused) {
  WriteBytes(dir_.File("plain"), "a file, not a folder");
  std::filesystem::create_directories(dir_.File("folder"));
  // A folder, and a path under a plain file, cannot become the cache file. Both are refused with
  // the path in the message.
  for (const std::string& path : {dir_.File("folder"), dir_.File("plain/verdicts.sqlite3")}) {
    const std::string error = ErrorOf([&] { VerdictCache cache(path); });
    EXPECT_EQ(error.rfind("Cannot use the verdict cache " + path + ": ", 0), 0u) << error;
  }
  // An empty path is refused with the same message prefix.
  EXPECT_EQ(ErrorOf([] { VerdictCache cache(""); }).rfind("Cannot use the verdict cache", 0), 0u);
}

TEST_F(VerdictCacheTest, FileOrFolderWithoutPermissionIsRefused) {
  struct Modes {
    const char* What;
    mode_t File;
    mode_t Folder;
  };
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  const Modes cases[] = {
      {"unreadable file", 0, 0700},
      {"read-only file", 0400, 0700},
      {"read-only folder", 0600, 0500},
  };
  // If a file with mode 0 is still readable, permissions do not bind this user, so the checks
  // below could not fail and are skipped.
  const std::string probe = dir_.File("probe");
  WriteBytes(probe, "");
  ASSERT_EQ(::chmod(probe.c_str(), 0), 0);
  if (::access(probe.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  for (const Modes& c : cases) {
    SCOPED_TRACE(c.What);
    { VerdictCache cache(path_); }
    ASSERT_EQ(::chmod(path_.c_str(), c.File), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.Folder), 0);
    const std::string error = ErrorOf([&] {
      VerdictCache cache(path_);
      cache.Keep(TakenPer(VerdictSource::Rdap), kNoon);
    });
    EXPECT_EQ(error.rfind("Cannot use the verdict cache " + path_ + ": ", 0), 0u) << error;
    // The modes are restored after each case, so the next case's first open, and the folder's
    // cleanup, can work.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  }
}

// Sets an environment variable (nothing: unsets it) and restores the old value.
class ScopedVariable {
 public:
  // The old value is copied into a string before Set, because setenv may replace the memory getenv
  // returned. name_ keeps only the pointer, so the name must outlive this object.
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

// An absolute XDG_CACHE_HOME wins. An unset, empty or relative one falls back to HOME/.cache. With
// no usable HOME either, DefaultCachePath throws instead of returning a path.
TEST(DefaultCachePath, FollowsXdgCacheHomeThenHome) {
  struct Case {
    std::optional<std::string> CacheHome;
    std::optional<std::string> Home;
    std::string Path;  // empty: no folder at all
  };
  const Case cases[] = {
      {"/var/cache/u", "/home/u", "/var/cache/u/velmoro/verdicts.sqlite3"},
      {"/var/cache/u", std::nullopt, "/var/cache/u/velmoro/verdicts.sqlite3"},
      {std::nullopt, "/home/u", "/home/u/.cache/velmoro/verdicts.sqlite3"},
      {"", "/home/u", "/home/u/.cache/velmoro/verdicts.sqlite3"},
      {"relative/cache", "/home/u", "/home/u/.cache/velmoro/verdicts.sqlite3"},
      {std::nullopt, std::nullopt, ""},
      {"relative/cache", "", ""},
  };
  for (const Case& c : cases) {
    const ScopedVariable cacheHome("XDG_CACHE_HOME", c.CacheHome);
    const ScopedVariable home("HOME", c.Home);
    if (c.Path.empty()) {
      EXPECT_EQ(ErrorOf([] { DefaultCachePath(); }), "No cache folder: set XDG_CACHE_HOME or HOME");
    } else {
      EXPECT_EQ(DefaultCachePath(), c.Path);
    }
  }
}

}  // namespace
}  // namespace velmoro
