// SPDX-License-Identifier: MIT
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Velmoro invents pronounceable names from the trigrams of sample texts.",
               "velmoro-cli"};
  app.set_version_flag("--version", "velmoro-cli " VELMORO_VERSION);
  app.require_subcommand(1);
  app.failure_message(CLI::FailureMessage::help);

  int exitCode = EXIT_SUCCESS;
  velmoro::cli::AddLearnCommand(app, exitCode);
  velmoro::cli::AddGenerateCommand(app, exitCode);
  velmoro::cli::AddDumpCommand(app, exitCode);
  velmoro::cli::AddWhoisCommand(app, exitCode);
  velmoro::cli::AddCheckCommand(app, exitCode);
  velmoro::cli::AddFindCommand(app, exitCode);
  velmoro::cli::AddScoreCommand(app, exitCode);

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
