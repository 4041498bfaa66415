// SPDX-License-Identifier: MIT
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <random>

#include "FileDescriptor.h"

namespace velmoro {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Links are followed by hand: the file a dangling link names is created, and the link itself
// survives the rename. Returns the path that is no link, or nothing for a loop or a chain longer
// than the system would follow.
std::optional<std::string> FollowLinks(std::string path) {
  constexpr int kMostLinks = 40;  // the kernel's own limit for one path
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is relative to the folder that holds the link.
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  return std::nullopt;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// A file beside the target with a short name of its own, removed unless the write completed.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The name's length does not depend on the target's, so a target whose name is as long as the
  // system allows can still be saved. Created with mode 0666 so that the user's umask decides a
  // new file's permissions.
  FileDescriptor Create(const std::string& folder) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The names need only differ, not be secret: O_EXCL refuses one that exists.
    std::minstd_rand random(static_cast<std::uint_fast32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = folder + "/.velmoro-";
      for (int i = 0; i < 8; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
      FileDescriptor fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd.IsOpen()) {
        path_ = std::move(candidate);
        return fd;
      }
      if (errno != EEXIST) break;
    }
    return FileDescriptor();
  }

  bool RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
};

}  // namespace

AtomicWriteResult WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::optional<std::string> followed = FollowLinks(path);
  if (!followed) return AtomicWriteResult::CannotCreate;
  const std::string& target = *followed;
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    // Write bits are checked as well as access(), which always grants root.
    const bool readOnly = (existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
    if (!S_ISREG(existing.st_mode) || readOnly) return AtomicWriteResult::CannotCreate;
  }

  TemporaryFile temporary;
  FileDescriptor file = temporary.Create(FolderOf(target));
  if (!file.IsOpen()) return AtomicWriteResult::CannotCreate;
  if (exists && ::fchmod(file.Get(), existing.st_mode & 07777) != 0) {
    return AtomicWriteResult::WriteFailed;
  }
  if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 || !file.Close()) {
    return AtomicWriteResult::WriteFailed;
  }
  if (!temporary.RenameOver(target)) return AtomicWriteResult::WriteFailed;

  // Make the rename itself durable; the data is already safe if this fails.
  FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) ::fsync(folder.Get());
  return AtomicWriteResult::Written;
}

}  // namespace velmoro
