// SPDX-License-Identifier: MIT
#include "Learning.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "SystemFile.h"

namespace velmoro {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

// Below this, a block's words cost less than handing them to another thread.
constexpr std::size_t kThreadedWords = 64 << 10;

// One run over a text in blocks: its trigram windows and its words.
class TextWalk {
 public:
  TextWalk(TDictionary& dictionary, bool englishOnly)
      : dictionary_(dictionary), englishOnly_(englishOnly), words_(englishOnly) {}

  ~TextWalk() {
    if (!recorder_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
  }

  TextWalk(const TextWalk&) = delete;
  TextWalk& operator=(const TextWalk&) = delete;

  // The words of a large block are recorded on a second thread while this one counts its
  // trigrams: the two touch separate parts of the dictionary, and recording on the same thread
  // slows learning by a fifth. The thread lives as long as the walk, so that a block costs a
  // hand-over, not a thread start.
  void Add(std::span<const std::uint8_t> block) {
    if (block.size() >= kThreadedWords && HandOver(block)) {
      dictionary_.AddWindows(block, englishOnly_, window_);
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !pending_; });
      return;
    }
    dictionary_.AddWords(block, words_);
    dictionary_.AddWindows(block, englishOnly_, window_);
  }

  void Finish() {
    dictionary_.FinishWords(words_);
    window_ = {};
  }

 private:
  bool HandOver(std::span<const std::uint8_t> block) {
    if (!recorder_.joinable()) {
      try {
        recorder_ = std::jthread([this] { Record(); });
      } catch (const std::system_error&) {
        return false;  // no thread to be had: the caller records the words itself
      }
    }
    {
      const std::lock_guard lock(mutex_);
      pending_ = block;
    }
    changed_.notify_all();
    return true;
  }

  void Record() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return pending_ || closing_; });
      if (closing_) return;
      const std::span<const std::uint8_t> block = *pending_;
      lock.unlock();
      dictionary_.AddWords(block, words_);
      lock.lock();
      pending_.reset();
      changed_.notify_all();
    }
  }

  TDictionary& dictionary_;
  const bool englishOnly_;
  TDictionary::WindowStart window_;
  WordScan words_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::span<const std::uint8_t>> pending_;  // the block being recorded
  bool closing_ = false;
  std::jthread recorder_;  // last: joined before the members it uses go
};

void Report(const std::function<void(std::int64_t)>& callback, std::int64_t value) {
  if (callback) callback(value);
}

// Positions go out once per block and once at the end, never the same one twice in a row.
class PositionReporter {
 public:
  explicit PositionReporter(const LearnProgress& progress) : progress_(progress) {}
  void operator()(std::int64_t position) {
    if (position == last_) return;
    last_ = position;
    Report(progress_.SetPosition, position);
  }

 private:
  const LearnProgress& progress_;
  std::int64_t last_ = -1;
};

// The walk over the first size bytes of a file with a known size.
LearnOutcome LearnSized(platform::File& file, std::int64_t size, TDictionary& dictionary,
                        bool englishOnly, const LearnProgress& progress) {
  if (size < 3) return LearnOutcome::Learned;
  std::vector<std::uint8_t> buffer(
      static_cast<std::size_t>(std::min<std::int64_t>(size, kBlockSize)));
  TextWalk walk(dictionary, englishOnly);
  PositionReporter reportPosition(progress);
  std::int64_t consumed = 0;  // bytes of the file taken into windows so far
  while (consumed < size) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(size - consumed, kBlockSize));
    const std::int64_t got = file.Read(buffer.data(), wanted);
    if (got < 0) return LearnOutcome::ReadFailed;
    if (got == 0) break;  // the file shrank: stop where its data ends

    std::span<const std::uint8_t> block(buffer.data(), static_cast<std::size_t>(got));
    if (consumed < 3) {  // the first two bytes open the window; the third completes it
      const std::size_t opening = std::min<std::size_t>(block.size(), 3 - consumed);
      walk.Add(block.first(opening));
      consumed += static_cast<std::int64_t>(opening);
      block = block.subspan(opening);
      if (consumed < 3) continue;
      Report(progress.SetMaximum, size - 3);
    }
    if (block.empty()) continue;
    // The window ending at byte `consumed` is step consumed - 3 of the walk.
    reportPosition(consumed - 3);
    walk.Add(block);
    consumed += static_cast<std::int64_t>(block.size());
  }
  walk.Finish();
  if (consumed >= 4) reportPosition(consumed - 4);
  return LearnOutcome::Learned;
}

// The walk over everything a pipe or device gives until its end.
LearnOutcome LearnToEnd(platform::File& file, TDictionary& dictionary, bool englishOnly,
                        const LearnProgress& progress) {
  std::vector<std::uint8_t> buffer(kBlockSize);
  TextWalk walk(dictionary, englishOnly);
  PositionReporter reportPosition(progress);
  std::int64_t consumed = 0;
  for (;;) {
    const std::int64_t got = file.Read(buffer.data(), buffer.size());
    if (got < 0) return LearnOutcome::ReadFailed;
    if (got == 0) {
      walk.Finish();
      return LearnOutcome::Learned;
    }
    walk.Add({buffer.data(), static_cast<std::size_t>(got)});
    consumed += got;
    reportPosition(consumed);
  }
}

}  // namespace

LearnOutcome LearnTextFile(const std::string& path, TDictionary& dictionary, bool englishOnly,
                           const LearnProgress& progress) {
  const std::optional<platform::FileStatus> entry = platform::StatusOf(path);
  if (!entry) return LearnOutcome::FileNotFound;

  // A FIFO without a writer opens at once; its reads block.
  platform::File file = platform::OpenForReading(path);
  if (!file.IsOpen()) return LearnOutcome::CannotOpen;
  const std::optional<platform::FileStatus> opened = file.Status();
  if (!opened || opened->Kind == platform::FileKind::Folder) return LearnOutcome::CannotOpen;
  if (opened->Kind == platform::FileKind::Regular && entry->Size > 0) {
    return LearnSized(file, entry->Size, dictionary, englishOnly, progress);
  }
  return LearnToEnd(file, dictionary, englishOnly, progress);
}

LearnOutcome LearnOpenFile(platform::File& file, TDictionary& dictionary, bool englishOnly,
                           const LearnProgress& progress) {
  const std::optional<platform::FileStatus> opened = file.Status();
  if (!opened || opened->Kind == platform::FileKind::Folder) return LearnOutcome::CannotOpen;
  if (opened->Kind == platform::FileKind::Regular && opened->Size > 0) {
    // Standard input may already be positioned inside the file.
    const std::int64_t at = file.Position();
    return LearnSized(file, opened->Size - std::max<std::int64_t>(at, 0), dictionary, englishOnly,
                      progress);
  }
  return LearnToEnd(file, dictionary, englishOnly, progress);
}

}  // namespace velmoro
