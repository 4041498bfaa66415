// SPDX-License-Identifier: MIT
// velmoro-cli as a script sees it: arguments in, bytes and an exit status out.
#include "CliFixture.h"
#include "ScriptedServer.h"

namespace velmoro {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// learn writes the dictionary and prints nothing. dump then shows each entry as its three
// character codes and its weight. From "ABCD " come ABC, BCD, and CD followed by 0, where the
// space ends the word; each is seen once.
TEST_F(CliTest, LearnsDumpsAndGeneratesTheKnownExample) {
  WriteBytes(dir.File("abcd.txt"), "ABCD ");
  CliRun learn = Cli("learn --output abcd.VMDic abcd.txt");
  ASSERT_EQ(learn.Status, 0) << learn.Err;
  EXPECT_EQ(learn.Out, "");

  EXPECT_EQ(Cli("dump abcd.VMDic").Out, "65 66 67 1\n66 67 68 1\n67 68 0 1\n");
  // The same --clock gives the same output, as BuiltInDictionaryGivesTenNamesByDefault shows, so
  // both names can be pinned exactly.
  const CliRun generated = Cli("generate --clock 0 --count 2 --length 7 abcd.VMDic");
  EXPECT_EQ(generated.Status, 0);
  EXPECT_EQ(generated.Out, "BCD\nABCD\n");
}

// In normal mode "ab1cd" keeps the digit (49) and uppercases letters, giving AB1, B1C and 1CD. No
// end entry follows, since the text stops without a separator. "cd_x" adds only C D 0: the
// underscore ends the word, and the lone x forms no trigram.
TEST_F(CliTest, LearnStartsFromADictionaryAndHonoursTheEnglishFlag) {
  WriteBytes(dir.File("a.txt"), "ab1cd");
  WriteBytes(dir.File("b.txt"), "cd_x");
  ASSERT_EQ(Cli("learn --output a.VMDic a.txt").Status, 0);
  EXPECT_EQ(Cli("dump a.VMDic").Out, "65 66 49 1\n66 49 67 1\n49 67 68 1\n");
  // Starting from a.VMDic keeps its three entries first and appends the one entry from b.txt after
  // them.
  ASSERT_EQ(Cli("learn --dict a.VMDic --output b.VMDic b.txt").Status, 0);
  EXPECT_EQ(Cli("dump b.VMDic").Out, "65 66 49 1\n66 49 67 1\n49 67 68 1\n67 68 0 1\n");
  // The English filter drops every entry of b.VMDic, since each holds a digit or a word end.
  EXPECT_EQ(Cli("dump --english b.VMDic").Out, "");

  // The flag applies to the starting dictionary as well as to every text; loading in normal mode
  // filters the stored entries again.
  ASSERT_EQ(Cli("learn --english --dict a.VMDic --output c.VMDic b.txt a.txt").Status, 0);
  // In English mode the underscore stays a character, so b.txt gives C D _ and D _ X, and nothing
  // from a.txt survives its digits. Loaded in normal mode, C D _ reads as C D and a word end, and
  // D _ X is dropped.
  EXPECT_EQ(Cli("dump --english c.VMDic").Out, "67 68 95 1\n68 95 88 1\n");
  EXPECT_EQ(Cli("dump c.VMDic").Out, "67 68 0 1\n");
}

// Bytes above 127 are stored as they are (233 232 231 is the dump of these three bytes), and
// generate prints them raw. Each dictionary holds only that one trigram, so all three names are
// that word.
TEST_F(CliTest, GeneratesRawBytesFromSeveralDictionaries) {
  WriteBytes(dir.File("one.txt"), "\xE9\xE8\xE7");
  WriteBytes(dir.File("two.txt"), "\xE9\xE8\xE7");
  ASSERT_EQ(Cli("learn --output one.VMDic one.txt").Status, 0);
  ASSERT_EQ(Cli("learn --output two.VMDic two.txt").Status, 0);
  EXPECT_EQ(Cli("dump one.VMDic").Out, "233 232 231 1\n");
  EXPECT_EQ(Cli("generate --clock 5 --count 3 one.VMDic two.VMDic").Out,
            "\xE9\xE8\xE7\n\xE9\xE8\xE7\n\xE9\xE8\xE7\n");
}

// Ten lines is the default --count. The output here follows --clock: equal clocks give equal
// output, and a clock one higher gives different output. A count of 0 succeeds with no output.
TEST_F(CliTest, BuiltInDictionaryGivesTenNamesByDefault) {
  const CliRun run = Cli("generate --clock 1700000000");
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::size_t lines = 0;
  for (const char c : run.Out) lines += c == '\n';
  EXPECT_EQ(lines, 10U);
  EXPECT_EQ(Cli("generate --clock 1700000000").Out, run.Out);
  EXPECT_NE(Cli("generate --clock 1700000001").Out, run.Out);
  const CliRun none = Cli("generate --count 0");
  EXPECT_EQ(none.Status, 0);
  EXPECT_EQ(none.Out, "");
}

// Every refused run ends with status 1, with its message on standard error and nothing on standard
// output. All the learn cases target keep.VMDic, whose bytes are checked unchanged at the end.
TEST_F(CliTest, RefusalsExitOneWithTheirMessage) {
  // With --english every trigram of digits.txt holds a digit, so learning leaves nothing and the
  // write refuses the empty dictionary.
  WriteBytes(dir.File("digits.txt"), "12 34. 5");
  WriteBytes(dir.File("ends.txt"), "ab ");
  // Int32Bytes order makes four 0xFF bytes a banner length of -1, which the reader refuses as
  // malformed, hence "Error read file!".
  WriteBytes(dir.File("bad.VMDic"), std::string("\xFF\xFF\xFF\xFF", 4));
  WriteBytes(dir.File("keep.VMDic"), "keep");
  // ends.txt learns successfully, yet the generate case below still reports the resulting
  // dictionary as empty.
  ASSERT_EQ(Cli("learn --output ends.VMDic ends.txt").Status, 0);
  const std::vector<std::pair<std::string, std::string>> cases{
      {"learn --output keep.VMDic missing.txt", "File not found!"},
      {"learn --output keep.VMDic .", "Error open file!"},
      {"learn --dict missing.VMDic --output keep.VMDic digits.txt", "Error open file!"},
      {"learn --dict bad.VMDic --output keep.VMDic digits.txt", "Error read file!"},
      {"learn --english --output keep.VMDic digits.txt", "Dictionary is empty!"},
      {"learn --output no/such/folder.VMDic ends.txt", "Unable open file!"},
      {"generate ends.VMDic", "Dictionary is empty!"},
      {"generate missing.VMDic", "Error open file!"},
      {"dump bad.VMDic", "Error read file!"},
  };
  for (const auto& [arguments, message] : cases) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.Status, 1) << arguments;
    EXPECT_NE(run.Err.find(message), std::string::npos) << arguments << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << arguments;
  }
  EXPECT_EQ(ReadBytes(dir.File("keep.VMDic")), "keep");
}

