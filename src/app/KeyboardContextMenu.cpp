// SPDX-License-Identifier: MIT
#include "KeyboardContextMenu.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

// A key filter owned by the view it watches (its QObject parent), so it is deleted with the view.
class ContextMenuKeys : public QObject {
 public:
  explicit ContextMenuKeys(QAbstractItemView& view) : QObject(&view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses sent to the view itself are looked at; everything else is passed on by
    // returning false.
    if (watched != &view_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    // The modifiers must match exactly, so Ctrl+Shift+F10, or Menu with a modifier held, reaches
    // the view as usual.
    if (!menuKey && !shiftF10) return false;
    const QModelIndex current = view_.currentIndex();
    if (current.isValid()) {
      view_.scrollTo(current);
      // In the viewport's coordinates, as a right click's position is.
      emit view_.customContextMenuRequested(view_.visualRect(current).center());
    }
    // The key is used up even when there is no current item; then it does nothing at all.
    return true;
  }

 private:
  QAbstractItemView& view_;
};

}  // namespace

void OpenContextMenuByKeyboard(QAbstractItemView& view) {
  // Each call adds another filter, so calling it twice for one view opens the menu twice.
  view.installEventFilter(new ContextMenuKeys(view));
}
