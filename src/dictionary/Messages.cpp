// SPDX-License-Identifier: MIT
#include "Messages.h"

namespace velmoro {
namespace {
// Several outcomes share one text: CannotOpen from learning and from reading both give
// kErrorOpenFile, and ReadFailed and Malformed both give kErrorReadFile.
constexpr std::string_view kFileNotFound = "File not found!";
constexpr std::string_view kErrorOpenFile = "Error open file!";
constexpr std::string_view kErrorReadFile = "Error read file!";
constexpr std::string_view kUnableOpenFile = "Unable open file!";
constexpr std::string_view kErrorWriteFile = "Error write file!";
}  // namespace

std::string_view MessageFor(LearnOutcome outcome) {
  switch (outcome) {
    case LearnOutcome::Learned:
      return {};
    case LearnOutcome::FileNotFound:
      return kFileNotFound;
    case LearnOutcome::CannotOpen:
      return kErrorOpenFile;
    case LearnOutcome::ReadFailed:
      return kErrorReadFile;
  }
  // A value outside the named outcomes, which an enum class can hold after a cast, ends up here
  // and reads as success, with no text.
  return {};
}

std::string_view MessageFor(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::Loaded:
      return {};
    case ReadOutcome::CannotOpen:
      return kErrorOpenFile;
    case ReadOutcome::Malformed:
      return kErrorReadFile;
  }
  return {};
}

std::string_view MessageFor(WriteOutcome outcome) {
  switch (outcome) {
    case WriteOutcome::Written:
      return {};
    case WriteOutcome::DictionaryEmpty:
      return kDictionaryEmpty;
    case WriteOutcome::CannotCreate:
      // Failing to create the output file has its own text, unlike failing to open an input file.
      return kUnableOpenFile;
    case WriteOutcome::WriteFailed:
      return kErrorWriteFile;
  }
  return {};
}

// Only DictionaryEmpty is a refusal here. Every other generate outcome gets the empty text of
// success.
std::string_view MessageFor(GenerateOutcome outcome) {
  return outcome == GenerateOutcome::DictionaryEmpty ? kDictionaryEmpty : std::string_view{};
}

}  // namespace velmoro