// A usage error is its one line and where to read more, in both programs; the whole --help would
// bury it.
TEST_F(CliTest, UsageErrorsExitTwoWithOneLine) {
  // Each case gives only the start of the first standard error line, so a prefix such as "--count:
  // " leaves the parser's wording after it free. An unknown subcommand reads the same as no
  // subcommand.
  const std::pair<std::string, std::string> cases[] = {
      {"", "velmoro-cli: A subcommand is required"},
      {"frobnicate", "velmoro-cli: A subcommand is required"},
      {"learn in.txt", "velmoro-cli: --output is required"},
      {"generate --count many", "velmoro-cli: --count: "},
      {"generate --clock -1", "velmoro-cli: Could not convert: --clock = -1"},
      {"dump", "velmoro-cli: DICT is required"},
      {"check --jobs 0 x", "velmoro-cli: --jobs: "},
      {"find --tld nosuchtld --count 1", "velmoro-cli: --tld: "},
      {"whois", "velmoro-cli: DOMAIN is required"},
  };
  for (const auto& [arguments, line] : cases) {
    // Cases for which NeedsNetworkCommands holds are skipped.
    if (NeedsNetworkCommands(arguments)) continue;
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.Status, 2) << arguments;
    EXPECT_EQ(run.Out, "") << arguments;
    const auto lines = Lines(run.Err);
    ASSERT_EQ(lines.size(), 2u) << arguments << ": " << run.Err;
    // rfind(line, 0) can only match at position 0, so this is a starts-with test.
    EXPECT_EQ(lines[0].rfind(line, 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Run with --help for more information.");
  }
}

// Numbers show their bounds and defaults in words, never CLI11's "INT:INT in [1 - 64]=4", and
// lists their form, never "TEXT=com".
TEST_F(CliTest, HelpShowsValuesAsPeopleReadThem) {
  // Lines that end in a space pin the words up to that point and leave the rest of the help line
  // open.
  const struct {
    const char* Command;
    const char* Line;
  } cases[] = {
      {"generate", "--count INT 0 or more (default: 10)"},
      {"generate", "--min-length INT 0 or more (default: 0)"},
      {"generate", "--best INT 1 to 1000000 "},
      {"find", "--count INT 0 to 1000000 "},
      {"find", "--max-checks INT 1 or more "},
      {"check", "--jobs INT 1 to 64 (default: 4)"},
      {"check", "--rate NUMBER 0 to 1000 (default: 4)"},
      {"check", "--tld TLD[,TLD...] (default: com)"},
      {"find", "--tld TLD[,TLD...] (default: com)"},
  };
  for (const auto& c : cases) {
    if (NeedsNetworkCommands(c.Command)) continue;
    const CliRun run = Cli(std::string(c.Command) + " --help");
    EXPECT_EQ(run.Status, 0) << c.Command;
    // Besides its own line, no help page may show the parser's range form " in [" or a typed
    // default "TEXT=" anywhere.
    EXPECT_NE(run.Out.find(c.Line), std::string::npos) << c.Command << ":\n" << run.Out;
    EXPECT_EQ(run.Out.find(" in ["), std::string::npos) << c.Command << ":\n" << run.Out;
    EXPECT_EQ(run.Out.find("TEXT="), std::string::npos) << c.Command << ":\n" << run.Out;
  }
}

// --help lists the subcommands and --version names the program, both with status 0.
TEST_F(CliTest, HelpAndVersionSucceed) {
  const CliRun help = Cli("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("generate"), std::string::npos);
  const CliRun version = Cli("--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_NE(version.Out.find("velmoro-cli"), std::string::npos);
}

// Built with VELMORO_NETWORK=OFF, velmoro-cli still lists whois, check and find, and says that it
// has none, with the status of a missing helper.
TEST_F(CliTest, ABuildWithoutTheNetworkSaysSo) {
  if (kNetworkCommandsBuilt) GTEST_SKIP() << "this build has the network commands";
  // Each network subcommand fails with 127 and exactly one standard error line, yet --help still
  // names it.
  for (const std::string command : {"whois", "check", "find"}) {
    const CliRun run = Cli(command + " example");
    EXPECT_EQ(run.Status, 127) << command;
    EXPECT_EQ(run.Out, "") << command;
    EXPECT_EQ(run.Err, "velmoro-cli: " + command + ": this build has no network commands\n");
    EXPECT_NE(Cli("--help").Out.find(command), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace velmoro

namespace velmoro {
namespace {

TEST_F(CliTest, WhoisPrintsTheWholeAnswer) {
  if (!kNetworkCommandsBuilt) GTEST_SKIP() << "this build has no network commands";
  // The answer holds CR LF, a NUL and a 0xFF byte, so it is built with an explicit length of 25.
  // Standard output must carry it byte for byte, with no escaping or change to line ends.
  const std::string answer("Domain Name: A.COM\r\n\0raw\xFF", 25);
  ScriptedServer server([&](ScriptedPeer& peer) {
    peer.ReadLine();
    peer.Write(answer);
  });
  const CliRun run = Cli("whois --server 127.0.0.1:" + std::to_string(server.Port()) + " A.com");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, answer);
  // The query is the domain as typed, case kept, ended by CR LF.
  EXPECT_EQ(server.Received(), "A.com\r\n");
}

// The second argument to Cli sets VELMORO_PROXY_PASSWORD for the run, so the password "pw" is not
// on the command line and shows up only in the bytes the proxy records.
TEST_F(CliTest, WhoisThroughSocks5TakesThePasswordFromTheEnvironment) {
  if (!kNetworkCommandsBuilt) GTEST_SKIP() << "this build has no network commands";
  // The literals are split so that \x03 cannot swallow the hex digit b that follows. The length 8
  // counts 1 + 1 + 3 + 1 + 2 bytes.
  const std::string auth = std::string(
      "\x01\x03"
      "bob\x02"
      "pw",
      8);
  // The scripted proxy answers in lock step: it takes the 4-byte greeting, then the user and
  // password, then a connect request of 5 header bytes, the 9 bytes of "localhost" and 2 port
  // bytes. It then reads the whois query itself and answers "free".
  ScriptedServer proxy([&](ScriptedPeer& peer) {
    peer.Read(4);
    peer.Write(std::string("\x05\x02", 2));
    peer.Read(auth.size());
    peer.Write(std::string("\x01\x00", 2));
    peer.Read(5 + 9 + 2);
    peer.Write(std::string("\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x2B", 10));
    peer.ReadLine();
    peer.Write("free");
  });
  const CliRun run =
      Cli("whois --server localhost --proxy socks5://127.0.0.1:" + std::to_string(proxy.Port()) +
              " --proxy-user bob x.com",
          "VELMORO_PROXY_PASSWORD=pw ");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "free");
  // The transcript shows the server passed by name, "localhost", for the proxy to resolve. The two
  // port bytes are the ones the client used because --server gave no port.
  EXPECT_EQ(proxy.Received(), std::string("\x05\x02\x00\x02", 4) + auth +
                                  std::string("\x05\x01\x00\x03\x09", 5) + "localhost" +
                                  std::string("\x00\x2B", 2) + "x.com\r\n");
}

TEST_F(CliTest, WhoisFailuresAndBadAddresses) {
  if (!kNetworkCommandsBuilt) GTEST_SKIP() << "this build has no network commands";
  // The proxy reads the nine-byte request and sends an eight-byte refusal. The client must report
  // this with status 1 and print nothing.
  ScriptedServer refusing([](ScriptedPeer& peer) {
    peer.Read(9);
    peer.Write(std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8));
  });
  const CliRun refused =
      Cli("whois --server 127.0.0.1 --proxy socks4://127.0.0.1:" + std::to_string(refusing.Port()) +
          " x.com");
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("Request rejected or failed."), std::string::npos) << refused.Err;
  EXPECT_EQ(refused.Out, "");

  // Each of these is a usage error with status 2: no domain, an http proxy, a SOCKS5 proxy without
  // a port, port 99999, and port 0.
  for (const std::string arguments :
       {"whois", "whois --proxy http://127.0.0.1:8080 x.com", "whois --proxy socks5://h x.com",
        "whois --server h:99999 x.com", "whois --proxy socks4a://h:0 x.com"}) {
    EXPECT_EQ(Cli(arguments).Status, 2) << arguments;
  }
}

}  // namespace
}  // namespace velmoro
