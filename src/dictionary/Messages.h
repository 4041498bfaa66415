// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "DictionaryFile.h"
#include "Learning.h"
#include "WordGenerator.h"

namespace velmoro {

// The texts a person reads for each refusal; empty for success.
inline constexpr std::string_view kDictionaryEmpty = "Dictionary is empty!";

std::string_view MessageFor(LearnOutcome outcome);
std::string_view MessageFor(ReadOutcome outcome);
std::string_view MessageFor(WriteOutcome outcome);
std::string_view MessageFor(GenerateOutcome outcome);

}  // namespace velmoro
