// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "NetworkProgram.h"

int main(int argc, char** argv) {
  using namespace velmoro::cli;
  // Handing over before anything else is set up keeps the network subcommands' start-up, signals
  // and exit statuses entirely their own.
  if (ChoosesNetworkCommand(argc, argv)) return RunNetworkProgram(argv);
  return RunCommandLine(argc, argv, [argv](CLI::App& app, int& exitCode) {
    AddLearnCommand(app, exitCode);
    AddGenerateCommand(app, exitCode);
    AddDumpCommand(app, exitCode);
    for (const CommandSummary& command : kNetworkCommands) {
      AddCommandRunElsewhere(app, command, exitCode, [argv] { return RunNetworkProgram(argv); });
    }
    AddScoreCommand(app, exitCode);
  });
}
