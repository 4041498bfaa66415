// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace velmoro {

// Hashes of words from one of several sources (a language's lists), as one thread hands them to
// another.
struct WordBatch {
  static constexpr std::size_t kCapacity = 2048;
  std::size_t Source = 0;
  std::size_t Size = 0;
  std::array<std::uint64_t, kCapacity> Hashes;
};

// Batches of words on their way from the threads that read word lists to the one thread that puts
// them in a table, which then needs no locks. Batches go round: each one taken back is filled
// again, so that a run holds few of them.
class WordBatches {
 public:
  explicit WordBatches(std::size_t producers) : producing_(producers) {}

  // For a producer: an empty batch, then the batch filled; and once, at its end, Finish.
  std::unique_ptr<WordBatch> Empty();
  void Hand(std::unique_ptr<WordBatch> batch);
  void Finish();

  // For the consumer: the next batch handed on, waiting for one; null once every producer has
  // finished and every batch is taken. Each batch taken goes back with Recycle.
  std::unique_ptr<WordBatch> Next();
  void Recycle(std::unique_ptr<WordBatch> batch);

 private:
  std::mutex mutex_;
  std::condition_variable handed_;
  std::deque<std::unique_ptr<WordBatch>> full_;
  std::vector<std::unique_ptr<WordBatch>> empty_;
  std::size_t producing_;
};

}  // namespace velmoro
