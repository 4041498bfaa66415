// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "CheckConfig.h"

class QWidget;

// "Check settings...": the [Check] settings in a dialog; the settings as accepted, or nothing when
// cancelled. TLDs that are not labels keep the dialog open with a message.
std::optional<CheckConfig> EditCheckSettings(QWidget* parent, const CheckConfig& config);
