// SPDX-License-Identifier: MIT
// The window's Who Is? through real proxies that tests/whois/real-proxies.sh has started; skipped
// when run on its own.
#include <QTest>
#include <cstdlib>
#include <sstream>

#include "WindowFixture.h"

namespace {

// Host and port taken from one "host:port" text.
struct Address {
  std::string Host;
  std::uint16_t Port;
};

Address ParseAddress(const std::string& text) {
  const auto colon = text.rfind(':');
  return {text.substr(0, colon), static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)))};
}

class RealProxies : public WindowTest {};

// Builds the window around the whois server the script started. For each proxy entry it picks the
// entry's connection type, fills in host and port, clicks Who Is?, and expects one answer that
// echoes the query.
TEST_F(RealProxies, WhoIsThroughEachConnectionType) {
  const char* whois = std::getenv("VELMORO_REAL_WHOIS");
  const char* proxies = std::getenv("VELMORO_REAL_PROXIES");
  // Either variable missing means the script did not start the servers, so the test is skipped
  // rather than failed.
  if (whois == nullptr || proxies == nullptr) GTEST_SKIP() << "needs tests/whois/real-proxies.sh";
  const Address server = ParseAddress(whois);
  form = std::make_unique<TForm1>(std::make_unique<FakeInteraction>(log),
                                  velmoro::WhoisClient(server.Host, server.Port));
  ui().Edit4->setText("VELMORO.com");

  // "INDEX=HOST:PORT ..." with the connection type's index in the drop-down list.
  std::istringstream entries(proxies);
  std::string entry;
  while (entries >> entry) {
    const int index = std::stoi(entry.substr(0, entry.find('=')));
    const Address proxy = ParseAddress(entry.substr(entry.find('=') + 1));
    ui().ComboBox1->setCurrentIndex(index);
    ui().Edit1->setText(QString::fromStdString(proxy.Host));
    ui().CSpinEdit3->setText(QString::number(proxy.Port));
    // A disabled button ignores click(), so it is enabled before each query.
    ui().SpeedButton8->setEnabled(true);
    // Cleared for each entry, so the size check counts only this entry's answer.
    log.Answers.clear();
    ui().SpeedButton8->click();
    // Errors[0] is read only when there is an error, since indexing an empty vector is out of
    // range.
    EXPECT_TRUE(log.Errors.empty()) << entry << ": " << (log.Errors.empty() ? "" : log.Errors[0]);
    ASSERT_EQ(log.Answers.size(), 1U) << entry;
    EXPECT_NE(log.Answers[0].find("Query: VELMORO.com\r\n"), std::string::npos) << entry;
  }
}

}  // namespace
