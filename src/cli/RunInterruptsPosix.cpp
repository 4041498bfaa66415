// SPDX-License-Identifier: MIT
// RunInterrupts.h on POSIX systems (Linux's signalfd); Windows would use SetConsoleCtrlHandler
// (docs/windows.md).
#include "RunInterrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "Failure.h"

namespace velmoro::cli {
namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// poll() on fds until one is ready or timeout (-1: none) passes; EINTR is not an answer.
int PollFor(pollfd* fds, nfds_t count, int timeoutMs) {
  for (;;) {
    const int ready = ::poll(fds, count, timeoutMs);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

}  // namespace

RunInterrupts::RunInterrupts(std::stop_source stop, std::mutex& output) {
  // Blocked before any thread of the run exists, so every thread inherits the mask and the
  // signals wait for the signalfd.
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  signals_ = FileDescriptor(::signalfd(-1, &set, SFD_CLOEXEC));
  int ends[2];
  if (!signals_.IsOpen() || ::pipe2(ends, O_CLOEXEC) != 0) {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    throw std::runtime_error("Cannot watch for signals.");
  }
  wakeRead_ = FileDescriptor(ends[0]);
  wakeWrite_ = FileDescriptor(ends[1]);
  watcher_ = std::thread(
      [this, stop = std::move(stop), &output]() mutable { Watch(std::move(stop), output); });
}

RunInterrupts::~RunInterrupts() {
  [[maybe_unused]] const ssize_t n = ::write(wakeWrite_.Get(), "x", 1);
  watcher_.join();
  // A signal that came after the watcher ended is delivered now, with its usual effect.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void RunInterrupts::Watch(std::stop_source stop, std::mutex& output) {
  // A pipe's writing end reports POLLERR once its reader is gone; no events are asked for, so a
  // writable pipe does not wake the poll.
  struct stat out {};
  const bool pipe =
      ::fstat(STDOUT_FILENO, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
  pollfd watched[3] = {
      {wakeRead_.Get(), POLLIN, 0}, {signals_.Get(), POLLIN, 0}, {pipe ? STDOUT_FILENO : -1, 0, 0}};
  if (PollFor(watched, 3, -1) <= 0 || watched[0].revents != 0) return;
  if (watched[1].revents != 0) {
    signalfd_siginfo info{};
    if (::read(signals_.Get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return;
    signal_ = static_cast<int>(info.ssi_signo);
  } else {
    outputClosed_ = true;
  }
  stop.request_stop();

  // The run has half a second to end by itself.
  constexpr int kGraceMs = 500;
  if (PollFor(&watched[0], 1, kGraceMs) > 0) return;
  // Then the process ends between two lines: at once when no line is being written, and
  // otherwise as soon as that line is out or as soon as it is plain that the reader takes no more
  // (a pipe that stays full). A line to a pipe goes out in one write of less than PIPE_BUF bytes,
  // all or nothing, so ending during it leaves no part of it. This never waits on output itself:
  // a write blocked on a reader would hold it for good.
  constexpr int kMostLineWaitMs = 250;
  constexpr int kLookMs = 10;
  for (int waited = 0; waited < kMostLineWaitMs; waited += kLookMs) {
    if (output.try_lock()) break;
    pollfd writable{pipe ? STDOUT_FILENO : -1, POLLOUT, 0};
    if (pipe && PollFor(&writable, 1, 0) == 0) break;  // full: the reader has stopped reading
    if (PollFor(&watched[0], 1, kLookMs) > 0) return;
  }
  if (outputClosed_) ::_exit(ClosedOutputStatus());
  ::_exit(128 + signal_);
}

int RunInterrupts::ClosedOutputStatus() {
  ::raise(SIGPIPE);
  return Fail("stdout", "Error write file!");
}

}  // namespace velmoro::cli
