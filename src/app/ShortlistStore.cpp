// SPDX-License-Identifier: MIT
#include "ShortlistStore.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <memory>

namespace {

// Lets Statement finalize a prepared statement on every way out, throws included.
struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS shortlist (domain TEXT PRIMARY KEY, verdict TEXT NOT NULL, "
    "checked TEXT NOT NULL, note TEXT NOT NULL)";

std::string Now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString(); }

}  // namespace

std::string DefaultShortlistPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("shortlist.sqlite3"))
      .toStdString();
}

ShortlistStore::ShortlistStore(const std::string& path) {
  std::error_code ignored;
  // Errors are dropped here; a folder that cannot be made shows up as a failed open just below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  try {
    Open(path);
  } catch (const ShortlistError& error) {
    // Anything that is not our table is kept for the person to look at, never overwritten.
    sqlite3_close(database_);
    database_ = nullptr;
    // The aside name adds the UTC time to the second, so failures in different seconds keep
    // separate copies.
    const std::string aside =
        path + ".damaged-" +
        QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toStdString();
    std::error_code failed;
    std::filesystem::rename(path, aside, failed);
    // When the file cannot be moved, the original ShortlistError leaves the constructor; a second
    // Open that fails also throws out of it.
    if (failed) throw;
    notice_ = "The shortlist " + path + " could not be read (" + error.what() +
              "); it was moved to " + aside + " and a new shortlist was started.";
    Open(path);
  }
}

ShortlistStore::~ShortlistStore() { sqlite3_close(database_); }

void ShortlistStore::Open(const std::string& path) {
  // Creates the file when it is missing; FULLMUTEX puts the connection in SQLite's serialized
  // threading mode.
  if (sqlite3_open_v2(path.c_str(), &database_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite leaves the handle null only when it could not allocate one, hence the fixed text.
    throw ShortlistError(database_ != nullptr ? sqlite3_errmsg(database_) : "out of memory");
  }
  // Waits up to two seconds for a lock held by another connection before a statement fails as
  // busy.
  sqlite3_busy_timeout(database_, 2000);
  // A file that is not an SQLite database fails here.
  Execute(kSchema, {});
  // A file with our table but damaged pages shows itself here rather than on a later write.
  Statement check;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(database_, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
    throw ShortlistError(sqlite3_errmsg(database_));
  }
  check.reset(raw);
  // quick_check returns the single row "ok" when it finds nothing wrong.
  if (sqlite3_step(check.get()) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) != "ok") {
    throw ShortlistError("the file is damaged");
  }
  // Reading every row also fails for an existing shortlist table with other columns, since CREATE
  // TABLE IF NOT EXISTS leaves such a table as it is.
  Entries();
}

// Runs one statement that returns no rows, binding values in order to ?1, ?2 and so on. Any result
// other than done throws with SQLite's message.
void ShortlistStore::Execute(const char* sql, const std::vector<std::string>& values) const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(database_, sql, -1, &raw, nullptr) != SQLITE_OK) {
    throw ShortlistError(sqlite3_errmsg(database_));
  }
  const Statement statement(raw);
  for (std::size_t index = 0; index < values.size(); ++index) {
    // SQLITE_STATIC uses the caller's strings without copying; they outlive the statement, which
    // is finalized when this call ends.
    sqlite3_bind_text(raw, static_cast<int>(index + 1), values[index].data(),
                      static_cast<int>(values[index].size()), SQLITE_STATIC);
  }
  if (sqlite3_step(raw) != SQLITE_DONE) throw ShortlistError(sqlite3_errmsg(database_));
}

void ShortlistStore::Add(const velmoro::Verdict& verdict) {
  // A verdict counts as asked when it has a source, or when the name is invalid, which is known
  // without asking.
  const bool asked = verdict.Source != velmoro::VerdictSource::None ||
                     verdict.Kind == velmoro::Availability::Invalid;
  // The insert leaves an existing row and its note alone; a new row gets an empty verdict and time
  // when not asked. For example, a listed name marked "taken" with a note, added again without a
  // source, keeps both.
  Execute(
      "INSERT INTO shortlist (domain, verdict, checked, note) VALUES (?1, ?2, ?3, '') "
      "ON CONFLICT (domain) DO NOTHING",
      {verdict.Domain, asked ? std::string(velmoro::AvailabilityText(verdict.Kind)) : "",
       asked ? Now() : ""});
  if (asked) Record(verdict);
}

// A domain that is not listed changes no row and throws nothing.
void ShortlistStore::Record(const velmoro::Verdict& verdict) {
  Execute("UPDATE shortlist SET verdict = ?2, checked = ?3 WHERE domain = ?1",
          {verdict.Domain, std::string(velmoro::AvailabilityText(verdict.Kind)), Now()});
}

void ShortlistStore::SetNote(const std::string& domain, const std::string& note) {
  Execute("UPDATE shortlist SET note = ?2 WHERE domain = ?1", {domain, note});
}

void ShortlistStore::Remove(const std::string& domain) {
  Execute("DELETE FROM shortlist WHERE domain = ?1", {domain});
}

// Reads the whole table on each call.
bool ShortlistStore::Contains(const std::string& domain) const {
  for (const ShortlistEntry& entry : Entries()) {
    if (entry.Domain == domain) return true;
  }
  return false;
}

std::vector<ShortlistEntry> ShortlistStore::Entries() const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(database_,
                         "SELECT domain, verdict, checked, note FROM shortlist ORDER BY domain", -1,
                         &raw, nullptr) != SQLITE_OK) {
    throw ShortlistError(sqlite3_errmsg(database_));
  }
  const Statement statement(raw);
  // NULL columns come back as empty strings.
  const auto text = [raw](int column) {
    const auto* bytes = sqlite3_column_text(raw, column);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes)) : std::string();
  };
  std::vector<ShortlistEntry> entries;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    entries.push_back({text(0), text(1), text(2), text(3)});
  }
  // Any stop other than done is a read error, not the end of the rows.
  if (step != SQLITE_DONE) throw ShortlistError(sqlite3_errmsg(database_));
  return entries;
}
