// SPDX-License-Identifier: MIT
// Learning and Who Is? run off the window's thread: the window's event loop goes on (timers fire,
// the progress bar moves), input and close requests change nothing until the work is done, and
// the result is what the engine gives on its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <future>
#include <mutex>
#include <thread>

#include "Learning.h"
#include "ScriptedServer.h"
#include "SyntheticText.h"
#include "WindowFixture.h"
#include "WorkerProgress.h"

namespace {

class BusyWindowTest : public WindowTest {
 protected:
  // What a person might try while the work runs; none of it may have any effect.
  void TryInput() {
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);  // "Load" would ask for a file
    ui().SpeedButton4->click();  // "Clear", pressed without an input event, as a screen reader can
    QTest::keyClicks(ui().Edit4, "typed");
    form->close();
  }

  // After the work: nothing that was tried has happened, and the close request is carried out.
  void ExpectInputRefusedAndCloseDeferred(std::size_t openRequests, const QString& domainField) {
    EXPECT_EQ(log.OpenRequests.size(), openRequests);
    EXPECT_EQ(ui().Edit4->text(), domainField);
    EXPECT_TRUE(form->isVisible()) << "the window stays until the work is done";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
  }
};

TEST_F(BusyWindowTest, WhoIsKeepsTheEventLoopRunningAndRefusesInput) {
  const std::string answer = "Domain Name: EXAMPLE.COM\r\n";
  std::promise<void> tick;
  std::future<void> ticked = tick.get_future();
  // The answer is held back until a timer has run on the window's thread, or for 10 s.
  ScriptedServer server([&](ScriptedPeer& peer) {
    peer.ReadLine();
    ticked.wait_for(std::chrono::seconds(10));
    peer.Write(answer);
  });
  form = std::make_unique<TForm1>(std::make_unique<FakeInteraction>(log),
                                  velmoro::WhoisClient("127.0.0.1", server.Port()));
  form->show();
  ui().Edit4->setText("EXAMPLE.com");
  ui().SpeedButton8->setEnabled(true);

  bool busyAtTick = false;
  QTimer::singleShot(0, form.get(), [&] {
    busyAtTick = QApplication::overrideCursor() != nullptr;
    TryInput();
    tick.set_value();
  });
  const auto start = std::chrono::steady_clock::now();
  ui().SpeedButton8->click();
  EXPECT_TRUE(busyAtTick) << "the timer ran during the query";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
  EXPECT_EQ(log.Answers, (std::vector<std::string>{answer}));
  EXPECT_TRUE(log.Errors.empty());
  EXPECT_EQ(server.Received(), "EXAMPLE.com\r\n");
  ExpectInputRefusedAndCloseDeferred(0, "EXAMPLE.com");
}

TEST_F(BusyWindowTest, LearningMovesTheBarAndGivesTheEngineResult) {
  // Sixteen read blocks: learning them in the instrumented test build spans many ticks of the
  // bar's timer.
  const std::string block = velmoro::testing::SyntheticText(1 << 20, 5);
  std::string text;
  for (int i = 0; i < 16; ++i) text += block;
  const QString path = Write("large.txt", text);
  velmoro::TDictionary expected;
  ASSERT_EQ(velmoro::LearnTextFile(path.toStdString(), expected, false),
            velmoro::LearnOutcome::Learned);

  Open();
  form->show();
  ui().Edit4->setText("EXAMPLE.com");
  std::vector<int> shownDuringWork;
  bool triedInput = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (QApplication::overrideCursor() == nullptr) return;
    shownDuringWork.push_back(ui().ProgressBar1->value());
    if (!std::exchange(triedInput, true)) TryInput();
  });
  probe.start(1);
  log.OpenAnswers.push_back(path);
  ui().SpeedButton5->click();
  probe.stop();

  ASSERT_TRUE(triedInput) << "the timer ran during learning";
  const int maximum = ui().ProgressBar1->maximum();
  EXPECT_EQ(maximum, static_cast<int>(text.size()) - 3);
  EXPECT_EQ(ui().ProgressBar1->value(), static_cast<int>(text.size()) - 4);
  EXPECT_TRUE(std::any_of(shownDuringWork.begin(), shownDuringWork.end(), [&](int value) {
    return value > 0 && value < maximum - 1;
  })) << "the bar moved while the work ran";
  EXPECT_TRUE(log.Messages.empty());
  EXPECT_TRUE(ui().SpeedButton7->isEnabled());

  const velmoro::TDictionary& learned = form->Dictionary();
  ASSERT_EQ(learned.Count(), expected.Count());
  for (std::int32_t i = 0; i < expected.Count(); ++i) {
    ASSERT_TRUE(learned.First(i) == expected.First(i) && learned.Second(i) == expected.Second(i) &&
                learned.Third(i) == expected.Third(i) && learned.Weight(i) == expected.Weight(i))
        << "entry " << i;
  }
  ExpectInputRefusedAndCloseDeferred(1, "EXAMPLE.com");  // the one of "Learn..." itself
}

