// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <exception>
#include <string>
#include <vector>

#include "CheckRunner.h"
#include "MainWindow.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // Takes Qt's own options (-platform, -style, ...) out of argv; the rest name Dictionary files.
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmoro"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmoro"));
  QApplication::setDesktopFileName(QStringLiteral(VELMORO_APP_ID));
  QIcon icon;
  // Every file in the :/icons resource directory is added to one icon as a separate variant.
  for (const QString& file : QDir(QStringLiteral(":/icons")).entryList())
    icon.addFile(QStringLiteral(":/icons/") + file);
  QApplication::setWindowIcon(icon);
  int status = 0;
  try {
    MainWindow window;
    // QApplication has already removed its own options from argv, so the remaining arguments from
    // argv[1] on are the Dictionary files to load.
    window.Form().LoadDictionaryFiles(std::vector<std::string>(argv + 1, argv + argc));
    window.show();
    status = QApplication::exec();
  } catch (const std::exception& error) {
    // An exception from building the window, loading files or the event loop is reported in an
    // error box.
    QtUserInteraction().ShowError(ErrorBoxText(error.what()));
  } catch (...) {
    QtUserInteraction().ShowError({});
  }
  // This runs after the window is destroyed and on every path, including after an exception, and
  // waits for check runs that are still ending.
  CheckRunner::WaitForEndingRuns();
  return status;
}
