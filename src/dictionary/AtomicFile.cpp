#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "FileDescriptor.h"

namespace velmoro {
namespace {

// A symbolic link is replaced through, so the link itself survives the rename.
std::string ResolveTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

// Removes the temporary file unless the write completed.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string target) : target_(std::move(target)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Created with mode 0666 so that the user's umask decides a new file's permissions.
  FileDescriptor Create() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate =
          target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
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
  std::string target_;
  std::string path_;
};

}  // namespace

AtomicWriteResult WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = ResolveTarget(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    // Write bits are checked as well as access(), which always grants root.
    const bool readOnly = (existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
    if (!S_ISREG(existing.st_mode) || readOnly) return AtomicWriteResult::CannotCreate;
  }

  TemporaryFile temporary(target);
  FileDescriptor file = temporary.Create();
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
