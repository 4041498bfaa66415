// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <memory>
#include <ostream>

#include "FakeInteraction.h"
#include "TempDir.h"
#include "Unit1.h"
#include "ui_Unit1.h"

// gtest shows a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// A window over a clean settings store, with its dialogs answered by the test.
class WindowTest : public ::testing::Test {
 public:
  static QSettings Settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmoro"),
                     QStringLiteral("LocalCfg"));
  }

  static void ClearSettings() {
    QSettings settings = Settings();
    settings.clear();
    settings.sync();
  }

 protected:
  void SetUp() override { ClearSettings(); }

  TForm1& Open() {
    form = std::make_unique<TForm1>(std::make_unique<FakeInteraction>(log));
    return *form;
  }

  // Destroys the window, which writes the settings.
  void CloseAndDestroy() {
    form->close();
    form.reset();
  }

  Ui::TForm1& ui() { return form->Controls(); }

  QString Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    velmoro::testing::WriteBytes(path, bytes);
    return QString::fromStdString(path);
  }

  velmoro::testing::TempDir dir;
  FakeInteraction::Log log;
  std::unique_ptr<TForm1> form;
};
