// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "NameOptions.h"

class QWidget;

// "Filters...": the name filters in a dialog with Reset; the options as accepted, or nothing when
// cancelled.
std::optional<NameOptions> EditNameFilters(QWidget* parent, const NameOptions& options);
