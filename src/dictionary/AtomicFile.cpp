// SPDX-License-Identifier: MIT
#include "AtomicFile.h"

#include <chrono>
#include <optional>
#include <random>

#include "SystemFile.h"

namespace velmoro {
namespace {

// A file beside the target with a short name of its own, removed unless the write completed.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (!path_.empty()) platform::RemoveFile(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The name's length does not depend on the target's, so a target whose name is as long as the
  // system allows can still be saved.
  platform::File Create(const std::string& folder) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The names need only differ, not be secret: creation refuses one that exists.
    std::minstd_rand random(static_cast<std::uint_fast32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ platform::ProcessId()));
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = ".velmoro-";
      for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
      std::string candidate = platform::PathInFolder(folder, name);
      platform::File file;
      switch (platform::CreateNewFile(candidate, file)) {
        case platform::CreateOutcome::Created:
          path_ = std::move(candidate);
          return file;
        case platform::CreateOutcome::Exists:
          continue;
        case platform::CreateOutcome::Failed:
          return {};
      }
    }
    return {};
  }

  bool RenameOver(const std::string& target) {
    if (!platform::ReplaceByRename(path_, target)) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
};

}  // namespace

AtomicWriteResult WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::optional<std::string> followed = platform::FollowLinks(path);
  if (!followed) return AtomicWriteResult::CannotCreate;
  const std::string& target = *followed;
  const platform::SaveTarget existing = platform::InspectSaveTarget(target);
  if (!existing.Replaceable) return AtomicWriteResult::CannotCreate;

  const std::string folder = platform::FolderOf(target);
  TemporaryFile temporary;
  platform::File file = temporary.Create(folder);
  if (!file.IsOpen()) return AtomicWriteResult::CannotCreate;
  if (existing.Exists && !platform::CopyPermissions(file, existing)) {
    return AtomicWriteResult::WriteFailed;
  }
  if (!file.Write(bytes) || !file.Sync() || !file.Close()) return AtomicWriteResult::WriteFailed;
  if (!temporary.RenameOver(target)) return AtomicWriteResult::WriteFailed;

  // Make the rename itself durable; the data is already safe if this fails.
  platform::SyncFolder(folder);
  return AtomicWriteResult::Written;
}

}  // namespace velmoro
