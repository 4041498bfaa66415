// SPDX-License-Identifier: MIT
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "Commands.h"
#include "DomainName.h"
#include "Failure.h"
#include "NameLines.h"

namespace velmoro::cli {
namespace {

struct CheckCommandOptions {
  CheckOptions Check;
  std::vector<std::string> Names;
};

// The names of the arguments or, without any, the lines of standard input; blank lines are
// skipped, and lines too long for a name are not kept whole.
NameSource NamesToCheck(const std::vector<std::string>& names) {
  if (!names.empty()) {
    return [&names, next = std::size_t{0}]() mutable -> std::optional<std::string> {
      if (next == names.size()) return std::nullopt;
      return names[next++];
    };
  }
  return [] { return ReadNameLine(std::cin, kMostNameBytes); };
}

int RunCheck(const CheckCommandOptions& options) {
  std::unique_ptr<VerdictCache> cache;
  auto run = PrepareCheckRun(options.Check, cache);
  if (!run) return EXIT_FAILURE;

  VerdictWriter writer(options.Check.Format, stdout);
  ProgressLine progress;
  const std::optional<std::int64_t> total =
      options.Names.empty() ? std::nullopt : std::optional<std::int64_t>(std::ssize(options.Names));
  std::int64_t done = 0;
  std::int64_t free = 0;
  CheckAvailability(
      *run, NamesToCheck(options.Names),
      [&](const Verdict& verdict) {
        progress.MakeWayForOutput();
        writer.Write(verdict);
        ++done;
        if (verdict.Kind == Availability::Free) ++free;
        progress.Show(done, total, free);
        return writer.Good();
      },
      [&](const std::string& notice) {
        progress.Clear();
        ReportNotice(notice);
      });
  progress.Clear();
  if (!writer.Good()) return Fail("stdout", "Error write file!");
  return EXIT_SUCCESS;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<CheckCommandOptions>();
  CLI::App* command = app.add_subcommand(kCheckSummary.Name, kCheckSummary.Description);
  AddCheckOptions(*command, options->Check, TldOption::One);
  command->add_option("NAME", options->Names,
                      "Names or domains to check (default: one a line from standard input)");
  command->callback([options, &exitCode] { exitCode = RunCheck(*options); });
}

}  // namespace velmoro::cli
