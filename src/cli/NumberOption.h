// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

namespace velmoro::cli {

// "4", "0.5": a number as people write it.
template <typename T>
std::string NumberText(T value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// A number option held to least..most, its help reading "INT 1 to 64 (default: 4)" or
// "INT 0 or more" rather than CLI11's "INT:INT in [1 - 64]=4". The value's starting one is shown
// as the default unless showDefault says it means nothing (an option that is off until given).
template <typename T>
CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, T& value,
                             const std::string& description, T least, T most,
                             bool showDefault = true) {
  std::string text = std::is_integral_v<T> ? "INT " : "NUMBER ";
  text += NumberText(least);
  text += most == std::numeric_limits<T>::max() ? " or more" : " to " + NumberText(most);
  if (showDefault) text += " (default: " + NumberText(value) + ")";
  return command.add_option(name, value, description)
      ->check(CLI::Range(least, most))
      ->option_text(text);
}

}  // namespace velmoro::cli