// A pipe has no size: the bar shows a busy indicator while it is read and ends full. The test holds
// the FIFO's writing end and sends the second half only once the window's thread has shown the
// busy bar, so learning can only end if the event loop ran meanwhile.
TEST_F(BusyWindowTest, LearningAPipeShowsABusyBarAndGivesTheEngineResult) {
  const std::string firstHalf = "the cat sat on the mat ";
  const std::string secondHalf = "and the dog sat on the log";
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Read and write: opens without waiting and keeps the pipe from ending until it is closed.
  int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, firstHalf.data(), firstHalf.size()),
            static_cast<ssize_t>(firstHalf.size()));
  std::mutex lock;
  const auto finishPipe = [&](const std::string& rest) {
    const std::lock_guard<std::mutex> guard(lock);
    if (writer < 0) return;
    EXPECT_EQ(::write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    ::close(writer);
    writer = -1;
  };
  // Should the event loop stand still, the pipe still ends, and the test fails instead of hanging.
  std::promise<void> done;
  std::thread watchdog([&, ended = done.get_future()] {
    if (ended.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) finishPipe("");
  });

  Open();
  bool sawBusyBar = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (QApplication::overrideCursor() == nullptr || ui().ProgressBar1->maximum() != 0) return;
    sawBusyBar = true;
    finishPipe(secondHalf);
  });
  probe.start(1);
  log.OpenAnswers.push_back(QString::fromStdString(fifo));
  ui().SpeedButton5->click();
  probe.stop();
  done.set_value();
  watchdog.join();

  EXPECT_TRUE(sawBusyBar);
  EXPECT_EQ(ui().ProgressBar1->maximum(), 1);
  EXPECT_EQ(ui().ProgressBar1->value(), 1) << "full at the end";
  EXPECT_TRUE(log.Messages.empty());
  velmoro::TDictionary expected;
  ASSERT_EQ(velmoro::LearnTextFile(Write("same.txt", firstHalf + secondHalf).toStdString(),
                                   expected, false),
            velmoro::LearnOutcome::Learned);
  ASSERT_EQ(form->Dictionary().Count(), expected.Count());
  for (std::int32_t i = 0; i < expected.Count(); ++i) {
    EXPECT_EQ(form->Dictionary().Weight(i), expected.Weight(i)) << "entry " << i;
  }
}

// A worker that reports positions without a maximum (a pipe, whose size nobody knows) turns the
// bar into a busy indicator, and the bar shows itself full at the end.
TEST(WorkerProgress, PositionsWithoutAMaximumShowABusyIndicator) {
  const struct {
    const char* Case;
    std::optional<std::int64_t> Maximum;
    std::int64_t Position;
    int MaximumDuringWork;  // 0: a busy indicator
    int MaximumAtEnd, ValueAtEnd;
  } cases[] = {
      {"no maximum", std::nullopt, 5000, 0, 1, 1},
      {"beyond the bar's range", std::int64_t{6} << 30, std::int64_t{3} << 30, 1610612736,
       1610612736, 805306368},
  };
  for (const auto& c : cases) {
    QProgressBar bar;
    WorkerProgress progress(bar);
    std::thread worker([&] {
      if (c.Maximum) progress.SetMaximum(*c.Maximum);
      progress.SetPosition(c.Position);
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.maximum() == c.MaximumDuringWork; }, 5000))
        << c.Case << ": " << bar.maximum();
    progress.Finish();
    EXPECT_EQ(bar.maximum(), c.MaximumAtEnd) << c.Case;
    EXPECT_EQ(bar.value(), c.ValueAtEnd) << c.Case;
  }
}

}  // namespace
