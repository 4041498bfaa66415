// SPDX-License-Identifier: MIT
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "Commands.h"
#include "DomainName.h"
#include "Failure.h"
#include "NameLines.h"
#include "RunInterrupts.h"

namespace velmoro::cli {
namespace {

struct CheckCommandOptions {
  CheckOptions Check;
  std::vector<std::string> Names;
};

// The names of the arguments or, without any, the lines of standard input; blank lines are
// skipped, and lines too long for a name are not kept whole.
NameSource NamesGiven(const std::vector<std::string>& names) {
  if (!names.empty()) {
    return [&names, next = std::size_t{0}]() mutable -> std::optional<std::string> {
      if (next == names.size()) return std::nullopt;
      return names[next++];
    };
  }
  return [] { return ReadNameLine(std::cin, kMostNameBytes); };
}

// With several TLDs, each name without a dot once on each of them; a domain stays as it is.
NameSource OnEachTld(NameSource names, std::vector<std::string> tlds) {
  if (tlds.size() == 1) return names;
  const std::size_t count = tlds.size();
  return [names = std::move(names), tlds = std::move(tlds), name = std::string(),
          next = count]() mutable -> std::optional<std::string> {
    if (next == tlds.size()) {
      const std::optional<std::string> given = names();
      if (!given) return std::nullopt;
      if (given->find('.') != std::string::npos) return given;
      name = *given;
      next = 0;
    }
    return name + '.' + tlds[next++];
  };
}

int RunCheck(const CheckCommandOptions& options) {
  std::unique_ptr<VerdictCache> cache;
  auto run = PrepareCheckRun(options.Check, cache);
  if (!run) return EXIT_FAILURE;
  const std::vector<std::string> tlds = *SplitTlds(options.Check.Tld);

  std::stop_source stop;
  run->Stop = stop.get_token();
  std::mutex output;
  const RunInterrupts interrupts(stop, output);
  VerdictWriter writer(options.Check.Format, stdout);
  ProgressLine progress;
  const std::optional<std::int64_t> total =
      options.Names.empty()
          ? std::nullopt
          : std::optional<std::int64_t>(std::ssize(options.Names) * std::ssize(tlds));
  std::int64_t done = 0;
  std::int64_t free = 0;
  CheckAvailability(
      *run, OnEachTld(NamesGiven(options.Names), tlds),
      [&](const Verdict& verdict) {
        const std::lock_guard<std::mutex> line(output);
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
  if (interrupts.Signal() != 0) return interrupts.ExitStatus();
  if (interrupts.OutputClosed()) return RunInterrupts::ClosedOutputStatus();
  if (!writer.Good()) return Fail("stdout", "Error write file!");
  return EXIT_SUCCESS;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<CheckCommandOptions>();
  CLI::App* command = app.add_subcommand(kCheckSummary.Name, kCheckSummary.Description);
  AddCheckOptions(*command, options->Check, TldOption::NamesWithoutDot);
  command->add_option("NAME", options->Names,
                      "Names or domains to check (default: one a line from standard input)");
  command->callback([options, &exitCode] { exitCode = RunCheck(*options); });
}

}  // namespace velmoro::cli
