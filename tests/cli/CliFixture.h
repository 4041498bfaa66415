// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"

namespace velmoro {

// Whether this build's velmoro-cli has whois, check and find (VELMORO_NETWORK).
inline constexpr bool kNetworkCommandsBuilt = VELMORO_NETWORK_COMMANDS;

// Whether arguments run whois, check or find, which a build without the network cannot.
inline bool NeedsNetworkCommands(std::string_view arguments) {
  for (const std::string_view command : {"whois", "check", "find"}) {
    if (arguments.substr(0, arguments.find(' ')) == command) return !kNetworkCommandsBuilt;
  }
  return false;
}

// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct CliRun {
  int Status;
  std::string Out;
  std::string Err;
};

// velmoro-cli as a script sees it, run in a temporary folder of its own.
class CliTest : public ::testing::Test {
 protected:
  // environment: assignments such as "NAME=value " placed before the command; the arguments go
  // through the shell, so they may use its redirections and pipes. Caches go to the folder's own
  // cache unless environment says otherwise, never to the user's.
  CliRun Cli(const std::string& arguments, const std::string& environment = "") {
    const std::string command = std::string("cd '") + dir.Path().string() + "' && " +
                                OwnCache() + environment + "'" + VELMORO_CLI + "' " + arguments +
                                " >stdout 2>stderr </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadBytes(dir.File("stdout")),
            testing::ReadBytes(dir.File("stderr"))};
  }

  // A bash script run in the folder with $CLI naming velmoro-cli, for pipes and special files.
  CliRun Shell(const std::string& script) {
    testing::WriteBytes(dir.File("script.sh"), script);
    const std::string command = std::string("cd '") + dir.Path().string() + "' && " +
                                OwnCache() + "CLI='" + VELMORO_CLI +
                                "' bash script.sh >stdout 2>stderr </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadBytes(dir.File("stdout")),
            testing::ReadBytes(dir.File("stderr"))};
  }

  // The same with standard output and standard error on a terminal of its own (raw mode, so the
  // bytes arrive as written); Out holds what the terminal received.
  CliRun CliOnTerminal(const std::vector<std::string>& arguments) {
    termios raw{};
    ::cfmakeraw(&raw);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, &raw, nullptr);
    if (child == 0) {
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(127);
      std::vector<char*> argv{const_cast<char*>(VELMORO_CLI)};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(VELMORO_CLI, argv.data());
      ::_exit(127);
    }
    std::string received;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n > 0) {
        received.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EIO once the program has closed its end
      }
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, received, {}};
  }

  testing::TempDir dir;

 private:
  std::string OwnCache() const { return "XDG_CACHE_HOME='" + dir.File(".cache") + "' "; }
};

}  // namespace velmoro
