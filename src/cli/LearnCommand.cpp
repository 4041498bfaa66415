// SPDX-License-Identifier: MIT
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
#include "SystemProcess.h"
#include "TerminalText.h"

namespace velmoro::cli {
namespace {

// The name that stands for standard input among the texts.
constexpr std::string_view kStandardInput = "-";

// Input is an optional Dictionary to extend. Output and at least one text are required, and the
// texts are learned in the order given.
struct LearnOptions {
  bool EnglishOnly = false;
  std::string Input;
  std::string Output;
  std::vector<std::string> Texts;
};

// A one-line percentage on stderr, redrawn only when the whole percent changes; for a pipe, which
// has no size, the megabytes read so far.
class TerminalProgress {
 public:
  explicit TerminalProgress(const std::string& name) : name_(name) {}
  // Ends the progress line with a newline, and only if something was drawn, so later stderr output
  // starts on a line of its own.
  ~TerminalProgress() {
    if (shown_) std::cerr << '\n';
  }

  // Both callbacks capture this, so the TerminalProgress must outlive the learning that calls
  // them; RunLearn keeps it for the whole text.
  LearnProgress Callbacks() {
    return {[this](std::int64_t maximum) { maximum_ = maximum; },
            [this](std::int64_t position) { Show(position); }};
  }

 private:
  // A negative maximum shows megabytes instead: position >> 20, so 3145728 bytes shows "3 MiB".
  // Otherwise, with maximum 1000, position 499 gives (500 * 100) / 1000 = 50%. A maximum of 0
  // shows 100%. "\r" redraws over the same line.
  void Show(std::int64_t position) {
    if (maximum_ < 0) {
      shown_ = true;
      std::cerr << "\rLearning " << name_ << ": " << (position >> 20) << " MiB" << std::flush;
      return;
    }
    const int percent = maximum_ > 0 ? static_cast<int>((position + 1) * 100 / maximum_) : 100;
    if (percent == percent_) return;
    percent_ = percent;
    shown_ = true;
    std::cerr << "\rLearning " << name_ << ": " << percent << '%' << std::flush;
  }

  std::string name_;
  std::int64_t maximum_ = -1;  // none until the learning sets one
  // Starts at -1, so the first percentage, even 0, is always drawn.
  int percent_ = -1;
  bool shown_ = false;
};

int RunLearn(const LearnOptions& options) {
  auto dictionary = std::make_unique<TDictionary>();
  // Without --dict, learning starts from an empty Dictionary.
  if (!options.Input.empty() &&
      !LoadDictionaries({options.Input}, *dictionary, options.EnglishOnly)) {
    return EXIT_FAILURE;
  }
  // Progress is drawn only when stderr is a terminal; otherwise the learning gets empty callbacks.
  const bool showProgress = IsTerminal(stderr);
  for (const std::string& text : options.Texts) {
    const bool standardInput = text == kStandardInput;
    TerminalProgress progress(standardInput ? "standard input" : text);
    const LearnProgress callbacks = showProgress ? progress.Callbacks() : LearnProgress{};
    platform::File input = platform::File::StandardInput();
    const LearnOutcome learned =
        standardInput ? LearnOpenFile(input, *dictionary, options.EnglishOnly, callbacks)
                      : LearnTextFile(text, *dictionary, options.EnglishOnly, callbacks);
    // The first text that fails stops the run before anything is written, so Output is not
    // touched.
    if (learned != LearnOutcome::Learned) return Fail(text, MessageFor(learned));
  }
  ReportRefusedTrigrams(*dictionary);
  // The file is written once, after every text has been learned.
  const WriteOutcome written = WriteDictionaryFile(options.Output, *dictionary);
  if (written != WriteOutcome::Written) return Fail(options.Output, MessageFor(written));
  return EXIT_SUCCESS;
}

}  // namespace

void AddLearnCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<LearnOptions>();
  CLI::App* command = app.add_subcommand(kLearnSummary.Name, kLearnSummary.Description);
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only");
  command->add_option("--dict", options->Input, "Dictionary file to start from");
  command->add_option("--output", options->Output, "Dictionary file to write")
      ->required()
      ->check([](const std::string& path) {
        // An empty string means the value is accepted. --output "" gets this message and is
        // refused at parsing.
        return path.empty() ? std::string("the output file needs a name") : std::string();
      });
  command->add_option("TEXT", options->Texts, "Text files to learn, in order; - is standard input")
      ->required();
  command->callback([options, &exitCode] { exitCode = RunLearn(*options); });
}

}  // namespace velmoro::cli
