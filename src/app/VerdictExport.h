// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "Verdict.h"

class UserInteraction;

// Asks for a file and writes the verdicts there as CSV or JSON Lines (by the name's suffix),
// through the command line's own writer. Says so when the file cannot be written.
void ExportVerdicts(UserInteraction& interaction, const std::vector<velmoro::Verdict>& verdicts);
// The same with the score of each verdict's name, in the same order, as `find` writes it.
void ExportVerdicts(UserInteraction& interaction, const std::vector<velmoro::Verdict>& verdicts,
                    const std::vector<std::optional<double>>& scores);

// The domains, one a line, on the clipboard.
void CopyDomains(const std::vector<velmoro::Verdict>& verdicts);
