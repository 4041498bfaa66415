// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

namespace velmoro::cli {

// Each adds its subcommand to app; when that subcommand runs, its exit status goes to exitCode.
void AddLearnCommand(CLI::App& app, int& exitCode);
void AddGenerateCommand(CLI::App& app, int& exitCode);
void AddDumpCommand(CLI::App& app, int& exitCode);
void AddWhoisCommand(CLI::App& app, int& exitCode);
void AddCheckCommand(CLI::App& app, int& exitCode);
void AddFindCommand(CLI::App& app, int& exitCode);
void AddScoreCommand(CLI::App& app, int& exitCode);

}  // namespace velmoro::cli
