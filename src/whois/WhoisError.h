// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <utility>

#include "NetworkFailure.h"

namespace velmoro {

// A failed query; what() is the failure's text, as the person reads it.
class WhoisError : public std::runtime_error {
 public:
  explicit WhoisError(NetworkFailure failure)
      : std::runtime_error(failure.Text), failure_(std::move(failure)) {}
  WhoisError(FailureKind kind, const std::string& text)
      : WhoisError(NetworkFailure{kind, 0, text, {}}) {}

  const NetworkFailure& Failure() const { return failure_; }

 private:
  NetworkFailure failure_;
};

// The query ran out of time, connecting (name lookups included) or in all; its text is the
// timed-out socket error.
class TimeoutError : public WhoisError {
 public:
  TimeoutError() : WhoisError(SocketFailure(FailureKind::Timeout, ETIMEDOUT)) {}
};

// The query was given up because its run stopped.
class StoppedError : public WhoisError {
 public:
  StoppedError() : WhoisError(FailureKind::Stopped, "Stopped.") {}
};

// A connection the peer closed where the client still had to send or to read a fixed reply.
class ClosedGracefullyError : public WhoisError {
 public:
  ClosedGracefullyError() : WhoisError(FailureKind::Closed, "Connection Closed Gracefully.") {}
};

}  // namespace velmoro
