// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace velmoro {

// A failed query, carrying the text the person reads.
class WhoisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The query ran out of time, connecting (name lookups included) or in all; its text is the
// timed-out socket error.
class TimeoutError : public WhoisError {
 public:
  TimeoutError();
};

// The query was given up because its run stopped.
class StoppedError : public WhoisError {
 public:
  StoppedError() : WhoisError("Stopped.") {}
};

// A connection the peer closed where the client still had to send or to read a fixed reply.
class ClosedGracefullyError : public WhoisError {
 public:
  ClosedGracefullyError();
};

}  // namespace velmoro
