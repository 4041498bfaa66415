// SPDX-License-Identifier: MIT
#include "SettingsStore.h"

namespace {

SettingsError ErrorFor(const char* format, const char* name) {
  return SettingsError(QString::fromLatin1(format).arg(QLatin1String(name)).toStdString());
}

}  // namespace

std::unique_ptr<QSettings> SettingsFile() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Velmoro"), QStringLiteral("LocalCfg"));
}

SettingsStore::SettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmoro"),
                QStringLiteral("LocalCfg")) {}

std::optional<QString> SettingsStore::ReadString(const char* name) const {
  const QVariant value = settings_.value(QLatin1String(name));
  if (!value.isValid()) return std::nullopt;
  // A list or any other typed value is not a string.
  if (value.typeId() != QMetaType::QString) throw ErrorFor("Invalid data type for '%1'", name);
  return value.toString();
}

std::optional<std::int32_t> SettingsStore::ReadInteger(const char* name) const {
  const QVariant value = settings_.value(QLatin1String(name));
  if (!value.isValid()) return std::nullopt;
  if (value.typeId() == QMetaType::Int) return value.toInt();
  if (value.typeId() != QMetaType::QString) throw ErrorFor("Invalid data type for '%1'", name);
  // Text files keep numbers as text: a number that does not fit 32 bits cannot be read into
  // them, and any other text is not a number at all.
  bool isNumber = false;
  const qlonglong number = value.toString().toLongLong(&isNumber);
  if (!isNumber) throw ErrorFor("Invalid data type for '%1'", name);
  if (number != static_cast<std::int32_t>(number)) {
    throw ErrorFor("Failed to get data for '%1'", name);
  }
  return static_cast<std::int32_t>(number);
}

void SettingsStore::WriteString(const char* name, const QString& value) {
  if (firstWritten_.empty()) firstWritten_ = name;
  settings_.setValue(QLatin1String(name), value);
}

void SettingsStore::WriteInteger(const char* name, std::int32_t value) {
  if (firstWritten_.empty()) firstWritten_ = name;
  settings_.setValue(QLatin1String(name), value);
}

void SettingsStore::Commit() {
  settings_.sync();
  if (settings_.status() != QSettings::NoError && !firstWritten_.empty()) {
    throw ErrorFor("Failed to set data for '%1'", firstWritten_.c_str());
  }
}
