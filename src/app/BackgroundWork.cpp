// SPDX-License-Identifier: MIT
#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <thread>

namespace {

// Drops input events on their way to any object of the application while it exists.
class InputRefusal : public QObject {
 public:
  InputRefusal() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputRefusal(const InputRefusal&) = delete;
  InputRefusal& operator=(const InputRefusal&) = delete;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Leave:
      case QEvent::Shortcut:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::DragLeave:
      case QEvent::Drop:
        return true;
      default:
        // Mouse, key, wheel, touch, tablet, hover, enter and context-menu events.
        return event->isInputEvent();
    }
  }
};

}  // namespace

void RunWhileWindowsWait(const std::function<void()>& work) {
  const InputRefusal refusal;
  QEventLoop loop;
  std::thread worker([&] {
    work();
    // Queued, so it also ends the loop when the work is done before the loop has started.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The loop also ends early when the application is told to quit; the work still ends first.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
}
