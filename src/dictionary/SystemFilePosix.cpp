// SPDX-License-Identifier: MIT
// SystemFile.h on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "SystemFile.h"

namespace velmoro::platform {
namespace {

// Handles are stored as intptr_t and narrowed back to an int descriptor for the POSIX calls.
int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

FileStatus StatusFrom(const struct stat& status) {
  const FileKind kind = S_ISREG(status.st_mode)   ? FileKind::Regular
                        : S_ISDIR(status.st_mode) ? FileKind::Folder
                                                  : FileKind::Other;
  return {kind, status.st_size};
}

// Runs call again while a signal interrupts it.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  // Retries only on EINTR; any other failure returns its negative result with errno set.
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

// Not owned, so Close never closes descriptor 0.
File File::StandardInput() { return File(STDIN_FILENO, false); }

bool File::Close() {
  // The handle is marked closed first, so a second Close, including the destructor's, returns true
  // without closing again.
  const std::intptr_t handle = std::exchange(handle_, kClosed);
  if (handle == kClosed || !owned_) return true;
  return ::close(Descriptor(handle)) == 0;
}

std::optional<FileStatus> File::Status() const {
  struct stat status {};
  if (::fstat(Descriptor(handle_), &status) != 0) return std::nullopt;
  return StatusFrom(status);
}

// lseek fails with -1 on a pipe, which gives the -1 the header promises.
std::int64_t File::Position() const { return ::lseek(Descriptor(handle_), 0, SEEK_CUR); }

std::int64_t File::Read(std::uint8_t* buffer, std::size_t size) {
  return RetryOnInterrupt([&] { return ::read(Descriptor(handle_), buffer, size); });
}

std::int64_t File::ReadAt(std::uint8_t* buffer, std::size_t size, std::int64_t offset) {
  return RetryOnInterrupt([&] { return ::pread(Descriptor(handle_), buffer, size, offset); });
}

bool File::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        RetryOnInterrupt([&] { return ::write(Descriptor(handle_), bytes.data(), bytes.size()); });
    // A write of 0 bytes counts as failure, so the loop cannot spin forever.
    if (written <= 0) return false;
    // A partial write advances past the bytes written, and the loop sends the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

bool File::Sync() { return ::fsync(Descriptor(handle_)) == 0; }

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return StatusFrom(status);
}

File OpenForReading(const std::string& path, FifoOpening fifo) {
  // A blocking open, which waits on a FIFO until a writer opens it.
  if (fifo == FifoOpening::WaitForWriter) return File(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // Non-blocking, so that a FIFO without a writer opens at once; its reads block again.
  File file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.IsOpen()) return file;
  const int flags = ::fcntl(Descriptor(file.Handle()), F_GETFL);
  // Clears O_NONBLOCK again so that later reads block as usual.
  if (flags < 0 || ::fcntl(Descriptor(file.Handle()), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // The empty File is returned, and the opened file's destructor closes its descriptor.
    return File();
  }
  return file;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // A path without a slash lies in the current folder; "/x" gives "/" and "a/b" gives "a".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

std::optional<std::string> FollowLinks(const std::string& linkPath) {
  std::string path = linkPath;
  constexpr int kMostLinks = 40;  // the kernel's own limit for one path
  // hop runs from 0 to 40, so a chain of 40 links still resolves.
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat status {};
    // A path that is missing or is not a link ends the walk, so a dangling link's target comes
    // back as the file to create.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // readlink does not terminate its result, and a length that fills the buffer may be cut short,
    // so it is refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is relative to the folder that holds the link.
    path = target.front() == '/' ? target : PathInFolder(FolderOf(path), target);
  }
  return std::nullopt;
}

SaveTarget InspectSaveTarget(const std::string& path) {
  struct stat existing {};
  // A missing target gives the defaults: Exists false and Replaceable true.
  if (::stat(path.c_str(), &existing) != 0) return {};
  // Write bits are checked as well as access(), which always grants root.
  const bool readOnly = (existing.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  return {true, S_ISREG(existing.st_mode) && !readOnly, existing.st_mode & 07777};
}

CreateOutcome CreateNewFile(const std::string& path, File& file) {
  // Mode 0666, so that the user's umask decides a new file's permissions.
  file = File(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.IsOpen()) return CreateOutcome::Created;
  return errno == EEXIST ? CreateOutcome::Exists : CreateOutcome::Failed;
}

bool CopyPermissions(File& file, const SaveTarget& from) {
  return ::fchmod(Descriptor(file.Handle()), from.Permissions) == 0;
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
  // rename replaces the target in one step, as long as both paths are on the same file system.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// The result is ignored.
void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

void SyncFolder(const std::string& folder) {
  // O_DIRECTORY makes the open fail for anything but a folder; failures are ignored, and the File
  // closes when it goes out of scope.
  File opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.IsOpen()) opened.Sync();
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // Copies the value into a std::string.
  return value;
}

std::optional<std::string> DefaultCacheHome() {
  const std::optional<std::string> home = EnvironmentValue("HOME");
  // An empty HOME counts as unset, so the result is never "/.cache".
  if (!home || home->empty()) return std::nullopt;
  return *home + "/.cache";
}

}  // namespace velmoro::platform
