// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <mutex>
#include <stop_token>
#include <thread>

#include "FileDescriptor.h"

namespace velmoro::cli {

// SIGINT and SIGTERM during a run become a stop request, and so does a reader closing the pipe
// that standard output goes to (which a write would only find at the next verdict), read by a
// thread of its own from a signalfd, so nothing but the kernel runs in signal context. The run then
// ends within moments and the command exits with 128 + the signal's number. Should the run not end
// within half a second (its name source blocked in a read, or a write to a reader that reads no
// more), the thread ends the process itself within the second, never in the middle of a verdict
// line: the command holds output while it writes one, and the thread waits for it only while the
// line can still go out.
class RunInterrupts {
 public:
  RunInterrupts(std::stop_source stop, std::mutex& output);
  ~RunInterrupts();
  RunInterrupts(const RunInterrupts&) = delete;
  RunInterrupts& operator=(const RunInterrupts&) = delete;

  // The signal that stopped the run, or 0.
  int Signal() const { return signal_; }
  // 128 + Signal(), the status a shell gives a command that a signal ended.
  int ExitStatus() const { return 128 + signal_; }
  // Whether the reader of standard output went away.
  bool OutputClosed() const { return outputClosed_; }
  // Ends as a write to the closed pipe would: by SIGPIPE, or when that is ignored, with
  // "Error write file!" and the failure status.
  static int ClosedOutputStatus();

 private:
  void Watch(std::stop_source stop, std::mutex& output);

  sigset_t previous_{};
  FileDescriptor signals_;
  FileDescriptor wakeRead_;
  FileDescriptor wakeWrite_;
  std::atomic<int> signal_{0};
  std::atomic<bool> outputClosed_{false};
  std::thread watcher_;
};

}  // namespace velmoro::cli
