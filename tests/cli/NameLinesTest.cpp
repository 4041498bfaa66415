// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "NameLines.h"

namespace velmoro::cli {
namespace {

// Collects names until ReadNameLine returns an empty optional at the end of the stream.
std::vector<std::string> NamesIn(const std::string& text, std::size_t most) {
  std::istringstream in(text);
  std::vector<std::string> names;
  while (const auto name = ReadNameLine(in, most)) names.push_back(*name);
  return names;
}

TEST(ReadNameLine, NonBlankLinesWithoutTheirEndsAndLongOnesCut) {
  const struct {
    std::string Text;
    std::vector<std::string> Names;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\n \t\n\r\n  \r\nname\n\n", {"name"}},
      {" a b \n", {" a b "}},
      {"a\r\r\n", {"a\r"}},
      {"\r\r\n", {"\r"}},
      {"12345678\r\n", {"12345678"}},
      {"123456789\n", {"123456789"}},
      {"1234567890\nnext", {"123456789", "next"}},
      {std::string(1 << 20, 'x') + "\r\nnext\n", {"xxxxxxxxx", "next"}},
      {std::string(1 << 20, ' ') + "\nnext\n", {"next"}},
      {std::string(1 << 20, '\0'), {std::string(9, '\0')}},
  };
  for (const auto& c : cases) {
    // With most = 8 a name keeps up to nine bytes: "123456789" stays whole, while "1234567890"
    // loses its 0 and the rest of that line is skipped, so "next" is the following name. Only the
    // final LF or CR LF is removed. Whitespace-only lines are skipped, but a line of NULs is not
    // blank.
    EXPECT_EQ(NamesIn(c.Text, 8), c.Names) << c.Text.substr(0, 20);
  }
}

}  // namespace
}  // namespace velmoro::cli
