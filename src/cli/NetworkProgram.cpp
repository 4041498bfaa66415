// SPDX-License-Identifier: MIT
#include "NetworkProgram.h"

#include <filesystem>
#include <string_view>

#include "Commands.h"
#include "Failure.h"
#include "SystemProcess.h"

namespace velmoro::cli {
namespace {

namespace fs = std::filesystem;

// The network subcommand the arguments choose, or nothing.
const CommandSummary* NetworkCommandOf(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with('-')) continue;
    for (const CommandSummary& command : kNetworkCommands) {
      if (argument == command.Name) return &command;
    }
    return nullptr;
  }
  return nullptr;
}

#ifdef VELMORO_NETWORK_PROGRAM
// Paths are UTF-8 inside Velmoro, whatever the system's own encoding.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

// Where the helper sits: beside velmoro-cli in the build tree, and in the installed tree at
// VELMORO_NETWORK_PROGRAM_DIR, relative to the folder of the installed velmoro-cli, so that an
// installed tree still works wherever it is moved to.
std::string NetworkProgramPath() {
  const fs::path folder = PathOf(OwnProgramPath()).parent_path();
  const std::string installed =
      Utf8Of((folder / VELMORO_NETWORK_PROGRAM_DIR / VELMORO_NETWORK_PROGRAM).lexically_normal());
  const std::string beside = Utf8Of(folder / VELMORO_NETWORK_PROGRAM);
  if (!IsProgram(installed) && IsProgram(beside)) return beside;
  return installed;
}
#endif

}  // namespace

bool ChoosesNetworkCommand(int argc, char** argv) {
  return NetworkCommandOf(argc, argv) != nullptr;
}

int RunNetworkProgram([[maybe_unused]] int argc, char** argv) {
#ifdef VELMORO_NETWORK_PROGRAM
  const std::string helper = NetworkProgramPath();
  const ProgramRun run = RunInstead(helper, argv);
  if (run.Started) return run.Status;
  Fail(helper, "cannot run the program for whois, check and find: " + run.Failure);
  return run.Missing ? 127 : 126;
#else
  // Built without the network (VELMORO_NETWORK=OFF): the status of a missing helper.
  const CommandSummary* command = NetworkCommandOf(argc, argv);
  Fail(command != nullptr ? command->Name : "", "this build has no network commands");
  return 127;
#endif
}

}  // namespace velmoro::cli
