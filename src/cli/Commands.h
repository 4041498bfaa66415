// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <array>
#include <functional>

namespace velmoro::cli {

struct CommandStreams;

// A subcommand as the list of --help shows it.
struct CommandSummary {
  const char* Name;
  const char* Description;
};

inline constexpr CommandSummary kLearnSummary{
    "learn", "Learn the trigrams of text files and write them as a Dictionary file"};
inline constexpr CommandSummary kGenerateSummary{
    "generate", "Generate words from Dictionary files, or from the built-in dictionary"};
inline constexpr CommandSummary kDumpSummary{
    "dump", "Print every entry of a Dictionary file in table order"};
inline constexpr CommandSummary kScoreSummary{
    "score",
    "Score names by how natural they are under a Dictionary (the built-in one when none is "
    "given): NAME, score, percentile, and ok or why the filters would reject it"};
inline constexpr CommandSummary kWhoisSummary{
    "whois", "Ask the WHOIS server about DOMAIN and print its whole answer"};
inline constexpr CommandSummary kCheckSummary{
    "check", "Say whether each NAME is free, taken or unknown as a domain (RDAP, then WHOIS)"};
inline constexpr CommandSummary kFindSummary{
    "find", "Generate names and check them until COUNT free domains are found"};

// velmoro-cli runs the subcommands that need no network itself; those that do run in
// velmoro-cli-net, the only program that links the network libraries (libcurl, SQLite, c-ares,
// libidn2), so that a run of generate loads none of them.
inline constexpr std::array kOfflineCommands{kLearnSummary, kGenerateSummary, kDumpSummary};
// Listed after the network subcommands, where --help has always shown it.
inline constexpr std::array kLaterOfflineCommands{kScoreSummary};
inline constexpr std::array kNetworkCommands{kWhoisSummary, kCheckSummary, kFindSummary};

// Each adds its subcommand to app; when that subcommand runs, its exit status goes to exitCode.
void AddLearnCommand(CLI::App& app, int& exitCode);
void AddGenerateCommand(CLI::App& app, int& exitCode);
void AddDumpCommand(CLI::App& app, int& exitCode);
void AddWhoisCommand(CLI::App& app, int& exitCode);
// check and find read and write the streams given (CheckReport.h).
void AddCheckCommand(CLI::App& app, int& exitCode, const CommandStreams& streams);
void AddFindCommand(CLI::App& app, int& exitCode, const CommandStreams& streams);
void AddScoreCommand(CLI::App& app, int& exitCode);

// Lists a subcommand that the other program runs; when it is chosen all the same, run gives the
// exit status. Its arguments are left for that program to judge.
void AddCommandRunElsewhere(CLI::App& app, const CommandSummary& summary, int& exitCode,
                            std::function<int()> run);

// The top level that both programs share (description, --help, --version, one subcommand) with
// the subcommands that addCommands adds, in the order of --help; parses the arguments, runs the
// chosen subcommand and gives the exit status.
int RunCommandLine(int argc, char** argv,
                   const std::function<void(CLI::App& app, int& exitCode)>& addCommands);

}  // namespace velmoro::cli
