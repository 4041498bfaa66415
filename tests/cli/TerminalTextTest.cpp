// SPDX-License-Identifier: MIT
#include "TerminalText.h"

#include <gtest/gtest.h>

namespace velmoro::cli {
namespace {

// One input with its expected escaping in each mode; Name labels a failing case.
struct Case {
  const char* Name;
  std::string Bytes;
  std::string AsAnswer;
  std::string AsWord;
};

TEST(EscapeForTerminal, KeepsTextAndShowsWhatATerminalWouldActOn) {
  // Both modes show ESC, NUL, DEL and C1 controls, raw or UTF-8 encoded, as \xNN. Answer keeps
  // tab, CR, LF and a lone Latin-1 byte as text, where Word escapes them. For broken UTF-8, Answer
  // keeps some bytes and escapes others, so the cut E2 82 becomes E2 then \x82, while Word escapes
  // every byte.
  const Case cases[] = {
      {"plain text", "Domain Name: A.COM", "Domain Name: A.COM", "Domain Name: A.COM"},
      {"line controls", "a\tb\r\n", "a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {"escape sequence", "\x1B]52;c;cGFzcw==\x07", "\\x1B]52;c;cGFzcw==\\x07",
       "\\x1B]52;c;cGFzcw==\\x07"},
      {"device status report", "\x1B[6n", "\\x1B[6n", "\\x1B[6n"},
      {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F", "a\\x00b\\x7F"},
      {"UTF-8 letters", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC",
       "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"C1 control in UTF-8",
       "\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J", "\\xC2\\x9B2J"},
      {"raw C1 byte",
       "\x9B"
       "2J",
       "\\x9B2J", "\\x9B2J"},
      {"Latin-1 letter", "caf\xE9", "caf\xE9", "caf\\xE9"},
      {"cut sequence", "\xE2\x82", "\xE2\\x82", "\\xE2\\x82"},
      {"overlong slash", "\xC0\xAF", "\xC0\xAF", "\\xC0\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xED\xA0\\x80", "\\xED\\xA0\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeForTerminal(c.Bytes, TerminalText::Answer), c.AsAnswer) << c.Name;
    EXPECT_EQ(EscapeForTerminal(c.Bytes, TerminalText::Word), c.AsWord) << c.Name;
  }
}

}  // namespace
}  // namespace velmoro::cli
