// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class UserInteraction;

// A file type a save dialog offers: the filter it shows and its one suffix.
struct FileType {
  QString Filter;  // "CSV (*.csv)"
  QString Suffix;  // "csv"
};

// Where a save writes, and as which of the offered types.
struct TypedPath {
  QString Path;
  std::size_t Type = 0;
};

// The picked type's suffix is added to a name without one. A name with another suffix keeps it,
// and is written as that suffix's type when it is one of types, else as the picked one.
TypedPath ResolveTypedPath(const QString& path, const std::vector<FileType>& types,
                           std::size_t picked);

// A save dialog of the windows around the form.
struct TypedSaveDialog {
  QString Title;  // what it does: "Save names as"
  QString Kind;   // the kind of file whose last folder it starts in: "Names", "Export"
  std::vector<FileType> Types;
  std::size_t Type = 0;  // picked when it opens
  QString BaseName;      // suggested with the picked type's suffix: "names"
};

// Runs the dialog in the folder last used for its kind (the home folder the first time) and
// remembers the folder of the file chosen. Nothing when it is cancelled.
std::optional<TypedPath> ChooseTypedSave(UserInteraction& interaction,
                                         const TypedSaveDialog& dialog);

// "1 name", "10 names": a count with its noun, for status lines.
QString CountOf(std::size_t count, const char* one, const char* many);
