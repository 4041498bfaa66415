// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "SystemProcess.h"

namespace velmoro::cli {

// Reports a refusal in the program's own words and gives the failure exit status.
inline int Fail(std::string_view subject, std::string_view message) {
  std::cerr << "velmoro-cli: ";
  if (!subject.empty()) std::cerr << subject << ": ";
  std::cerr << message << '\n';
  return EXIT_FAILURE;
}

// The same on stream.
inline int Fail(std::FILE* stream, std::string_view subject, std::string_view message) {
  std::string line = "velmoro-cli: ";
  if (!subject.empty()) line.append(subject).append(": ");
  line.append(message).push_back('\n');
  WriteOut(stream, line);
  return EXIT_FAILURE;
}

}  // namespace velmoro::cli
