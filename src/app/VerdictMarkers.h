// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>
#include <optional>

#include "Verdict.h"

// The marker beside a name: each verdict has a shape of its own and a colour of its own, so
// neither colour nor shape alone carries it. Painted once and kept.
// Nothing: the name is being checked.
QIcon MarkerFor(std::optional<velmoro::Availability> kind);

// "free", "taken", ..., or "checking".
QString MarkerText(std::optional<velmoro::Availability> kind);

// One line for a tooltip or an accessible description: "name.com: free (rdap) - detail".
QString VerdictLine(const velmoro::Verdict& verdict);
