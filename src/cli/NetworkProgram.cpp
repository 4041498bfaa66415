// SPDX-License-Identifier: MIT
#include "NetworkProgram.h"

#include <filesystem>
#include <string_view>

#include "Commands.h"
#include "Failure.h"
#include "SystemProcess.h"
#include "Utf8Path.h"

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
// Where the helper sits: beside velmoro-cli in the build tree, and in the installed tree at
// VELMORO_NETWORK_PROGRAM_DIR, relative to the folder of the installed velmoro-cli, so that an
// installed tree still works wherever it is moved to.
std::string NetworkProgramPath() {
  const fs::path folder = PathFromUtf8(OwnProgramPath()).parent_path();
  const std::string installed = Utf8FromPath(
      (folder / VELMORO_NETWORK_PROGRAM_DIR / VELMORO_NETWORK_PROGRAM).lexically_normal());
  const std::string beside = Utf8FromPath(folder / VELMORO_NETWORK_PROGRAM);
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
