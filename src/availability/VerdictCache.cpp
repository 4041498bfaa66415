// SPDX-License-Identifier: MIT
#include "VerdictCache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace velmoro {
namespace {

// Raised with PRAGMA user_version whenever the tables change shape; version 1 had no
// confirmations.
constexpr int kSchemaVersion = 2;

constexpr const char* kCreateTakenSql =
    "CREATE TABLE taken (domain TEXT PRIMARY KEY, source TEXT NOT NULL, "
    "detail TEXT NOT NULL, checked_at INTEGER NOT NULL)";
constexpr const char* kCreateConfirmationsSql =
    "CREATE TABLE confirmations (source TEXT NOT NULL, tld TEXT NOT NULL, "
    "known_taken TEXT NOT NULL, confirmed_at INTEGER NOT NULL, "
    "PRIMARY KEY (source, tld, known_taken))";
// A time counts when it is a whole number between ?since and ?until; a text would compare above
// every number and never expire.
constexpr const char* kFindConfirmationSql =
    "SELECT 1 FROM confirmations WHERE source = ?1 AND tld = ?2 AND known_taken = ?3 "
    "AND typeof(confirmed_at) = 'integer' AND confirmed_at > ?4 AND confirmed_at <= ?5";
constexpr const char* kKeepConfirmationSql =
    "INSERT OR REPLACE INTO confirmations (source, tld, known_taken, confirmed_at) "
    "VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kForgetConfirmationSql =
    "DELETE FROM confirmations WHERE source = ?1 AND tld = ?2 AND known_taken = ?3";

constexpr const char* kFindTakenSql =
    "SELECT source, checked_at FROM taken WHERE domain = ?1 "
    "AND typeof(checked_at) = 'integer' AND checked_at > ?2 AND checked_at <= ?3";
constexpr const char* kKeepTakenSql =
    "INSERT OR REPLACE INTO taken (domain, source, detail, checked_at) VALUES (?1, ?2, ?3, ?4)";

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw CacheError("Cannot use the verdict cache " + path + ": " + reason);
}

[[noreturn]] void Fail(sqlite3* database) {
  const char* path = sqlite3_db_filename(database, "main");
  Fail(path != nullptr ? path : "", sqlite3_errmsg(database));
}

std::int64_t UnixSeconds(VerdictCache::Clock::time_point when) {
  return std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
}

std::string DayOf(std::int64_t unixSeconds) {
  const auto seconds = static_cast<std::time_t>(unixSeconds);
  std::tm day{};
  char text[32];
  if (::gmtime_r(&seconds, &day) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d", &day) == 0) {
    return "an unknown day";
  }
  return text;
}

// Creates the folders leading to path that are missing, readable by their owner only: the cache
// tells which names someone has been looking at.
void CreateFolders(const std::string& path) {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path folder = std::filesystem::path(path).parent_path();
       !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) break;
    missing.push_back(folder);
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
      Fail(path, "cannot create the folder " + folder->string() + ": " + std::strerror(errno));
    }
  }
}

// Creates path empty (which SQLite takes for a new database) readable by its owner only, for the
// same reason as the folders; SQLite gives the -wal and -shm files beside it the same mode. A file
// that is there already is left as it is, and any other failure is SQLite's to report.
void CreateOwnFile(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file >= 0) ::close(file);
}

// One prepared statement, finalized on every path.
class Statement {
 public:
  Statement(sqlite3* database, const char* sql) : database_(database) {
    if (sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement_);
      Fail(database);
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
  }
  void Bind(int index, std::int64_t number) {
    Check(sqlite3_bind_int64(statement_, index, number));
  }

  // True while there is a row to read.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail(database_);
    return false;
  }

  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text != nullptr
               ? std::string(text,
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
               : std::string();
  }
  std::int64_t Number(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  void Check(int result) const {
    if (result != SQLITE_OK) Fail(database_);
  }

  sqlite3* database_;
  sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* database, const char* sql) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(database);
}

std::int64_t NumberFrom(sqlite3* database, const char* sql) {
  Statement statement(database, sql);
  if (!statement.Step()) Fail(database);
  return statement.Number(0);
}

