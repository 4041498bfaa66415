// SPDX-License-Identifier: MIT
// whois, check and find run in velmoro-cli-net, which velmoro-cli becomes by exec.
#include <filesystem>

#include "CliFixture.h"

namespace velmoro {
namespace {

// Each subcommand's help, which only the helper knows, with one of its own options.
TEST_F(CliTest, NetworkSubcommandsAnswerThroughTheHelper) {
  const struct {
    const char* Command;
    const char* OwnOption;
  } cases[] = {{"whois", "--server"}, {"check", "--rdap-base"}, {"find", "--max-checks"}};
  for (const auto& c : cases) {
    for (const std::string& arguments :
         {std::string(c.Command) + " --help", std::string("--help ") + c.Command}) {
      const CliRun run = Cli(arguments);
      EXPECT_EQ(run.Status, 0) << arguments << ": " << run.Err;
      EXPECT_NE(run.Out.find(std::string("Usage: velmoro-cli ") + c.Command), std::string::npos)
          << arguments << ": " << run.Out;
      EXPECT_NE(run.Out.find(c.OwnOption), std::string::npos) << arguments;
    }
  }
  // The list of subcommands is the same in both programs.
  const CliRun list = Cli("--help");
  for (const auto& c : cases) EXPECT_NE(list.Out.find(c.Command), std::string::npos);
}

// The helper replaces velmoro-cli, so a signal reaches it and its status is the run's: a check
// waiting for names on standard input is velmoro-cli-net itself, and SIGTERM ends it as 143.
TEST_F(CliTest, TheHelperIsTheProcessThatRuns) {
  const CliRun run = Shell(R"(
    mkfifo names
    exec 3<>names
    "$CLI" check --no-cache --rdap-base http://127.0.0.1:9/ --server 127.0.0.1:9 <names &
    pid=$!
    for _ in $(seq 100); do
      case $(readlink /proc/$pid/exe) in */velmoro-cli-net) break ;; esac
      sleep 0.05
    done
    readlink /proc/$pid/exe
    kill -TERM $pid
    wait $pid
    echo "status $?"
  )");
  EXPECT_NE(run.Out.find("/velmoro-cli-net\nstatus 143\n"), std::string::npos)
      << run.Out << run.Err;
}

// Without the helper the offline subcommands still work, and the others say what is missing.
TEST_F(CliTest, AMissingHelperIsNamedWithStatus127) {
  const std::filesystem::path alone = dir.File("alone");
  std::filesystem::create_directory(alone);
  std::filesystem::copy_file(VELMORO_CLI, alone / "velmoro-cli");
  const CliRun generate = Cli("generate --count 2 --clock 1");
  for (const char* command : {"whois example.com", "check example", "find --count 1"}) {
    const CliRun run = Shell(std::string("alone/velmoro-cli ") + command);
    EXPECT_EQ(run.Status, 127) << command;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("/velmoro-cli-net: cannot run the program for whois, check and find: "
                           "No such file or directory"),
              std::string::npos)
        << run.Err;
  }
  const CliRun offline = Shell("alone/velmoro-cli generate --count 2 --clock 1");
  EXPECT_EQ(offline.Status, 0) << offline.Err;
  EXPECT_EQ(offline.Out, generate.Out);
}

}  // namespace
}  // namespace velmoro
