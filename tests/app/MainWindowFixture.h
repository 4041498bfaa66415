// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "MainWindow.h"
#include "ScriptedHttpServer.h"
#include "Unit1.h"
#include "WhoisTestServer.h"
#include "WindowFixture.h"
#include "ui_Unit1.h"

// Runs the event loop until done() or the time is up.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Registries of the tests' own on 127.0.0.1, answering by the name's first letters: "taken..."
// and the names everyone knows to be taken (example.com, nic.TLD) have a record, "odd..." gets no
// answer either service can read, "slow..." hangs over RDAP for 10 s (as every name does while
// HangEveryName is on), anything else is free.
class LoopbackRegistries {
 public:
  LoopbackRegistries()
      : rdap_([this](const HttpRequest& request) { return Rdap(request); }),
        whois_([this](const std::string& query) { return Whois(query); }) {}

  // The [Check] settings that point the window at these servers.
  void WriteCheckSettings(QSettings& settings) const {
    settings.setValue("Check/RdapBase", QString::fromStdString(rdap_.Url() + "rdap/"));
    settings.setValue("Check/WhoisServer", QStringLiteral("127.0.0.1:%1").arg(whois_.Port()));
    settings.setValue("Check/Rate", 0);
    settings.setValue("Check/Cache", false);
    settings.setValue("Check/Tlds", "com");
  }

  std::uint16_t WhoisPort() const { return whois_.Port(); }
  void HangEveryName(bool on) { hangAll_ = on; }

  static bool IsTaken(const std::string& domain) {
    return domain.rfind("taken", 0) == 0 || domain == "example.com" || domain.rfind("nic.", 0) == 0;
  }

 private:
  HttpAnswer Rdap(const HttpRequest& request) const {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    HttpAnswer answer;
    if (hangAll_ || domain.rfind("slow", 0) == 0) answer.HangFor = std::chrono::seconds(10);
    if (IsTaken(domain)) {
      answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
    } else if (domain.rfind("odd", 0) == 0) {
      answer.Status = 500;
    } else {
      answer.Status = 404;
    }
    return answer;
  }
  static std::string Whois(const std::string& query) {
    if (IsTaken(query)) return "   Domain Name: " + query + "\r\n";
    if (query.rfind("odd", 0) == 0) return "try again later\r\n";
    return "No match for \"" + query + "\".\r\n";
  }

  std::atomic<bool> hangAll_{false};
  ScriptedHttpServer rdap_;
  velmoro::testing::WhoisTestServer whois_;
};

class MainWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QSettings settings = Settings();
    registries.WriteCheckSettings(settings);
    settings.sync();
  }
  void TearDown() override { window.reset(); }

  MainWindow& OpenMain(velmoro::WhoisClient whois = velmoro::WhoisClient()) {
    window = std::make_unique<MainWindow>(
        std::make_unique<TForm1>(std::make_unique<FakeInteraction>(log), std::move(whois)),
        std::make_unique<FakeInteraction>(log));
    return *window;
  }
  Ui::TForm1& controls() { return window->Form().Controls(); }

  LoopbackRegistries registries;
  std::unique_ptr<MainWindow> window;
};
