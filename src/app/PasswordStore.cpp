// SPDX-License-Identifier: MIT
#include "PasswordStore.h"

#include <qt6keychain/keychain.h>
#include <sys/stat.h>

#include <QEventLoop>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("Velmoro");
const QString kKey = QStringLiteral("LocalCfg/Password");

// A keyring that wants to ask the user to unlock it is treated as no keyring.
constexpr int kKeyringTimeoutMs = 10000;

// The addresses libdbus would use, without its last resort of launching a bus of its own, which
// is slow and leaves a daemon behind.
bool SessionBusReachable() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return false;
  struct stat entry {};
  return ::stat((runtime + "/bus").constData(), &entry) == 0 && S_ISSOCK(entry.st_mode);
}

// The keychain answers asynchronously; start and end of the window wait for it.
bool RunToEnd(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(kKey);
  bool finished = false;
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return finished;
}

}  // namespace

std::optional<QString> KeyringPasswordStore::Read() {
  if (!SessionBusReachable()) return std::nullopt;
  QKeychain::ReadPasswordJob job(kService);
  if (!RunToEnd(job)) return std::nullopt;
  if (job.error() == QKeychain::EntryNotFound) return QString();
  if (job.error() != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

void KeyringPasswordStore::Write(const QString& password) {
  if (!SessionBusReachable()) return;
  QKeychain::WritePasswordJob job(kService);
  job.setTextData(password);
  RunToEnd(job);
}