// Makes the table in a new file, or checks that an old one is ours, in one transaction, so that
// two runs starting at once do not both create it. A database of something else is left alone.
void PrepareSchema(sqlite3* database, const std::string& path) {
  Execute(database, "BEGIN IMMEDIATE");
  try {
    const std::int64_t version = NumberFrom(database, "PRAGMA user_version");
    if (version == 0) {
      if (NumberFrom(database, "SELECT count(*) FROM sqlite_master") != 0) {
        Fail(path, "it is a database of something else");
      }
      Execute(database, kCreateTakenSql);
      Execute(database, kCreateConfirmationsSql);
      Execute(database, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    } else if (version == 1) {
      // A cache of an earlier Velmoro keeps its taken names and gains the confirmations.
      Execute(database, kCreateConfirmationsSql);
      Execute(database, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    } else if (version != kSchemaVersion) {
      Fail(path, "it was made by another version of Velmoro");
    }
    Execute(database, "COMMIT");
  } catch (const CacheError&) {
    sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // A table that is not the shape the queries need fails here rather than in the middle of a run.
  Statement find(database, kFindTakenSql);
  Statement keep(database, kKeepTakenSql);
  Statement findConfirmation(database, kFindConfirmationSql);
  Statement keepConfirmation(database, kKeepConfirmationSql);
  Statement forgetConfirmation(database, kForgetConfirmationSql);
}

}  // namespace

VerdictCache::VerdictCache(const std::string& path) {
  if (path.empty()) throw CacheError("Cannot use the verdict cache: its path is empty");
  CreateFolders(path);
  CreateOwnFile(path);
  const int opened =
      sqlite3_open_v2(path.c_str(), &database_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  try {
    if (database_ == nullptr) Fail(path, sqlite3_errstr(opened));
    if (opened != SQLITE_OK) Fail(path, sqlite3_errmsg(database_));
    // SQLite falls back to reading only, and would then leave read-only WAL files behind that
    // break the cache even after the file is made writable again.
    if (sqlite3_db_readonly(database_, "main") != 0) Fail(path, "the file is read-only");
    // Another run using the same file holds its lock only for one statement: wait for it.
    if (sqlite3_busy_timeout(database_, 5000) != SQLITE_OK) Fail(path, sqlite3_errmsg(database_));
    // Readers and a writer at once, from several processes.
    Execute(database_, "PRAGMA journal_mode = WAL");
    // With WAL this still never damages the file; a power cut may only forget the last verdicts,
    // which a cache can afford, and each kept verdict then costs no wait for the disk.
    Execute(database_, "PRAGMA synchronous = NORMAL");
    PrepareSchema(database_, path);
  } catch (...) {
    sqlite3_close_v2(database_);
    database_ = nullptr;
    throw;
  }
}

VerdictCache::~VerdictCache() { sqlite3_close_v2(database_); }

std::optional<Verdict> VerdictCache::FindTaken(const std::string& domain, Clock::time_point now) {
  Statement find(database_, kFindTakenSql);
  find.Bind(1, domain);
  find.Bind(2, UnixSeconds(now - kKeepTaken));
  find.Bind(3, UnixSeconds(now + kClockSkew));
  if (!find.Step()) return std::nullopt;
  const std::string source = find.Text(0);
  const std::int64_t checkedAt = find.Number(1);
  return Verdict{domain, Availability::Taken, VerdictSource::Cache,
                 PrintableDetail("taken per " + source + " on " + DayOf(checkedAt))};
}

void VerdictCache::Keep(const Verdict& verdict, Clock::time_point now) {
  if (verdict.Kind != Availability::Taken) return;
  if (verdict.Source != VerdictSource::Rdap && verdict.Source != VerdictSource::Whois) return;
  Statement keep(database_, kKeepTakenSql);
  keep.Bind(1, verdict.Domain);
  keep.Bind(2, SourceText(verdict.Source));
  keep.Bind(3, verdict.Detail);
  keep.Bind(4, UnixSeconds(now));
  while (keep.Step()) {
  }
}

bool VerdictCache::IsConfirmed(const std::string& source, const std::string& tld,
                               const std::string& knownTaken, Clock::time_point now) {
  Statement find(database_, kFindConfirmationSql);
  find.Bind(1, source);
  find.Bind(2, tld);
  find.Bind(3, knownTaken);
  find.Bind(4, UnixSeconds(now - kKeepConfirmed));
  find.Bind(5, UnixSeconds(now + kClockSkew));
  return find.Step();
}

void VerdictCache::KeepConfirmation(const std::string& source, const std::string& tld,
                                    const std::string& knownTaken, Clock::time_point now) {
  Statement keep(database_, kKeepConfirmationSql);
  keep.Bind(1, source);
  keep.Bind(2, tld);
  keep.Bind(3, knownTaken);
  keep.Bind(4, UnixSeconds(now));
  while (keep.Step()) {
  }
}

void VerdictCache::ForgetConfirmation(const std::string& source, const std::string& tld,
                                      const std::string& knownTaken) {
  Statement forget(database_, kForgetConfirmationSql);
  forget.Bind(1, source);
  forget.Bind(2, tld);
  forget.Bind(3, knownTaken);
  while (forget.Step()) {
  }
}

std::string DefaultCachePath() {
  constexpr const char* kFile = "/velmoro/verdicts.sqlite3";
  // The XDG base directory rules: a relative XDG_CACHE_HOME is to be ignored.
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  if (cacheHome != nullptr && cacheHome[0] == '/') return std::string(cacheHome) + kFile;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    throw CacheError("No cache folder: set XDG_CACHE_HOME or HOME");
  }
  return std::string(home) + "/.cache" + kFile;
}

}  // namespace velmoro
