// SPDX-License-Identifier: MIT
#include <cstdio>
#include <memory>
#include <string>

#include "Commands.h"
#include "Dictionary.h"
#include "DictionaryInput.h"
#include "Failure.h"

namespace velmoro::cli {
namespace {

// Parsed `dump` options; they sit in a shared object so that the callback can still reach them
// after AddDumpCommand has returned.
struct DumpOptions {
  bool EnglishOnly = false;
  bool Starts = false;
  std::string Dictionary;
};

// Returns EXIT_FAILURE without printing anything else when the file cannot be loaded, because
// LoadDictionaries has already reported the reason.
int RunDump(const DumpOptions& options) {
  auto dictionary = std::make_unique<TDictionary>();
  if (!LoadDictionaries({options.Dictionary}, *dictionary, options.EnglishOnly)) {
    return EXIT_FAILURE;
  }
  ReportRefusedTrigrams(*dictionary);
  // Characters as decimal bytes, then the weight, or with --starts the word starts of the entries
  // that have any, as the file's word-start records hold them.
  for (std::int32_t i = 0; i < dictionary->Count(); ++i) {
    // The fourth column is StartCount under --starts and Weight otherwise. For example, an entry
    // whose characters are the bytes 116, 104 and 101, with weight 42, prints as "116 104 101 42".
    const std::int32_t value = options.Starts ? dictionary->StartCount(i) : dictionary->Weight(i);
    // Only --starts skips entries that have a zero value; in weight mode, entries with a zero
    // weight are still printed.
    if (options.Starts && value == 0) continue;
    std::fprintf(stdout, "%d %d %d %d\n", dictionary->First(i), dictionary->Second(i),
                 dictionary->Third(i), value);
  }
  // The individual fprintf results are not checked, so this flush together with ferror catches a
  // write failure from any earlier line and turns it into a failing exit.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail("stdout", "Error write file!");
  return EXIT_SUCCESS;
}

}  // namespace

// The callback holds the shared options, and exitCode is captured by reference, so it must outlive
// parsing.
void AddDumpCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand(kDumpSummary.Name, kDumpSummary.Description);
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only when loading");
  command->add_flag("--starts", options->Starts,
                    "Print the word-start records instead: First Second Third StartCount");
  command->add_option("DICT", options->Dictionary, "Dictionary file")->required();
  command->callback([options, &exitCode] { exitCode = RunDump(*options); });
}

}  // namespace velmoro::cli
