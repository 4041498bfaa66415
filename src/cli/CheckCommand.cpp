// SPDX-License-Identifier: MIT
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "CheckReport.h"
#include "Commands.h"
#include "DomainName.h"
#include "NameLines.h"

namespace velmoro::cli {
namespace {

struct CheckCommandOptions {
  CheckOptions Check;
  std::vector<std::string> Names;
};

// The names of the arguments or, without any, the lines of standard input; blank lines are
// skipped, and lines too long for a name are not kept whole.
NameSource NamesGiven(const std::vector<std::string>& names, std::istream& in) {
  if (!names.empty()) {
    return [&names, next = std::size_t{0}]() mutable -> std::optional<std::string> {
      if (next == names.size()) return std::nullopt;
      return names[next++];
    };
  }
  return [&in] { return ReadNameLine(in, kMostNameBytes); };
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

int RunCheck(const CheckCommandOptions& options, const CommandStreams& streams) {
  std::unique_ptr<VerdictCache> cache;
  auto run = PrepareCheckRun(options.Check, cache, streams.Err);
  if (!run) return EXIT_FAILURE;
  const std::vector<std::string> tlds = *SplitTlds(options.Check.Tld);

  CheckReport report(options.Check.Format, VerdictFields::Plain, streams);
  const std::optional<std::int64_t> total =
      options.Names.empty()
          ? std::nullopt
          : std::optional<std::int64_t>(std::ssize(options.Names) * std::ssize(tlds));
  const auto failed = report.Run(
      *run, OnEachTld(NamesGiven(options.Names, *streams.In), tlds),
      [&](std::size_t, const Verdict& verdict) { return report.Add(verdict, true, {}, total); });
  return failed.value_or(EXIT_SUCCESS);
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode, const CommandStreams& streams) {
  auto options = std::make_shared<CheckCommandOptions>();
  CLI::App* command = app.add_subcommand(kCheckSummary.Name, kCheckSummary.Description);
  AddCheckOptions(*command, options->Check, TldOption::NamesWithoutDot);
  command->add_option("NAME", options->Names,
                      "Names or domains to check (default: one a line from standard input)");
  command->callback([options, streams, &exitCode] { exitCode = RunCheck(*options, streams); });
}

}  // namespace velmoro::cli
