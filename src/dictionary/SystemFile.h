// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The engine's only contact with the operating system's files. Each system has a file of its own
// behind this header (SystemFilePosix.cpp, SystemFileWindows.cpp), chosen by the build. Paths are
// UTF-8 everywhere in Velmoro; on Windows they become wide strings at the system's calls, so that
// any name works whatever the code page. Bytes pass as they are: nothing adds or drops a CR.
namespace velmoro::platform {

enum class FileKind {
  Regular,
  Folder,
  Other,  // a pipe, a FIFO, a terminal or another device
};

struct FileStatus {
  FileKind Kind = FileKind::Other;
  std::int64_t Size = 0;  // bytes, for a regular file
};

// An open file, closed when the object goes unless it was borrowed (standard input).
class File {
 public:
  File() = default;
  // Takes the system's handle: a descriptor on POSIX, a HANDLE on Windows.
  explicit File(std::intptr_t handle, bool owned = true) : handle_(handle), owned_(owned) {}
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Standard input, left open.
  static File StandardInput();

  bool IsOpen() const { return handle_ != kClosed; }
  // The system's handle, for the system's own file.
  std::intptr_t Handle() const { return handle_; }
  std::optional<FileStatus> Status() const;
  // Where the next Read starts, or -1 where the file has no position (a pipe).
  std::int64_t Position() const;
  // Up to size bytes from the current position: the count read, 0 at the end, -1 on failure.
  std::int64_t Read(std::uint8_t* buffer, std::size_t size);
  // The same from offset, for a regular file.
  std::int64_t ReadAt(std::uint8_t* buffer, std::size_t size, std::int64_t offset);
  // All of bytes, or false.
  bool Write(std::span<const std::uint8_t> bytes);
  // Until the data is on the disk.
  bool Sync();
  // Closes now and reports whether the close succeeded (a late write error can surface here).
  bool Close();

 private:
  static constexpr std::intptr_t kClosed = -1;  // both -1 and INVALID_HANDLE_VALUE
  std::intptr_t handle_ = kClosed;
  bool owned_ = true;
};

// What path names, links followed; nothing when it does not exist.
std::optional<FileStatus> StatusOf(const std::string& path);

enum class FifoOpening {
  AtOnce,         // without a writer it opens all the same, and then reads as empty
  WaitForWriter,  // as a shell's redirection does
};
// Opens path for reading; not open on failure.
File OpenForReading(const std::string& path, FifoOpening fifo = FifoOpening::AtOnce);

// The steps of an atomic save (AtomicFile.cpp decides; these only act).

// path with its symbolic links followed by hand, so that a dangling link names the file to
// create; nothing for a loop or a chain longer than the system follows.
std::optional<std::string> FollowLinks(const std::string& path);
// The folder that holds path, as a path to it.
std::string FolderOf(const std::string& path);
// The path of name inside folder (as FolderOf gives it).
std::string PathInFolder(const std::string& folder, const std::string& name);

// What a save finds at its target.
struct SaveTarget {
  bool Exists = false;
  bool Replaceable = true;        // nothing there, or a regular file that may be written
  std::uint32_t Permissions = 0;  // the system's own bits, for CopyPermissions
};
SaveTarget InspectSaveTarget(const std::string& path);

enum class CreateOutcome { Created, Exists, Failed };
// Creates path for writing, only if nothing has that name yet. A new file gets the permissions
// that the user's settings give new files.
CreateOutcome CreateNewFile(const std::string& path, File& file);
bool CopyPermissions(File& file, const SaveTarget& from);
// Puts from in the place of to in one step, replacing what is there.
bool ReplaceByRename(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Makes a rename in folder durable, where the system needs that asked for.
void SyncFolder(const std::string& folder);

// Differs between processes running at once: for names that must not clash.
std::uint32_t ProcessId();

// The value of the environment variable name, in UTF-8; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// Where this system keeps users' caches when XDG_CACHE_HOME does not say: ~/.cache on POSIX,
// %LOCALAPPDATA% on Windows; nothing when the environment names neither.
std::optional<std::string> DefaultCacheHome();

}  // namespace velmoro::platform
