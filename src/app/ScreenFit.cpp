// SPDX-License-Identifier: MIT
#include "ScreenFit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

QRect FitWithin(const QRect& geometry, const QRect& available, const QMargins& frame) {
  const QRect room = available.marginsRemoved(frame);
  const QSize size = geometry.size().boundedTo(room.size());
  const int left =
      std::max(room.left(), std::min(geometry.left(), room.right() + 1 - size.width()));
  const int top = std::max(room.top(), std::min(geometry.top(), room.bottom() + 1 - size.height()));
  return {QPoint(left, top), size};
}

void FitOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
  if (frame.isNull()) {
    // Not framed yet: a title bar of the style's height or of one and a half lines of text.
    constexpr int kBorder = 4;
    const int title = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                               window.fontMetrics().height() * 3 / 2);
    frame = QMargins(kBorder, title + kBorder, kBorder, kBorder);
  }
  const QRect fitted = FitWithin(inner, screen->availableGeometry(), frame);
  if (fitted == inner) return;
  // A window not placed yet is placed by Qt and the window manager, which keep it on the screen
  // once it fits.
  if (!window.isVisible() && !window.testAttribute(Qt::WA_Moved)) {
    window.resize(fitted.size());
  } else {
    window.setGeometry(fitted);
  }
}
