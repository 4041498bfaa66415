#pragma once

#include <QString>
#include <optional>

// The proxy password lives in the user's keyring (the Secret Service), never in the settings
// file. Without a keyring it is simply not kept between runs.
namespace PasswordStore {

std::optional<QString> Read();
void Write(const QString& password);

}  // namespace PasswordStore
