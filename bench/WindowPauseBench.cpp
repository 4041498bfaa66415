// SPDX-License-Identifier: MIT
// The window's event loop during a check of 1,000 listed names against registries on 127.0.0.1 at
// rate 0: the longest time between two turns of the loop, then how long Stop and closing the
// window take while queries hang, and while name lookups get no answer from a DNS server on
// 127.0.0.1. Run by scripts/bench-window-pause.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CheckRunner.h"
#include "MainWindow.h"
#include "ScriptedHttpServer.h"
#include "TempDir.h"
#include "TestDnsServer.h"
#include "Unit1.h"
#include "WhoisTestServer.h"
#include "ui_Unit1.h"

namespace {

using namespace std::chrono_literals;

bool IsTaken(const std::string& domain) {
  return domain.rfind("taken", 0) == 0 || domain == "example.com" || domain.rfind("nic.", 0) == 0;
}

// Milliseconds the action kept the window's thread.
double Timed(const std::function<void()>& action) {
  QElapsedTimer clock;
  clock.start();
  action();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Lets the window run for a while; unlike QApplication::quit, the end closes no window.
void RunEventsFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const velmoro::testing::TempDir home;
  setenv("HOME", home.File("").c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  QApplication application(argc, argv);

  std::atomic<bool> hang = false;
  ScriptedHttpServer rdap([&](const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    HttpAnswer answer;
    if (hang) answer.HangFor = 10s;
    answer.Status = IsTaken(domain) ? 200 : 404;
    if (IsTaken(domain)) {
      answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
    }
    return answer;
  });
  velmoro::testing::WhoisTestServer whois([](const std::string& query) {
    return IsTaken(query) ? "Domain Name: " + query + "\r\n"
                          : "No match for \"" + query + "\".\r\n";
  });
  {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Velmoro", "LocalCfg");
    settings.setValue("Check/RdapBase", QString::fromStdString(rdap.Url() + "rdap/"));
    settings.setValue("Check/WhoisServer", QStringLiteral("127.0.0.1:%1").arg(whois.Port()));
    settings.setValue("Check/Rate", 0);
    settings.setValue("Check/Jobs", 8);
    settings.setValue("Check/Cache", false);
  }

  auto window = std::make_unique<MainWindow>();
  window->show();
  const auto listNames = [&window] {
    QListWidget& list = *window->Form().Controls().ListBox1;
    for (int i = 0; i < 1000; ++i) {
      list.addItem(QStringLiteral("%1NAME%2").arg(i % 4 == 0 ? "TAKEN" : "FREE").arg(i));
    }
  };
  listNames();

  // A timer that fires at every turn of the loop: the longest gap between two firings is the
  // longest the window could not react.
  QElapsedTimer run;
  QElapsedTimer sinceLast;
  qint64 longestPause = 0;
  QTimer ticks;
  ticks.setInterval(0);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceLast.nsecsElapsed());
    sinceLast.restart();
    if (!window->CheckingListedNames()) application.quit();
  });
  run.start();
  sinceLast.start();
  window->CheckListedNames();
  ticks.start();
  QApplication::exec();
  ticks.stop();
  const double seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
  std::printf("1000 names checked in %.2f s; longest event-loop pause %.1f ms\n", seconds,
              static_cast<double>(longestPause) / 1e6);

  // Stop (Clear), then closing the window, while every query waits: neither may wait for them.
  const auto stopAndClose = [&](const char* what) {
    window->CheckListedNames();
    RunEventsFor(300);
    const double stop = Timed([&] { window->Form().Controls().SpeedButton4->click(); });
    // The run's thread, let go by Stop, ends on its own.
    const double ended = Timed([] {
      while (CheckRunner::ThreadsAlive() > 0) QThread::msleep(1);
    });
    listNames();
    window->CheckListedNames();
    RunEventsFor(300);
    const double close = Timed([&] {
      window->close();
      window.reset();
    });
    std::printf(
        "%s: Stop %.1f ms (the run's thread ended %.1f ms later), closing the window %.1f ms\n",
        what, stop, ended, close);
  };
  // Every query now hangs for 10 s.
  hang = true;
  stopAndClose("with queries hanging");

  // Every name lookup now goes to a DNS server that never answers (the connect limit of 20 s would
  // end each), RDAP's and WHOIS's alike.
  velmoro::testing::TestDnsServer silent({}, velmoro::testing::TestDnsServer::Mode::Silent);
  setenv("VELMORO_DNS_SERVERS", silent.Address().c_str(), 1);
  for (const char* source : {"rdap", "whois"}) {
    {
      QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Velmoro", "LocalCfg");
      settings.setValue("Check/RdapBase", QStringLiteral("https://rdap.test/"));
      settings.setValue("Check/WhoisServer", QStringLiteral("whois.test:43"));
      settings.setValue("Check/Source", QString::fromLatin1(source));
    }
    window = std::make_unique<MainWindow>();
    window->show();
    listNames();
    stopAndClose(source == std::string("rdap") ? "with RDAP name lookups unanswered"
                                               : "with WHOIS name lookups unanswered");
  }
  const double exited = Timed([] { CheckRunner::WaitForEndingRuns(); });
  std::printf("the runs closing the window let go had all ended %.1f ms later\n", exited);
  return 0;
}
