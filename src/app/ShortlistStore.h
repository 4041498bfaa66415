// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Verdict.h"

struct sqlite3;

// The shortlist cannot be read or written: the person's text.
class ShortlistError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ShortlistEntry {
  std::string Domain;
  std::string Verdict;  // "free", "taken", ...; empty when never checked
  std::string Checked;  // when, as ISO 8601 UTC; empty when never checked
  std::string Note;
};

// The names a person keeps, in an SQLite file. A file that is not a shortlist database (damaged,
// or something else) is moved aside and a new one started; Notice then says so, once.
class ShortlistStore {
 public:
  // Throws ShortlistError when no shortlist can be opened at path at all.
  explicit ShortlistStore(const std::string& path);
  ~ShortlistStore();
  ShortlistStore(const ShortlistStore&) = delete;
  ShortlistStore& operator=(const ShortlistStore&) = delete;

  const std::string& Notice() const { return notice_; }

  // Adds the domain, or updates its verdict, keeping its note. A verdict without source (never
  // asked) leaves a known verdict as it was. Throws ShortlistError.
  void Add(const velmoro::Verdict& verdict);
  // Updates the verdict of a domain already listed. Throws ShortlistError.
  void Record(const velmoro::Verdict& verdict);
  void SetNote(const std::string& domain, const std::string& note);
  void Remove(const std::string& domain);
  bool Contains(const std::string& domain) const;
  // By domain.
  std::vector<ShortlistEntry> Entries() const;

 private:
  void Open(const std::string& path);
  void Execute(const char* sql, const std::vector<std::string>& values) const;

  sqlite3* database_ = nullptr;
  std::string notice_;
};

// shortlist.sqlite3 in the application's data folder.
std::string DefaultShortlistPath();
