// SPDX-License-Identifier: MIT
#include "SharedShortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace {

class SharedShortcutsFirst : public QObject {
 public:
  SharedShortcutsFirst(QObject& owner, const QList<QAction*>& actions) : QObject(&owner) {
    for (QAction* action : actions) actions_.append(action);
  }

 protected:
  // A shortcut override the focus widget does not accept goes to the application's shortcuts;
  // held back here, it never reaches the text field.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QPointer<QAction>& action : actions_) {
      if (action && action->isEnabled() && action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
    return false;
  }

 private:
  QList<QPointer<QAction>> actions_;
};

}  // namespace

void PutSharedShortcutsFirst(QObject& owner, const QList<QAction*>& actions) {
  QCoreApplication::instance()->installEventFilter(new SharedShortcutsFirst(owner, actions));
}
