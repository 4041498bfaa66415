// SPDX-License-Identifier: MIT
// velmoro-cli against hostile input: counts and lengths that exhaust memory, special files, pipes,
// terminal escape sequences from servers and files, failing output.
#include "CliFixture.h"
#include "ScriptedServer.h"
#include "SyntheticText.h"

namespace velmoro {
namespace {

using testing::WriteBytes;

// Each case: a shell script (time-limited, so that a hang fails instead of blocking the run), its
// exit status and a text its standard error must hold.
TEST_F(CliTest, HostileInputsEndWithTheirStatusAndMessage) {
  WriteBytes(dir.File("t.txt"), "abc abd");
  WriteBytes(dir.File("words.txt"), "banana bandana cabana");
  ASSERT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const struct Case {
    const char* Script;
    int Status;
    const char* Err;
  } cases[] = {
      {"$CLI generate --count -1", 2, "--count"},
      {"$CLI generate --length 65537", 2, "--length"},
      {"$CLI learn --output '' t.txt", 2, "--output"},
      {"$CLI whois ''", 2, "empty"},
      {"$CLI whois $'a.com\\r\\nb.com'", 2, "control characters"},
      {"$CLI whois $'a\\x1b.com'", 2, "control characters"},
      {"timeout 20 $CLI dump fifo", 1, "fifo: Error open file!"},
      {"timeout 20 $CLI generate fifo", 1, "fifo: Error open file!"},
      {"timeout 20 $CLI learn --dict fifo --output o.VMDic t.txt", 1, "Error open file!"},
      {"timeout 20 $CLI dump /dev/zero", 1, "Error open file!"},
      {"$CLI dump t.VMDic >/dev/full", 1, "stdout: Error write file!"},
      {"$CLI generate --count 100 t.VMDic >/dev/full", 1, "stdout: Error write file!"},
      {"$CLI generate --count 100 --unique --length 9 t.VMDic >/dev/full", 1,
       "stdout: Error write file!"},
      // Without a writer a FIFO holds nothing: learned as such, without waiting for one.
      {"timeout 20 $CLI learn --output f.VMDic fifo", 1, "Dictionary is empty!"},
  };
  for (const Case& c : cases) {
    if (!kNetworkCommandsBuilt && std::string_view(c.Script).starts_with("$CLI whois")) continue;
    const CliRun run = Shell(c.Script);
    EXPECT_EQ(run.Status, c.Status) << c.Script << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << c.Script << "\n" << run.Err;
  }
}

// Words go out as they are made: the first of two billion arrives at once, in little memory.
TEST_F(CliTest, HugeCountsAndLengthsStreamInBoundedMemory) {
  const CliRun first = Shell(
      "set -o pipefail; timeout 60 $CLI generate --count 2147483647 --clock 1 | head -n 1;"
      " echo \"status ${PIPESTATUS[0]}\" >&2");
  EXPECT_EQ(std::count(first.Out.begin(), first.Out.end(), '\n'), 1) << first.Out;
  EXPECT_NE(first.Err.find("status 141"), std::string::npos)
      << "ended by the closed pipe, not by a limit: " << first.Err;

  // A pair that continues itself for ever, at the largest length.
  WriteBytes(dir.File("a.txt"), "aaaa");
  ASSERT_EQ(Cli("learn --output a.VMDic a.txt").Status, 0);
  const CliRun longest = Cli("generate --count 2 --length 65536 a.VMDic");
  EXPECT_EQ(longest.Status, 0) << longest.Err;
  EXPECT_EQ(longest.Out, std::string(65536, 'A') + "\n" + std::string(65536, 'A') + "\n");
}

// Texts without a size are read to their end: pipes, standard input, files in /proc.
TEST_F(CliTest, PipesAndStandardInputAreLearnedWhole) {
  WriteBytes(dir.File("words.txt"), "banana bandana cabana");
  ASSERT_EQ(Cli("learn --output file.VMDic words.txt").Status, 0);
  const std::string expected = Cli("dump file.VMDic").Out;
  ASSERT_FALSE(expected.empty());
  for (const char* script : {
           "cat words.txt | timeout 20 $CLI learn --output p.VMDic -",
           "timeout 20 $CLI learn --output p.VMDic - <words.txt",
           "timeout 20 $CLI learn --output p.VMDic <(cat words.txt)",
           "cat words.txt | timeout 20 $CLI learn --output p.VMDic /dev/stdin",
       }) {
    const CliRun learned = Shell(std::string("rm -f p.VMDic; ") + script);
    EXPECT_EQ(learned.Status, 0) << script << "\n" << learned.Err;
    EXPECT_EQ(Cli("dump p.VMDic").Out, expected) << script;
  }
  const CliRun proc = Cli("learn --output proc.VMDic /proc/self/status");
  EXPECT_EQ(proc.Status, 0) << proc.Err;
  EXPECT_NE(Cli("dump proc.VMDic").Out, "");
}

TEST_F(CliTest, FullTableSaysHowManyNewTrigramsItLeftOut) {
  WriteBytes(dir.File("big.txt"), testing::SyntheticText(400000, 7));
  const CliRun learned = Cli("learn --output big.VMDic big.txt");
  EXPECT_EQ(learned.Status, 0);
  EXPECT_NE(learned.Err.find("the Dictionary is full (99999 entries): "), std::string::npos)
      << learned.Err;
  EXPECT_NE(learned.Err.find(" new trigrams were left out"), std::string::npos);
  // Loading the full file twice into one table leaves nothing out: every trigram is known.
  const CliRun loaded = Cli("generate --count 1 big.VMDic big.VMDic");
  EXPECT_EQ(loaded.Err, "");
  WriteBytes(dir.File("other.txt"), testing::SyntheticText(100000, 8));
  ASSERT_EQ(Cli("learn --output other.VMDic other.txt").Status, 0);
  EXPECT_NE(Cli("generate --count 1 big.VMDic other.VMDic").Err.find("new trigrams were left out"),
            std::string::npos);
}

// On a terminal, what a terminal would act on is shown as \xNN; into files it stays raw.
TEST_F(CliTest, TerminalsSeeEscapedBytesFilesSeeRawOnes) {
  const std::string answer = "Domain Name: A.COM\r\n\x1B]0;owned\x07\x1B[6n\tcaf\xC3\xA9\n";
  const std::string shown = "Domain Name: A.COM\r\n\\x1B]0;owned\\x07\\x1B[6n\tcaf\xC3\xA9\n";
  for (int run = 0; run < 2 && kNetworkCommandsBuilt; ++run) {
    ScriptedServer server([&](ScriptedPeer& peer) {
      peer.ReadLine();
      peer.Write(answer);
    });
    const std::string server_address = "127.0.0.1:" + std::to_string(server.Port());
    if (run == 0) {
      const CliRun onTerminal = CliOnTerminal({"whois", "--server", server_address, "a.com"});
      EXPECT_EQ(onTerminal.Status, 0);
      EXPECT_EQ(onTerminal.Out, shown);
    } else {
      EXPECT_EQ(Cli("whois --server " + server_address + " a.com").Out, answer);
    }
  }

  // A Dictionary whose bytes hold an escape sequence and a stray UTF-8 byte.
  WriteBytes(dir.File("hostile.txt"), "\x9B\x9B\x9B");
  ASSERT_EQ(Cli("learn --output hostile.VMDic hostile.txt").Status, 0);
  EXPECT_EQ(CliOnTerminal({"generate", "--count", "1", "--length", "3", "hostile.VMDic"}).Out,
            "\\x9B\\x9B\\x9B\n");
  EXPECT_EQ(Cli("generate --count 1 --length 3 hostile.VMDic").Out, "\x9B\x9B\x9B\n");
}

}  // namespace
}  // namespace velmoro
