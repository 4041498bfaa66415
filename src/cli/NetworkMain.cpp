// SPDX-License-Identifier: MIT
// velmoro-cli-net: the subcommands of velmoro-cli that use the network, which velmoro-cli hands
// over to with the arguments it was given.
#include <string>

#include "CheckReport.h"
#include "Commands.h"
#include "Failure.h"
#include "SystemProcess.h"

int main(int argc, char** argv) {
  using namespace velmoro::cli;
  PrepareStandardStreams();
  UseUtf8Arguments(argc, argv);
  return RunCommandLine(argc, argv, [](CLI::App& app, int& exitCode) {
    // Listed as well, so that every --help and usage message reads as velmoro-cli's own.
    const auto addOffline = [&app, &exitCode](const auto& commands) {
      for (const CommandSummary& command : commands) {
        AddCommandRunElsewhere(app, command, exitCode, [&command] {
          Fail(command.Name, std::string("run it as velmoro-cli ") + command.Name);
          return 2;
        });
      }
    };
    addOffline(kOfflineCommands);
    AddWhoisCommand(app, exitCode);
    AddCheckCommand(app, exitCode, ProcessStreams());
    AddFindCommand(app, exitCode, ProcessStreams());
    addOffline(kLaterOfflineCommands);
  });
}
