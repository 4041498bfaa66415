// SPDX-License-Identifier: MIT
#include "TypedSave.h"

#include <QDir>
#include <QFileInfo>

#include "SettingsStore.h"
#include "UserInteraction.h"

TypedPath ResolveTypedPath(const QString& path, const std::vector<FileType>& types,
                           std::size_t picked) {
  // QFileInfo::suffix is what follows the last dot of the file name, so both "names" and "names."
  // give an empty suffix here.
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.isEmpty()) {
    QString named = path;
    // Adding the dot only when it is missing means "names." and "names" both become "names.csv"
    // for a picked suffix "csv", never "names..csv".
    if (!named.endsWith(QLatin1Char('.'))) named += QLatin1Char('.');
    // at() throws std::out_of_range when picked is not an index of types.
    return {named + types.at(picked).Suffix, picked};
  }
  // The first type whose suffix matches wins, and the path keeps its own spelling: "names.CSV"
  // stays as typed and resolves to the "csv" type.
  for (std::size_t type = 0; type < types.size(); ++type) {
    if (suffix.compare(types[type].Suffix, Qt::CaseInsensitive) == 0) return {path, type};
  }
  // An unknown suffix such as "names.txt" is kept, but the file is written as the picked type.
  return {path, picked};
}

std::optional<TypedPath> ChooseTypedSave(UserInteraction& interaction,
                                         const TypedSaveDialog& dialog) {
  // Each Kind has its own remembered folder under "Folders/<Kind>" in the settings file.
  const QString folderKey = QStringLiteral("Folders/") + dialog.Kind;
  const QString folder = SettingsFile()->value(folderKey, QDir::homePath()).toString();
  UserInteraction::TypedSaveRequest request;
  request.Title = dialog.Title;
  for (const FileType& type : dialog.Types) request.Types << type.Filter;
  request.Type = static_cast<int>(dialog.Type);
  request.FileName = QDir(folder).filePath(dialog.BaseName + QLatin1Char('.') +
                                           dialog.Types.at(dialog.Type).Suffix);
  const auto chosen = interaction.ChooseTypedFileToSave(request);
  if (!chosen) return std::nullopt;
  // A Type the dialog could not map (-1 when its filter is not among the offered ones) or one past
  // the list falls back to the type the dialog opened with.
  const std::size_t picked =
      chosen->Type >= 0 && static_cast<std::size_t>(chosen->Type) < dialog.Types.size()
          ? static_cast<std::size_t>(chosen->Type)
          : dialog.Type;
  TypedPath path = ResolveTypedPath(chosen->Path, dialog.Types, picked);
  // Stored only after a choice that was not cancelled, and taken from the resolved path, so the
  // next dialog of this kind opens in that folder.
  SettingsFile()->setValue(folderKey, QFileInfo(path.Path).absolutePath());
  return path;
}

QString CountOf(std::size_t count, const char* one, const char* many) {
  // Only a count of exactly 1 takes the singular; 0 gives "0 names".
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}
