// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "PasswordStore.h"

// A password store that answers reads from the test and records every write.
class FakePasswordStore : public PasswordStore {
 public:
  struct Log {
    std::optional<QString> ReadAnswer;  // nullopt: the store could not be read
    std::vector<QString> Writes;
  };

  explicit FakePasswordStore(Log& log) : log_(log) {}

  std::optional<QString> Read() override { return log_.ReadAnswer; }
  void Write(const QString& password) override { log_.Writes.push_back(password); }

 private:
  Log& log_;
};
