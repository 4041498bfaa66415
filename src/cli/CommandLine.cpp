// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <exception>
#include <iostream>
#include <utility>

#include "Commands.h"

namespace velmoro::cli {
namespace {

// A usage error is its one line and where to read more: the whole --help after each would bury it.
std::string UsageErrorText(const CLI::App*, const CLI::Error& error) {
  return std::string("velmoro-cli: ") + error.what() + "\nRun with --help for more information.\n";
}

// A repeatable option takes one value per use, so that "--known-taken nic.io a.io" leaves a.io
// to the names.
void TakeOneValuePerUse(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) {
    if (!option->get_positional()) option->allow_extra_args(false);
  }
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    TakeOneValuePerUse(*command);
  }
}

}  // namespace

void AddCommandRunElsewhere(CLI::App& app, const CommandSummary& summary, int& exitCode,
                            std::function<int()> run) {
  CLI::App* command = app.add_subcommand(summary.Name, summary.Description);
  command->prefix_command();
  command->set_help_flag();
  command->callback([run = std::move(run), &exitCode] { exitCode = run(); });
}

int RunCommandLine(int argc, char** argv,
                   const std::function<void(CLI::App& app, int& exitCode)>& addCommands) {
  CLI::App app{"Velmoro invents pronounceable names from the trigrams of sample texts.",
               "velmoro-cli"};
  app.set_version_flag("--version", "velmoro-cli " VELMORO_VERSION);
  app.require_subcommand(1);
  app.failure_message(UsageErrorText);
  // Options are --x only, on Windows too, where /x would be one and a path like /data/x.VMDic
  // would not reach the command. Subcommands inherit it.
  app.allow_windows_style_options(false);

  int exitCode = EXIT_SUCCESS;
  addCommands(app, exitCode);
  TakeOneValuePerUse(app);

  // Whatever escapes a command becomes a message and a failure status, never an abort.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == EXIT_SUCCESS ? EXIT_SUCCESS : 2;  // --help and --version end here too
  } catch (const std::exception& error) {
    std::cerr << "velmoro-cli: " << error.what() << '\n';
    return EXIT_FAILURE;
  } catch (...) {
    std::cerr << "velmoro-cli: unexpected failure\n";
    return EXIT_FAILURE;
  }
  return exitCode;
}

}  // namespace velmoro::cli
