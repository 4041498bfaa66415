#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "Dictionary.h"
#include "DictionaryInput.h"

namespace velmoro::cli {
namespace {

struct DumpOptions {
  bool EnglishOnly = false;
  std::string Dictionary;
};

int RunDump(const DumpOptions& options) {
  auto dictionary = std::make_unique<TDictionary>();
  if (!LoadDictionaries({options.Dictionary}, *dictionary, options.EnglishOnly)) {
    return EXIT_FAILURE;
  }
  std::string lines;
  for (std::int32_t i = 0; i < dictionary->Count(); ++i) {
    lines += std::to_string(dictionary->First(i)) + ' ' + std::to_string(dictionary->Second(i)) +
             ' ' + std::to_string(dictionary->Third(i)) + ' ' +
             std::to_string(dictionary->Weight(i)) + '\n';
  }
  std::cout << lines << std::flush;
  return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command =
      app.add_subcommand("dump", "Print every entry of a Dictionary file in table order");
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only when loading");
  command->add_option("DICT", options->Dictionary, "Dictionary file")->required();
  command->callback([options, &exitCode] { exitCode = RunDump(*options); });
}

}  // namespace velmoro::cli
