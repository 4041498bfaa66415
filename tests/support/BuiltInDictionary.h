// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "DefaultDictionary.h"

namespace velmoro {

// The built-in dictionary with its word starts and words, loaded once for a whole test program or
// benchmark.
inline const TDictionary& BuiltIn() {
  static const std::unique_ptr<TDictionary> dictionary = [] {
    auto d = std::make_unique<TDictionary>();
    LoadDefaultDictionary(*d, false);
    return d;
  }();
  return *dictionary;
}

}  // namespace velmoro
