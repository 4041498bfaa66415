// SPDX-License-Identifier: MIT
// SystemProcess.h and IsTerminal on POSIX systems: the streams already carry bytes, and
// arguments are bytes as given.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "SystemProcess.h"
#include "TerminalText.h"

namespace velmoro::cli {

void PrepareStandardStreams() {}

void UseUtf8Arguments(int&, char**&) {}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool WriteOut(std::FILE* stream, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

std::string OwnProgramPath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

bool IsProgram(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

ProgramRun RunInstead(const std::string& path, char** argv) {
  ::execv(path.c_str(), argv);
  const int error = errno;
  return {false, 0, error == ENOENT, std::strerror(error)};
}

}  // namespace velmoro::cli
