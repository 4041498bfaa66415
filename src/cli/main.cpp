// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "NetworkProgram.h"
#include "SystemProcess.h"

int main(int argc, char** argv) {
  using namespace velmoro::cli;
  PrepareStandardStreams();
  UseUtf8Arguments(argc, argv);
  // Handing over before anything else is set up keeps the network subcommands' start-up, signals
  // and exit statuses entirely their own.
  if (ChoosesNetworkCommand(argc, argv)) return RunNetworkProgram(argc, argv);
  return RunCommandLine(argc, argv, [argc, argv](CLI::App& app, int& exitCode) {
    AddLearnCommand(app, exitCode);
    AddGenerateCommand(app, exitCode);
    AddDumpCommand(app, exitCode);
    for (const CommandSummary& command : kNetworkCommands) {
      AddCommandRunElsewhere(app, command, exitCode,
                             [argc, argv] { return RunNetworkProgram(argc, argv); });
    }
    AddScoreCommand(app, exitCode);
  });
}
