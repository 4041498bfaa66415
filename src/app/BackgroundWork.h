// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Runs work on a thread of its own and waits for its end in a local event loop that takes no user
// input: the windows go on painting and answering the desktop (which therefore never reports
// them as not responding), while every click, key and close request from the window system waits
// in its queue until the work is done, and input that reaches a widget by any other way is
// dropped. work must not throw.
void RunWhileWindowsWait(const std::function<void()>& work);

// The same for work with a result: returns it, or rethrows here what the work threw there.
template <typename Work>
std::invoke_result_t<Work&> RunOffTheWindowThread(Work&& work) {
  std::optional<std::invoke_result_t<Work&>> result;
  std::exception_ptr failure;
  RunWhileWindowsWait([&]() noexcept {
    try {
      result.emplace(work());
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}
