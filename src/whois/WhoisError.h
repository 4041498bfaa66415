#pragma once

#include <stdexcept>

namespace velmoro {

// A failed query, carrying the text the person reads.
class WhoisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmoro
