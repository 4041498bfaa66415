// SPDX-License-Identifier: MIT
// What velmoro-cli asks of the operating system: its own path, programs, running one instead.
#include "SystemProcess.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace velmoro::cli {
namespace {

using velmoro::testing::TempDir;

TEST(SystemProcess, OwnPathNamesThisProgram) {
  const std::string self = OwnProgramPath();
  EXPECT_EQ(PathFromUtf8(self).stem(), "velmoro_cli_tests") << self;
  EXPECT_TRUE(PathFromUtf8(self).is_absolute()) << self;
  EXPECT_TRUE(IsProgram(self));
}

TEST(SystemProcess, FoldersAndMissingFilesAreNoPrograms) {
  const TempDir dir;
  EXPECT_FALSE(IsProgram(Utf8FromPath(dir.Path())));
  EXPECT_FALSE(IsProgram(dir.File("missing")));
}

TEST(SystemProcess, AMissingProgramIsSaidToBeMissing) {
  const TempDir dir;
  std::string name = "velmoro-cli";
  std::vector<char*> argv{name.data(), nullptr};
  const ProgramRun run = RunInstead(dir.File("missing"), argv.data());
  EXPECT_FALSE(run.Started);
  EXPECT_TRUE(run.Missing);
  EXPECT_FALSE(run.Failure.empty());
}

#ifdef _WIN32
// Windows has no exec: the program runs as a child with this process's standard streams, and its
// exit status comes back. Each argument arrives as it was, spaces, quotes, backslashes and
// characters beyond the code page included.
TEST(SystemProcess, TheProgramRunsWithTheSameArgumentsAndItsStatusComesBack) {
  const TempDir dir;
  const struct Case {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out;  // what standard output starts with
  } cases[] = {
      {{"velmoro-cli", "score", "--", "two words", "quote\"d\\", "na\xC3\xAFve\\\\"},
       0,
       "two words\t"},
      {{"velmoro-cli", "generate", "--count", "many"}, 2, ""},
      {{"velmoro-cli", "dump", "missing.VMDic"}, 1, ""},
  };
  for (const Case& c : cases) {
    const std::string outPath = dir.File("out.txt");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE out = ::CreateFileW(PathFromUtf8(outPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    const HANDLE saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, out);
    std::vector<std::string> arguments = c.Arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const ProgramRun run = RunInstead(VELMORO_CLI, argv.data());
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved);
    ::CloseHandle(out);

    ASSERT_TRUE(run.Started) << run.Failure;
    EXPECT_EQ(run.Status, c.Status) << c.Arguments[1];
    const std::string printed = velmoro::testing::ReadBytes(outPath);
    EXPECT_TRUE(printed.starts_with(c.Out)) << printed;
    if (c.Arguments[1] == "score") {
      EXPECT_NE(printed.find("\nquote\"d\\\t"), std::string::npos) << printed;
      EXPECT_NE(printed.find("\nna\xC3\xAFve\\\\\t"), std::string::npos) << printed;
    }
  }
}
#endif

}  // namespace
}  // namespace velmoro::cli
