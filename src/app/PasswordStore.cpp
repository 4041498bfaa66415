#include "PasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace PasswordStore {
namespace {

const QString kService = QStringLiteral("Velmoro");
const QString kKey = QStringLiteral("LocalCfg/Password");

// A keyring that wants to ask the user to unlock it is treated as no keyring.
constexpr int kKeyringTimeoutMs = 10000;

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

std::optional<QString> Read() {
  QKeychain::ReadPasswordJob job(kService);
  if (!RunToEnd(job) || job.error() != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

void Write(const QString& password) {
  QKeychain::WritePasswordJob job(kService);
  job.setTextData(password);
  RunToEnd(job);
}

}  // namespace PasswordStore
