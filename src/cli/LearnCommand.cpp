#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "DictionaryInput.h"
#include "Failure.h"
#include "Learning.h"
#include "Messages.h"

namespace velmoro::cli {
namespace {

struct LearnOptions {
  bool EnglishOnly = false;
  std::string Input;
  std::string Output;
  std::vector<std::string> Texts;
};

// A one-line percentage on stderr, redrawn only when the whole percent changes.
class TerminalProgress {
 public:
  explicit TerminalProgress(const std::string& name) : name_(name) {}
  ~TerminalProgress() {
    if (shown_) std::cerr << '\n';
  }

  LearnProgress Callbacks() {
    return {[this](std::int64_t maximum) { maximum_ = maximum; },
            [this](std::int64_t position) { Show(position); }};
  }

 private:
  void Show(std::int64_t position) {
    const int percent = maximum_ > 0 ? static_cast<int>((position + 1) * 100 / maximum_) : 100;
    if (percent == percent_) return;
    percent_ = percent;
    shown_ = true;
    std::cerr << "\rLearning " << name_ << ": " << percent << '%' << std::flush;
  }

  std::string name_;
  std::int64_t maximum_ = 0;
  int percent_ = -1;
  bool shown_ = false;
};

int RunLearn(const LearnOptions& options) {
  auto dictionary = std::make_unique<TDictionary>();
  if (!options.Input.empty() &&
      !LoadDictionaries({options.Input}, *dictionary, options.EnglishOnly)) {
    return EXIT_FAILURE;
  }
  const bool showProgress = ::isatty(STDERR_FILENO) == 1;
  for (const std::string& text : options.Texts) {
    LearnOutcome learned;
    if (showProgress) {
      TerminalProgress progress(text);
      learned = LearnTextFile(text, *dictionary, options.EnglishOnly, progress.Callbacks());
    } else {
      learned = LearnTextFile(text, *dictionary, options.EnglishOnly);
    }
    if (learned != LearnOutcome::Learned) return Fail(text, MessageFor(learned));
  }
  const WriteOutcome written = WriteDictionaryFile(options.Output, *dictionary);
  if (written != WriteOutcome::Written) return Fail(options.Output, MessageFor(written));
  return EXIT_SUCCESS;
}

}  // namespace

void AddLearnCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<LearnOptions>();
  CLI::App* command = app.add_subcommand(
      "learn", "Learn the trigrams of text files and write them as a Dictionary file");
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only");
  command->add_option("--dict", options->Input, "Dictionary file to start from");
  command->add_option("--output", options->Output, "Dictionary file to write")->required();
  command->add_option("TEXT", options->Texts, "Text files to learn, in order")->required();
  command->callback([options, &exitCode] { exitCode = RunLearn(*options); });
}

}  // namespace velmoro::cli
