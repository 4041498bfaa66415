// SPDX-License-Identifier: MIT
// velmoro-cli check and find against registries of the tests' own on 127.0.0.1.
#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "BrandOrder.h"
#include "CheckReport.h"
#include "CliFixture.h"
#include "Commands.h"
#include "DictionaryFile.h"
#include "ScriptedHttpServer.h"
#include "TestDnsServer.h"
#include "WhoisTestServer.h"

namespace velmoro {
namespace {

using testing::WriteBytes;

// The words of text, split at spaces.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> operator+(std::vector<std::string> first,
                                   const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A stream in memory that a command writes to.
class MemoryStream {
 public:
  MemoryStream() : file_(::open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    std::fclose(file_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* File() const { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// RDAP: names starting with "free" are free, those starting with "hang" get no answer for a
// minute, those starting with "limited" are asked to wait 30 s, every other is taken.
class CliCheckTest : public CliTest {
 protected:
  CliCheckTest()
      : rdap_([](const HttpRequest& request) {
          using namespace std::chrono_literals;
          const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
          HttpAnswer answer;
          if (domain.rfind("free", 0) == 0) {
            answer.Status = 404;
          } else if (domain.rfind("hang", 0) == 0) {
            answer.HangFor = 60s;
          } else if (domain.rfind("limited", 0) == 0) {
            answer.Status = 429;
            answer.Headers = {{"Retry-After", "30"}};
          } else {
            answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
          }
          return answer;
        }),
        options_(" --rdap-base " + rdap_.Url() + " --rate 0") {}

  // check or find run in this process on streams of the test's own, with input as standard
  // input; the arguments must parse. Files are named by their whole path.
  CliRun InProcess(std::vector<std::string> arguments, const std::string& input = "") {
    std::istringstream in(input);
    MemoryStream out;
    MemoryStream err;
    const cli::CommandStreams streams{&in, out.File(), err.File(), false};
    CLI::App app;
    int status = -1;
    cli::AddCheckCommand(app, status, streams);
    cli::AddFindCommand(app, status, streams);
    std::reverse(arguments.begin(), arguments.end());  // as CLI11 takes them
    app.parse(arguments);
    return {status, out.Text(), err.Text()};
  }

  int Asked(const std::string& domain) const {
    int asked = 0;
    for (const HttpRequest& request : rdap_.Requests()) {
      if (request.Target == "/domain/" + domain) ++asked;
    }
    return asked;
  }

  ScriptedHttpServer rdap_;
  std::string options_;
};

TEST_F(CliCheckTest, EachFormatWritesOneLinePerNameInOrder) {
  const std::vector<std::string> check = Words("check --no-cache" + options_);
  const std::vector<std::string> names{"freeone", "Taken.NET", "a,\"b"};
  CliRun run = InProcess(check + names);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "freeone.com\tfree\trdap\tHTTP 404\n"
            "taken.net\ttaken\trdap\tHTTP 200\n"
            "a,\"b\tinvalid\tnone\tnot a valid domain name\n");
  EXPECT_EQ(run.Err, "");

  run = InProcess(check + Words("--format csv") + names);
  EXPECT_EQ(run.Out,
            "domain,verdict,source,detail\r\n"
            "freeone.com,free,rdap,HTTP 404\r\n"
            "taken.net,taken,rdap,HTTP 200\r\n"
            "\"a,\"\"b\",invalid,none,not a valid domain name\r\n");

  run = InProcess(check + Words("--format jsonl") + names);
  const auto lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 3u);
  const auto last = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(last, nlohmann::json({{"domain", "a,\"b"},
                                  {"verdict", "invalid"},
                                  {"source", "none"},
                                  {"detail", "not a valid domain name"}}));
  EXPECT_EQ(nlohmann::json::parse(lines[0])["verdict"], "free");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["source"], "rdap");
}

TEST_F(CliCheckTest, CsvCellsASpreadsheetWouldRunStartWithAQuote) {
  const std::vector<std::string> check = Words("check --no-cache" + options_);
  CliRun run = InProcess(check + Words("--format csv -- =1+2 +1 -ab @sum =a,b freeone"));
  EXPECT_EQ(run.Out,
            "domain,verdict,source,detail\r\n"
            "'=1+2,invalid,none,not a valid domain name\r\n"
            "'+1,invalid,none,not a valid domain name\r\n"
            "'-ab,invalid,none,not a valid domain name\r\n"
            "'@sum,invalid,none,not a valid domain name\r\n"
            "\"'=a,b\",invalid,none,not a valid domain name\r\n"
            "freeone.com,free,rdap,HTTP 404\r\n");

  // Text and JSONL keep the name as it was.
  run = InProcess(check + Words("=1+2"));
  EXPECT_EQ(run.Out, "=1+2\tinvalid\tnone\tnot a valid domain name\n");
  run = InProcess(check + Words("--format jsonl =1+2"));
  EXPECT_EQ(nlohmann::json::parse(run.Out)["domain"], "=1+2");
}

TEST_F(CliCheckTest, NamesComeFromStandardInputWithoutArguments) {
  const CliRun run =
      InProcess(Words("check --no-cache --tld org" + options_), "freeone\n\n  \ntaken\r\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "freeone.org\tfree\trdap\tHTTP 404\ntaken.org\ttaken\trdap\tHTTP 200\n");
}

TEST_F(CliCheckTest, ALineLongerThanAnyNameIsInvalidAndNotKept) {
  // 16 MiB without a line end, then a name that is still checked.
  const CliRun run = Shell(
      "{ head -c 16777216 /dev/zero | tr '\\0' a; printf '\\nfreeone\\n'; } | \"$CLI\" check "
      "--no-cache" +
      options_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  const auto lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("\tinvalid\tnone\tlonger than any domain name")) << lines[0];
  EXPECT_LE(lines[0].size(), 300u);
  EXPECT_EQ(lines[1], "freeone.com\tfree\trdap\tHTTP 404");
}

struct StatusCase {
  std::string Arguments;
  int Status;
  std::string Message;  // a part of stderr
};

TEST_F(CliCheckTest, RunsThatCannotStartAndUsageErrorsHaveTheirStatus) {
  const StatusCase cases[] = {
      {"--proxy http://127.0.0.1:8080", 2, "expected socks4://"},
      {"--proxy socks5://127.0.0.1", 2, "expected socks4://"},
      {"--rdap-bootstrap missing.json", 1, "missing.json"},
      {"--rdap-base ftp://127.0.0.1/", 1, "expected an http:// or https:// URL"},
      {"--format xml", 2, "--format"},
      {"--jobs 0", 2, "--jobs"},
      {"--source dns", 2, "--source"},
      {"--tld 'c m'", 2, "--tld"},
      {"--tld com,", 2, "--tld"},
      {"--rdap-base http://192.0.2.1/", 1, "http:// only on a loopback address"},
      {"--rdap-base HTTP://192.0.2.1/", 1, "http:// only on a loopback address"},
      {"--rdap-bootstrap http://192.0.2.1/dns.json", 1, "http:// only on a loopback address"},
      {"--rdap-bootstrap Http://192.0.2.1/dns.json", 1, "http:// only on a loopback address"},
      // A login would be shown in details, kept in the cache and sent to the server.
      {"--rdap-base http://u@127.0.0.1:9/", 2,
       "--rdap-base: an RDAP base URL must not hold a user or password"},
      {"--rdap-base https://ann:s3cret@rdap.example/", 2,
       "an RDAP base URL must not hold a user or password"},
      {"--rdap-bootstrap https://ann:s3cret@rdap.example/dns.json", 2,
       "an RDAP bootstrap URL must not hold a user or password"},
      {"--known-taken nic", 2, "--known-taken"},
      {"--retries -1", 2, "--retries"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const CliRun run = Cli("check --no-cache " + c.Arguments + " freeone");
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(CliCheckTest, TakenNamesAreAnsweredFromTheCache) {
  const std::string environment = "XDG_CACHE_HOME='" + dir.File("cache") + "' ";
  ASSERT_EQ(Cli("check" + options_ + " freeone taken", environment).Status, 0);
  const CliRun second = Cli("check" + options_ + " freeone taken", environment);
  EXPECT_EQ(second.Status, 0) << second.Err;
  const auto lines = Lines(second.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "freeone.com\tfree\trdap\tHTTP 404");
  EXPECT_EQ(lines[1].substr(0, lines[1].find('\t', 16)), "taken.com\ttaken\tcache");
  EXPECT_EQ(Asked("freeone.com"), 2);  // free is always asked again
  EXPECT_EQ(Asked("taken.com"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir.File("cache/velmoro/verdicts.sqlite3")));

  EXPECT_EQ(Cli("check --no-cache" + options_ + " taken", environment).Status, 0);
  EXPECT_EQ(Asked("taken.com"), 2);
  EXPECT_EQ(Cli("check --cache other.sqlite3" + options_ + " taken", environment).Status, 0);
  EXPECT_EQ(Asked("taken.com"), 3);
}

TEST_F(CliCheckTest, TwoRunsAtOnceShareTheCache) {
  const CliRun both = Shell(
      "seq 1 60 | sed 's/^/name/' > names\n"
      "\"$CLI\" check --cache c.sqlite3" +
      options_ + " --jobs 8 < names > one & first=$!\n" + "\"$CLI\" check --cache c.sqlite3" +
      options_ + " --jobs 8 < names > two\nsecond=$?\nwait $first && exit $second\n");
  EXPECT_EQ(both.Status, 0) << both.Err;
  EXPECT_EQ(both.Err, "");
  EXPECT_EQ(Lines(testing::ReadBytes(dir.File("one"))).size(), 60u);
  EXPECT_EQ(Lines(testing::ReadBytes(dir.File("two"))).size(), 60u);
  const std::size_t asked = rdap_.Requests().size();

  const CliRun third = Shell("\"$CLI\" check --cache c.sqlite3" + options_ + " < names");
  EXPECT_EQ(third.Status, 0) << third.Err;
  EXPECT_EQ(Lines(third.Out).size(), 60u);
  EXPECT_EQ(third.Out.find("\trdap\t"), std::string::npos) << "every name from the cache";
  EXPECT_EQ(rdap_.Requests().size(), asked);
}

TEST_F(CliCheckTest, ADamagedCacheIsReportedOnceAndTheRunGoesOn) {
  WriteBytes(dir.File("damaged.sqlite3"), std::string(4096, '\x5A'));
  const CliRun run = Cli("check --cache damaged.sqlite3" + options_ + " freeone taken");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "freeone.com\tfree\trdap\tHTTP 404\ntaken.com\ttaken\trdap\tHTTP 200\n");
  EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
  EXPECT_NE(run.Err.find("damaged.sqlite3"), std::string::npos) << run.Err;
}

TEST_F(CliCheckTest, ServerTextNeverReachesTheTerminalRaw) {
  velmoro::testing::WhoisTestServer whois(
      [](const std::string&) { return std::string("\x1b]0;owned\x07\x1b[2J limit\r\n"); });
  const CliRun run =
      CliOnTerminal({"check", "--no-cache", "--source", "whois", "--rate", "0", "--server",
                     "127.0.0.1:" + std::to_string(whois.Port()), "velmoro"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("velmoro.com\tunknown\twhois\t\\x1B]0;owned\\x07\\x1B[2J limit"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(run.Out.find("\x1b]"), std::string::npos);
  EXPECT_EQ(run.Out.find("\x1b[2J"), std::string::npos);
}

TEST_F(CliCheckTest, TheProgressLineMakesWayForEachVerdictOnTheTerminal) {
  const CliRun run = CliOnTerminal({"check", "--no-cache", "--rate", "0", "--rdap-base",
                                    rdap_.Url(), "one", "freetwo", "three"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("checked "), std::string::npos) << run.Out;
  for (const std::string domain : {"one.com\t", "freetwo.com\t", "three.com\t"}) {
    const auto at = run.Out.find(domain);
    ASSERT_NE(at, std::string::npos) << run.Out;
    // Each verdict starts a line: at the start, after a line end, or after the line was cleared.
    const bool startsALine = at == 0 || run.Out[at - 1] == '\n' ||
                             (at >= 4 && run.Out.compare(at - 4, 4, "\r\x1b[K") == 0);
    EXPECT_TRUE(startsALine) << run.Out;
  }
  EXPECT_EQ(run.Out.substr(run.Out.size() - 4), "\r\x1b[K") << "the line is gone at the end";
}

// Each way to end a run ends it within moments, with every line printed whole and the status of
// its cause, however the queries hang or wait.
TEST_F(CliCheckTest, EveryStopEndsTheRunAtOnce) {
  const struct {
    std::string Stop;  // run after the first verdict is out
    std::string Names;
    int Status;
  } cases[] = {
      {"kill -INT $pid", "taken hangone hangtwo", 130},
      {"kill -TERM $pid", "taken limitedone limitedtwo", 143},
      {"exec 3<&-", "taken hangone limitedone", 141},  // the reader goes away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stop);
    const CliRun run = Shell(
        "mkfifo out\n"
        "\"$CLI\" check --no-cache --jobs 4" +
        options_ + " " + c.Names +
        " >out & pid=$!\n"
        "exec 3<out\n"
        "IFS= read -r line <&3\n"
        "printf '%s\\n' \"$line\" >first\n"
        "start=$(date +%s%N)\n" +
        c.Stop +
        "\n"
        "wait $pid; status=$?\n"
        "echo \"$status $(( ($(date +%s%N) - start) / 1000000 ))\"\n");
    int status = -1;
    long long milliseconds = -1;
    std::istringstream(run.Out) >> status >> milliseconds;
    EXPECT_EQ(status, c.Status) << run.Out << run.Err;
    EXPECT_GE(milliseconds, 0) << run.Out;
    // Generous for a busy machine: the queries would hang for a minute or wait 30 s.
    EXPECT_LT(milliseconds, 5000) << run.Out;
    EXPECT_EQ(testing::ReadBytes(dir.File("first")), "taken.com\ttaken\trdap\tHTTP 200\n");
  }
}

// A reader that stops reading fills the pipe and holds the run in a write: SIGINT and SIGTERM end
// it all the same, with their status, and every line that got out is whole.
TEST_F(CliCheckTest, ASignalEndsARunThatWaitsForAReaderWhoReadsNoMore) {
  std::string names;
  for (int i = 0; i < 4000; ++i) names += "name" + std::to_string(i) + "\n";
  WriteBytes(dir.File("names"), names);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const int in = ::open(dir.File("names").c_str(), O_RDONLY);
      const int null = ::open("/dev/null", O_WRONLY);
      if (in < 0 || null < 0 || ::dup2(in, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(null, 2) < 0) {
        ::_exit(127);
      }
      const std::string base = rdap_.Url();
      ::execl(VELMORO_CLI, VELMORO_CLI, "check", "--no-cache", "--rate", "0", "--jobs", "8",
              "--rdap-base", base.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // Until the run waits in a write to the full pipe.
    const auto wchan = "/proc/" + std::to_string(child) + "/wchan";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testing::ReadBytes(wchan).find("pipe_write") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(testing::ReadBytes(wchan).find("pipe_write"), std::string::npos);
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(child, signal);
    int status = 0;
    // Generous for a busy machine; before, the run ended only when the reader went away.
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(5)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "still running 5 s after the signal";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status;
    std::string written;
    char buffer[65536];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
      written.append(buffer, got);
    ::close(out[0]);
    EXPECT_GT(written.size(), 60000u);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    for (const std::string& line : Lines(written)) {
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
      EXPECT_TRUE(line.ends_with("\ttaken\trdap\tHTTP 200")) << line;
    }
  }
}

// Each use of a repeatable option takes one value; the words after it are names.
TEST_F(CliCheckTest, ARepeatableOptionTakesOneValuePerUse) {
  const CliRun run = Cli("check --no-cache" + options_ +
                         " --known-taken nic.io --known-taken taken.net freeone.io taken.io");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "freeone.io\tfree\trdap\tHTTP 404\ntaken.io\ttaken\trdap\tHTTP 200\n");
  EXPECT_EQ(Asked("nic.io"), 1);
}

// URL schemes in any case; TLDs beyond ASCII, converted as names are.
TEST_F(CliCheckTest, SchemesInAnyCaseAndTldsBeyondAscii) {
  const CliRun run =
      InProcess(Words("check --no-cache --rate 0 --tld рф,COM --rdap-base HTTP://127.0.0.1:" +
                      std::to_string(rdap_.Port()) + "/ freeone"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "freeone.xn--p1ai\tfree\trdap\tHTTP 404\nfreeone.com\tfree\trdap\tHTTP 404\n");
  EXPECT_EQ(Asked("nic.xn--p1ai"), 1);
  EXPECT_EQ(Cli("find --count 0 --no-cache --tld рф,com").Status, 0);
  EXPECT_EQ(Cli("find --count 0 --no-cache --tld xn--zz").Status, 2);
}

TEST_F(CliCheckTest, EachNameIsCheckedOnEachTld) {
  const CliRun run =
      InProcess(Words("check --no-cache --tld com,org" + options_ + " freeone taken.net"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "freeone.com\tfree\trdap\tHTTP 404\n"
            "freeone.org\tfree\trdap\tHTTP 404\n"
            "taken.net\ttaken\trdap\tHTTP 200\n");
  // The base was confirmed once for each TLD of a free name.
  EXPECT_EQ(Asked("example.com"), 1);
  EXPECT_EQ(Asked("example.org"), 1);
  EXPECT_EQ(Asked("example.net"), 0);
}

// A TLD without a built-in base is looked up in the bootstrap, fetched once and kept for a day;
// a bootstrap that cannot be fetched leaves such names unknown and the run goes on.
TEST_F(CliCheckTest, TheBootstrapIsFetchedOnceAndKept) {
  ScriptedHttpServer bootstrap([this](const HttpRequest& request) {
    HttpAnswer answer;
    if (request.Target != "/dns.json") {
      answer.Status = 404;
      return answer;
    }
    answer.Body =
        R"({"version":"1.0","services":[[["io"],["http://192.0.2.1/","http://127.0.0.1:)" +
        std::to_string(rdap_.Port()) + R"(/"]]]})";
    return answer;
  });
  const std::string environment = "XDG_CACHE_HOME='" + dir.File("cache") + "' ";
  const std::string options = " --rate 0 --rdap-bootstrap " + bootstrap.Url() + "dns.json";
  for (int run = 0; run < 2; ++run) {
    const CliRun checked = Cli("check" + options + " freeone.io taken.io", environment);
    EXPECT_EQ(checked.Status, 0) << checked.Err;
    const auto lines = Lines(checked.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "freeone.io\tfree\trdap\tHTTP 404");
    EXPECT_TRUE(lines[1].starts_with(run == 0 ? "taken.io\ttaken\trdap" : "taken.io\ttaken\tcache"))
        << lines[1];
  }
  EXPECT_EQ(bootstrap.Requests().size(), 1u);
  EXPECT_EQ(Asked("nic.io"), 1);  // confirmed once, then from the cache

  const CliRun missing = Cli("check --no-cache --source rdap --rate 0 --rdap-bootstrap " +
                             bootstrap.Url() + "gone.json freeone.io");
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Out, "freeone.io\tunknown\trdap\tno RDAP server known for .io\n");
  EXPECT_NE(missing.Err.find("HTTP 404"), std::string::npos) << missing.Err;
}

// find draws the same candidates as generate with --domain --unique --novel --clean, so generate
// tells which names it must check, and their scores.
class CliFindTest : public CliCheckTest {
 protected:
  struct Candidate {
    std::string Name;
    double Score;
  };
  struct Checked {
    std::string Domain;
    std::string Verdict;
    double Score;
  };

  CliFindTest() {
    WriteBytes(dir.File("t.txt"), kCorpus);
    EXPECT_EQ(Cli("learn --output t.VMDic t.txt").Status, 0);
    for (const std::string& line :
         Lines(Cli("generate --starts word --domain --unique --novel --clean --distinct --scores "
                   "--clock 7 --length 8 --count 300 t.VMDic")
                   .Out)) {
      const auto tab = line.find('\t');
      candidates_.push_back({line.substr(0, tab), std::stod(line.substr(tab + 1))});
    }
  }

  // The first batch of the candidates in brand order, under the Dictionary's own scores.
  std::vector<ScoredName> FirstBatchInBrandOrder(std::size_t batch) {
    auto dictionary = std::make_unique<TDictionary>();
    EXPECT_EQ(ReadDictionaryFile(dir.File("t.VMDic"), *dictionary, false), ReadOutcome::Loaded);
    const NameScorer scorer(*dictionary, StartMode::Word);
    std::vector<ScoredName> arranged;
    for (std::size_t i = 0; i < batch && i < candidates_.size(); ++i) {
      arranged.push_back({candidates_[i].Name, scorer.Score(candidates_[i].Name)});
    }
    BrandOrder(scorer).Arrange(arranged);
    return arranged;
  }

  // The verdicts of find --format jsonl, which carry the score of each name.
  static std::vector<Checked> ReadJsonl(const std::string& out) {
    std::vector<Checked> checked;
    for (const std::string& line : Lines(out)) {
      const auto object = nlohmann::json::parse(line);
      checked.push_back({object["domain"], object["verdict"], object["score"]});
    }
    return checked;
  }

  static constexpr const char* kCorpus =
      "banana bandana cabana ananas panama canal banal anagram manana nirvana savanna caravan "
      "bazaar alabama abracadabra";
  std::vector<Candidate> candidates_;
};

// Each batch of 20 x --jobs candidates is checked best first: the names checked are those of
// their batch in brand order, and each on every TLD in turn; the free domains are printed in that
// order.
TEST_F(CliFindTest, ChecksEachBatchBestFirstAndPrintsTheFreeDomainsInThatOrder) {
  // Free here: .com domains of words of seven letters, which the best names seldom have.
  ScriptedHttpServer registry([](const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    const std::string word = domain.substr(0, domain.find('.'));
    HttpAnswer answer;
    answer.Status = domain.ends_with(".com") && word.size() == 7 && word != "example" ? 404 : 200;
    if (answer.Status == 200) {
      answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
    }
    return answer;
  });
  const std::vector<std::string> find = Words(
      "find --count 2 --jobs 1 --no-cache --rate 0 --clock 7 --length 8 --tld com,net "
      "--rdap-base " +
      registry.Url() + " " + dir.File("t.VMDic"));
  const CliRun all = InProcess(find + Words("--all --format jsonl"));
  EXPECT_EQ(all.Status, 0) << all.Err;
  const std::vector<Checked> checked = ReadJsonl(all.Out);
  ASSERT_GE(checked.size(), 6u) << all.Out;

  const std::size_t batch = 20;  // --jobs 1
  ASSERT_GE(candidates_.size(), batch) << "the fixture's words";
  const std::vector<ScoredName> arranged = FirstBatchInBrandOrder(batch);
  std::vector<std::string> free;
  for (std::size_t i = 0; i < checked.size(); ++i) {
    SCOPED_TRACE(checked[i].Domain);
    const std::string word = checked[i].Domain.substr(0, checked[i].Domain.find('.'));
    EXPECT_EQ(checked[i].Domain, word + (i % 2 == 0 ? ".com" : ".net"));
    ASSERT_LT(i / 2, arranged.size()) << "a name of the first batch";
    EXPECT_EQ(word, arranged[i / 2].Text);
    const auto candidate = std::find_if(candidates_.begin(), candidates_.begin() + batch,
                                        [&](const Candidate& each) { return each.Name == word; });
    ASSERT_NE(candidate, candidates_.begin() + batch);
    EXPECT_EQ(checked[i].Score, candidate->Score);
    if (checked[i].Verdict == "free") free.push_back(checked[i].Domain);
  }
  ASSERT_EQ(free.size(), 2u);

  const CliRun run = InProcess(find);
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> printed;
  for (const std::string& line : Lines(run.Out)) printed.push_back(line.substr(0, line.find('\t')));
  EXPECT_EQ(printed, free);
  EXPECT_EQ(run.Out.find("-1."), std::string::npos) << "text shows no score";
}

// find checks names worth keeping: by default no word of the Dictionary's texts and nothing of
// the offensive list; --allow-words and --allow-offensive let them through again.
TEST_F(CliFindTest, LeavesOutWordsAndOffensiveNamesUnlessAllowed) {
  WriteBytes(dir.File("o.txt"), "shitan ashita mashito shitol pashit");
  ASSERT_EQ(Cli("learn --output o.VMDic o.txt").Status, 0);
  std::set<std::string> corpusWords;
  std::istringstream corpus(kCorpus);
  for (std::string word; corpus >> word;) corpusWords.insert(word);
  const auto isWord = [&](const std::string& name) { return corpusWords.contains(name); };
  const auto isOffensive = [](const std::string& name) {
    return name.find("shit") != std::string::npos;
  };
  const struct {
    std::string Dictionary;
    std::string Options;
    std::function<bool(const std::string&)> Unwanted;
    bool Comes;
  } cases[] = {
      {"t.VMDic", "", isWord, false},
      {"t.VMDic", "--allow-offensive", isWord, false},
      // --distinct keeps the texts' words out too, until near words are allowed as well.
      {"t.VMDic", "--allow-words", isWord, false},
      {"t.VMDic", "--allow-words --allow-near-words", isWord, true},
      {"o.VMDic", "--allow-words --allow-near-words", isOffensive, false},
      {"o.VMDic", "--allow-words --allow-near-words --allow-offensive", isOffensive, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dictionary + " " + c.Options);
    // Every name is taken at this registry, so --all prints each name checked.
    const CliRun run = InProcess(Words("find --count 1 --all --max-checks 40 --no-cache --rate 0 "
                                       "--clock 7 --length 8 --rdap-base " +
                                       rdap_.Url() + " " + dir.File(c.Dictionary)) +
                                 Words(c.Options));
    EXPECT_EQ(run.Status, 1) << run.Err;
    bool came = false;
    for (const std::string& line : Lines(run.Out)) {
      came = came || c.Unwanted(line.substr(0, line.find('.')));
    }
    EXPECT_EQ(came, c.Comes) << run.Out;
  }
}

TEST_F(CliFindTest, CsvAndJsonlCarryTheScoreOfEachName) {
  const std::vector<std::string> find = Words(
      "find --count 1 --all --max-checks 2 --jobs 1 --no-cache --rate 0 --clock 7 --length 8 "
      "--rdap-base " +
      rdap_.Url() + " " + dir.File("t.VMDic"));
  // The first name of the first batch in brand order comes first.
  const std::vector<ScoredName> arranged = FirstBatchInBrandOrder(20);
  ASSERT_FALSE(arranged.empty());
  const std::string best = ScoreText(arranged.front().Score);
  const CliRun csv = InProcess(find + Words("--format csv"));
  const auto lines = Lines(csv.Out);
  ASSERT_EQ(lines.size(), 3u) << csv.Out;
  EXPECT_EQ(lines[0], "domain,verdict,source,detail,score\r");
  EXPECT_TRUE(lines[1].ends_with(std::string(",taken,rdap,HTTP 200,") + best + "\r")) << lines[1];
  const CliRun jsonl = InProcess(find + Words("--format jsonl"));
  const auto first = nlohmann::json::parse(Lines(jsonl.Out).at(0));
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(first["score"], std::stod(best));
  EXPECT_EQ(first["domain"], arranged.front().Text + ".com");
}

TEST_F(CliFindTest, ATldThatIsNotOnThePublicSuffixListIsAUsageError) {
  const CliRun run = Cli("find --count 1 --no-cache --clock 7 --tld com,zzzz --rdap-base " +
                         rdap_.Url() + " t.VMDic");
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("no such TLD: zzzz"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
}

TEST_F(CliFindTest, StopsAfterMaxChecksAndSaysHowFarItGot) {
  const CliRun run =
      InProcess(Words("find --count 50 --max-checks 6 --no-cache --rate 0 --clock 7 --length 8 "
                      "--rdap-base " +
                      rdap_.Url() + " " + dir.File("t.VMDic")));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");  // names of the fixture never start with "free"
  EXPECT_EQ(run.Err, "Found 0 of 50 free names in 6 checks.\n");
  EXPECT_EQ(rdap_.Requests().size(), 6u);
}

TEST_F(CliFindTest, EndsAsSoonAsItHasFoundEnough) {
  // Free: .com domains of words of even length; every other name gets no answer for a minute.
  ScriptedHttpServer registry([](const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    const std::string word = domain.substr(0, domain.find('.'));
    HttpAnswer answer;
    if (domain == "example.com") {
      answer.Body = R"({"objectClassName":"domain","ldhName":"example.com"})";
    } else if (word.size() % 2 == 0) {
      answer.Status = 404;
    } else {
      answer.HangFor = std::chrono::seconds(60);
    }
    return answer;
  });
  const auto started = std::chrono::steady_clock::now();
  const CliRun run =
      Cli("find --count 1 --jobs 8 --no-cache --rate 0 --clock 7 --length 8 "
          "--rdap-base " +
          registry.Url() + " t.VMDic");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out).size(), 1u) << run.Out;
}

// A registry where every name is free but the known-taken ones, and names listed in Hanging get no
// answer for a minute.
class OpenRegistry {
 public:
  OpenRegistry()
      : server_([this](const HttpRequest& request) {
          const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
          HttpAnswer answer;
          answer.Status = 404;
          if (domain.starts_with("example.") || domain.starts_with("nic.")) {
            answer.Status = 200;
            answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
          }
          const std::lock_guard<std::mutex> guard(lock_);
          if (hanging_.contains(domain)) answer.HangFor = std::chrono::seconds(60);
          return answer;
        }) {}
  void Hang(const std::string& domain) {
    const std::lock_guard<std::mutex> guard(lock_);
    hanging_.insert(domain);
  }
  std::string Url() const { return server_.Url(); }

 private:
  std::mutex lock_;
  std::set<std::string> hanging_;
  ScriptedHttpServer server_;
};

// Free domains are printed as soon as they are known: a better candidate whose query hangs holds
// back none after it (--all keeps candidate order, and waits).
TEST_F(CliFindTest, PrintsAFreeDomainWhileABetterCandidatesQueryHangs) {
  OpenRegistry registry;
  const std::string find =
      "find --count 1 --jobs 2 --no-cache --rate 0 --clock 7 --length 8 "
      "--format jsonl --rdap-base " +
      registry.Url() + " t.VMDic";
  const CliRun all = Cli(find + " --all");
  ASSERT_EQ(all.Status, 0) << all.Err;
  const std::vector<Checked> first = ReadJsonl(all.Out);
  ASSERT_EQ(first.size(), 1u) << all.Out;
  registry.Hang(first[0].Domain);

  const auto started = std::chrono::steady_clock::now();
  const CliRun run = Cli(find);
  // Generous for a busy machine; the hanging query would take a minute.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::vector<Checked> found = ReadJsonl(run.Out);
  ASSERT_EQ(found.size(), 1u) << run.Out;
  EXPECT_EQ(found[0].Verdict, "free");
  EXPECT_NE(found[0].Domain, first[0].Domain);
  EXPECT_LE(found[0].Score, first[0].Score);
}

// find ends as soon as it has its count while the queries of other domains wait for name lookups
// that never answer, RDAP's or WHOIS's: every lookup sees the stop.
TEST_F(CliFindTest, EndsAtItsCountWhileNameLookupsHang) {
  OpenRegistry registry;
  velmoro::testing::TestDnsServer silent({}, velmoro::testing::TestDnsServer::Mode::Silent);
  const std::string io = R"([["io"], [")" + registry.Url() + R"("]])";
  WriteBytes(dir.File("rdap-lookup.json"),
             R"({"services": [)" + io + R"(, [["org"], ["https://rdap.org.test/"]]]})");
  WriteBytes(dir.File("whois-lookup.json"), R"({"services": [)" + io + "]}");
  for (const std::string bootstrap : {"rdap-lookup.json", "whois-lookup.json"}) {
    SCOPED_TRACE(bootstrap);
    const auto started = std::chrono::steady_clock::now();
    const CliRun run =
        Cli("find --count 1 --jobs 2 --no-cache --rate 0 --clock 7 --length 8 --tld io,org "
            "--server whois.org.test:43 --rdap-bootstrap " +
                bootstrap + " t.VMDic",
            "VELMORO_DNS_SERVERS=" + silent.Address() + " ");
    // Generous for a busy machine; a lookup gives up only after the connect limit of 20 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(run.Status, 0) << run.Err;
    const auto lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 1u) << run.Out;
    EXPECT_NE(lines[0].find(".io\tfree\trdap\tHTTP 404"), std::string::npos) << lines[0];
  }
  EXPECT_GE(silent.Queries(), 2);
}

// find's lines carry the name's score, or its absence; check's and the window's stay as they were.
TEST(VerdictWriterTest, WritesTheScoreOnlyWhenAsked) {
  const Verdict verdict{"ab.com", Availability::Free, VerdictSource::Rdap, "HTTP 404"};
  const struct {
    VerdictFormat Format;
    VerdictFields Fields;
    std::optional<double> Score;
    std::string Out;
  } cases[] = {
      {VerdictFormat::Jsonl, VerdictFields::WithScore, -2.34567,
       R"({"domain":"ab.com","verdict":"free","source":"rdap","detail":"HTTP 404","score":-2.346})"
       "\n"},
      {VerdictFormat::Jsonl, VerdictFields::WithScore, std::nullopt,
       R"({"domain":"ab.com","verdict":"free","source":"rdap","detail":"HTTP 404","score":null})"
       "\n"},
      {VerdictFormat::Jsonl, VerdictFields::Plain, -2.5,
       R"({"domain":"ab.com","verdict":"free","source":"rdap","detail":"HTTP 404"})"
       "\n"},
      {VerdictFormat::Csv, VerdictFields::WithScore, -2.34567,
       "domain,verdict,source,detail,score\r\nab.com,free,rdap,HTTP 404,-2.346\r\n"},
      {VerdictFormat::Csv, VerdictFields::WithScore, std::nullopt,
       "domain,verdict,source,detail,score\r\nab.com,free,rdap,HTTP 404,\r\n"},
      {VerdictFormat::Csv, VerdictFields::Plain, -2.5,
       "domain,verdict,source,detail\r\nab.com,free,rdap,HTTP 404\r\n"},
      {VerdictFormat::Text, VerdictFields::WithScore, -2.5, "ab.com\tfree\trdap\tHTTP 404\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Out);
    MemoryStream out;
    VerdictWriter writer(c.Format, out.File(), c.Fields);
    writer.Write(verdict, c.Score);
    EXPECT_EQ(out.Text(), c.Out);
  }
}

}  // namespace
}  // namespace velmoro
