// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velmoro::cli {

// What may reach a terminal unchanged; everything else is shown as \xNN.
enum class TerminalText {
  // A server's answer: any text, but no control characters other than tab, CR and LF.
  Answer,
  // A generated word: printable UTF-8 only.
  Word,
};

// Makes bytes from a file or a peer safe to show on a terminal: what a terminal would act on
// (escape sequences, C1 controls, stray bytes that are not UTF-8) is written as \xNN.
std::string EscapeForTerminal(std::string_view bytes, TerminalText kind);

// True when stream is a terminal, so that bytes meant for a person get escaped; files and pipes
// get the bytes as they are. Each system answers in its own file (SystemProcess.h).
bool IsTerminal(std::FILE* stream);

}  // namespace velmoro::cli
