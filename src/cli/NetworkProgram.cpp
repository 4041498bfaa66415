// SPDX-License-Identifier: MIT
#include "NetworkProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "Commands.h"
#include "Failure.h"

namespace velmoro::cli {
namespace {

namespace fs = std::filesystem;

// Where the helper sits: beside velmoro-cli in the build tree, and in the installed tree at
// VELMORO_NETWORK_PROGRAM_DIR, relative to the folder of the installed velmoro-cli, so that an
// installed tree still works wherever it is moved to.
fs::path NetworkProgramPath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path folder = self.parent_path();
  const fs::path installed =
      (folder / VELMORO_NETWORK_PROGRAM_DIR / VELMORO_NETWORK_PROGRAM).lexically_normal();
  const fs::path beside = folder / VELMORO_NETWORK_PROGRAM;
  if (::access(installed.c_str(), X_OK) != 0 && ::access(beside.c_str(), X_OK) == 0) return beside;
  return installed;
}

}  // namespace

bool ChoosesNetworkCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with('-')) continue;
    for (const CommandSummary& command : kNetworkCommands) {
      if (argument == command.Name) return true;
    }
    return false;
  }
  return false;
}

int RunNetworkProgram(char** argv) {
  const fs::path helper = NetworkProgramPath();
  ::execv(helper.c_str(), argv);
  const int error = errno;
  Fail(helper.native(),
       std::string("cannot run the program for whois, check and find: ") + std::strerror(error));
  return error == ENOENT ? 127 : 126;
}

}  // namespace velmoro::cli
