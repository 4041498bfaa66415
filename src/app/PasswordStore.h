// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// Where the proxy password is kept between runs; never in the settings file.
class PasswordStore {
 public:
  virtual ~PasswordStore() = default;
  // The stored password, an empty text when none is stored, or nothing when the store could not
  // be read: the password was then never read and must not be written over.
  virtual std::optional<QString> Read() = 0;
  virtual void Write(const QString& password) = 0;
};

// The user's keyring (the Secret Service). Without a session bus to reach there is no keyring:
// nothing is read or written, and nothing waits for one.
class KeyringPasswordStore : public PasswordStore {
 public:
  std::optional<QString> Read() override;
  void Write(const QString& password) override;
};
