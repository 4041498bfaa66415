// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace velmoro::cli {

// Reports a refusal in the program's own words and gives the failure exit status.
inline int Fail(std::string_view subject, std::string_view message) {
  std::cerr << "velmoro-cli: ";
  if (!subject.empty()) std::cerr << subject << ": ";
  std::cerr << message << '\n';
  return EXIT_FAILURE;
}

}  // namespace velmoro::cli
