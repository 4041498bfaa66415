// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "Verdict.h"

class UserInteraction;

// What an export dialog says and suggests: "Export free names", "free-names".
struct ExportDialog {
  QString Title;
  QString BaseName;
};

// Asks for a file and writes the verdicts there as CSV or JSON Lines (the type picked, or the
// suffix typed), with the command line's own writer; with scores, the score of each verdict's
// name in the same order, as `find` writes it. Returns what it did for a status line ("Exported
// 10 names to free-names.csv"); nothing when the dialog was cancelled or the file could not be
// written, which a message says.
std::optional<QString> ExportVerdicts(UserInteraction& interaction, const ExportDialog& dialog,
                                      const std::vector<velmoro::Verdict>& verdicts,
                                      const std::vector<std::optional<double>>* scores = nullptr);

// The domains, one a line, on the clipboard; returns what it did ("Copied 10 domains").
QString CopyDomains(const std::vector<velmoro::Verdict>& verdicts);
