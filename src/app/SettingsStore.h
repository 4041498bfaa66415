// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// A failure of the settings store, with the text the error box shows.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file itself, for the groups of the menus and windows around the form.
std::unique_ptr<QSettings> SettingsFile();

// The per-user connection settings: organisation "Velmoro", application "LocalCfg", in the
// platform's native store (~/.config/Velmoro/LocalCfg.conf here, the registry on Windows).
// Open for one reading or writing pass only.
class SettingsStore {
 public:
  SettingsStore();

  // Nothing when the value is missing; SettingsError when it holds the wrong kind of data.
  std::optional<QString> ReadString(const char* name) const;
  std::optional<std::int32_t> ReadInteger(const char* name) const;

  void WriteString(const char* name, const QString& value);
  void WriteInteger(const char* name, std::int32_t value);
  // Stores what was written; SettingsError naming the first value when the store refuses.
  void Commit();

 private:
  QSettings settings_;
  std::string firstWritten_;
};
