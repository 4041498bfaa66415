// SPDX-License-Identifier: MIT
// SystemFile.h on Windows: the wide calls of the Windows API, on HANDLEs, so that bytes pass
// unchanged (no text mode) and sizes and offsets are 64-bit.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "SystemFile.h"
#include "WideText.h"

namespace velmoro::platform {
namespace {

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Owned(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// Other programs may read, write, rename or delete a file Velmoro has open, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One call reads or writes at most this much.
DWORD Chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30)); }

std::int64_t Size(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// A read that finds the end: a closed pipe or a read past the end of a file.
std::int64_t ReadResult(BOOL read, DWORD got) {
  if (read) return got;
  const DWORD error = ::GetLastError();
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

std::filesystem::path WidePathOf(const std::string& path) {
  return std::filesystem::path(WideFromUtf8(path));
}

}  // namespace

File File::StandardInput() { return File(Owned(::GetStdHandle(STD_INPUT_HANDLE)), false); }

bool File::Close() {
  const std::intptr_t handle = std::exchange(handle_, kClosed);
  if (handle == kClosed || !owned_) return true;
  return ::CloseHandle(HandleOf(handle)) != 0;
}

std::optional<FileStatus> File::Status() const {
  ::SetLastError(NO_ERROR);
  const DWORD type = ::GetFileType(HandleOf(handle_));
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return std::nullopt;
  if (type != FILE_TYPE_DISK) return FileStatus{FileKind::Other, 0};
  // Wine answers this, not GetFileInformationByHandle, for a standard handle it was given.
  FILE_STANDARD_INFO information{};
  if (!::GetFileInformationByHandleEx(HandleOf(handle_), FileStandardInfo, &information,
                                      sizeof information)) {
    return std::nullopt;
  }
  if (information.Directory) return FileStatus{FileKind::Folder, 0};
  return FileStatus{FileKind::Regular, information.EndOfFile.QuadPart};
}

std::int64_t File::Position() const {
  if (::GetFileType(HandleOf(handle_)) != FILE_TYPE_DISK) return -1;
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(HandleOf(handle_), {}, &position, FILE_CURRENT)) return -1;
  return position.QuadPart;
}

std::int64_t File::Read(std::uint8_t* buffer, std::size_t size) {
  DWORD got = 0;
  const BOOL read = ::ReadFile(HandleOf(handle_), buffer, Chunk(size), &got, nullptr);
  return ReadResult(read, got);
}

std::int64_t File::ReadAt(std::uint8_t* buffer, std::size_t size, std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const BOOL read = ::ReadFile(HandleOf(handle_), buffer, Chunk(size), &got, &at);
  return ReadResult(read, got);
}

bool File::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(HandleOf(handle_), bytes.data(), Chunk(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

bool File::Sync() { return ::FlushFileBuffers(HandleOf(handle_)) != 0; }

std::optional<FileStatus> StatusOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileStatus{FileKind::Folder};
  return FileStatus{FileKind::Regular, Size(data.nFileSizeHigh, data.nFileSizeLow)};
}

// Windows has no FIFOs; its named pipes do not wait at opening.
File OpenForReading(const std::string& path, FifoOpening) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, as reading one makes no sense.
  const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return File(Owned(handle));
}

std::string FolderOf(const std::string& path) {
  // Backslashes and drive letters included: the folder of C:name is C:, the current folder of
  // drive C.
  const std::filesystem::path folder = WidePathOf(path).parent_path();
  return folder.empty() ? std::string(".") : Utf8FromWide(folder.native());
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return Utf8FromWide((WidePathOf(folder) / WidePathOf(name)).native());
}

// A link, or a junction, leads to its final target, which must exist: Windows offers no portable
// way to read a dangling link's target.
std::optional<std::string> FollowLinks(const std::string& path) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  const File target(Owned(::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  if (!target.IsOpen()) return std::nullopt;
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  std::wstring final(::GetFinalPathNameByHandleW(HandleOf(target.Handle()), nullptr, 0, flags),
                     L'\0');
  if (final.empty()) return std::nullopt;
  final.resize(::GetFinalPathNameByHandleW(HandleOf(target.Handle()), final.data(),
                                           static_cast<DWORD>(final.size()), flags));
  return Utf8FromWide(final);
}

SaveTarget InspectSaveTarget(const std::string& path) {
  const std::wstring wide = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return {};
  constexpr DWORD kRefused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
  // Opening for writing, without changing anything, asks the file's access rules.
  const File writable(Owned(::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  // The attributes a person sets; the new file takes the folder's access rules, as any new file.
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  return {true, (data.dwFileAttributes & kRefused) == 0 && writable.IsOpen(),
          data.dwFileAttributes & kKept};
}

CreateOutcome CreateNewFile(const std::string& path, File& file) {
  file = File(Owned(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (file.IsOpen()) return CreateOutcome::Created;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateOutcome::Exists
                                                                     : CreateOutcome::Failed;
}

bool CopyPermissions(File& file, const SaveTarget& from) {
  if (from.Permissions == 0) return true;  // 0 would leave them unchanged all the same
  FILE_BASIC_INFO information{};
  information.FileAttributes = from.Permissions;
  return ::SetFileInformationByHandle(HandleOf(file.Handle()), FileBasicInfo, &information,
                                      sizeof information) != 0;
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
  // Write-through: the move is on the disk when the call returns, so no folder needs syncing.
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const std::string& path) { ::DeleteFileW(WidePath(path).c_str()); }

void SyncFolder(const std::string&) {}  // MOVEFILE_WRITE_THROUGH did it

std::uint32_t ProcessId() { return ::GetCurrentProcessId(); }

// The char environment is in the ANSI code page, which loses what it lacks.
std::optional<std::string> EnvironmentValue(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  std::wstring value(::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0), L'\0');
  if (value.empty()) return std::nullopt;
  value.resize(
      ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size())));
  return Utf8FromWide(value);
}

std::optional<std::string> DefaultCacheHome() {
  const std::optional<std::string> local = EnvironmentValue("LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return *local;
}

}  // namespace velmoro::platform
