// SPDX-License-Identifier: MIT
#include "WordBatches.h"

#include <utility>

namespace velmoro {

std::unique_ptr<WordBatch> WordBatches::Empty() {
  {
    const std::lock_guard lock(mutex_);
    // A recycled batch is reused before a new one is allocated; only Size is reset, and its hashes
    // are left as they were.
    if (!empty_.empty()) {
      std::unique_ptr<WordBatch> batch = std::move(empty_.back());
      empty_.pop_back();
      batch->Size = 0;
      return batch;
    }
  }
  return std::make_unique_for_overwrite<WordBatch>();
}

void WordBatches::Hand(std::unique_ptr<WordBatch> batch) {
  {
    const std::lock_guard lock(mutex_);
    full_.push_back(std::move(batch));
  }
  // Notifying after the lock is released spares the woken consumer a wait on a mutex still held.
  handed_.notify_one();
}

void WordBatches::Finish() {
  {
    const std::lock_guard lock(mutex_);
    // The last Finish brings producing_ to 0, which lets a waiting Next return null once full_ is
    // empty.
    --producing_;
  }
  handed_.notify_one();
}

std::unique_ptr<WordBatch> WordBatches::Next() {
  std::unique_lock lock(mutex_);
  // Batches still queued are handed out first; null comes only when full_ is empty and no producer
  // is left.
  handed_.wait(lock, [this] { return !full_.empty() || producing_ == 0; });
  if (full_.empty()) return nullptr;
  std::unique_ptr<WordBatch> batch = std::move(full_.front());
  full_.pop_front();
  return batch;
}

void WordBatches::Recycle(std::unique_ptr<WordBatch> batch) {
  const std::lock_guard lock(mutex_);
  empty_.push_back(std::move(batch));
}

}  // namespace velmoro
