// SPDX-License-Identifier: MIT
// The window tests run on Qt's offscreen platform with a settings folder of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "CheckRunner.h"

int main(int argc, char** argv) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("velmoro-window-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  // Times of the shortlist are shown in local time; the tests read them in UTC.
  setenv("TZ", "UTC", 1);
  // Without a keyring unless a test script has started one for this run; not even the user's own
  // session bus at $XDG_RUNTIME_DIR/bus.
  if (std::getenv("VELMORO_TEST_KEYRING") == nullptr) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  }
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  CheckRunner::WaitForEndingRuns();
  std::filesystem::remove_all(home);
  return status;
}
