// SPDX-License-Identifier: MIT
#include "VerdictMarkers.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

// This is the side of every marker in pixels, and all coordinates below assume a 16 by 16 pixmap.
constexpr int kSize = 16;

QIcon Paint(std::optional<velmoro::Availability> kind) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The box is inset by 1.5 pixels on each side, from 1.5 to 14.5, so that a 2 pixel stroke or
  // antialiased edge stays inside the pixmap.
  const QRectF box(1.5, 1.5, kSize - 3, kSize - 3);
  QPen mark(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // An empty optional is the checking state. Its ring is inset one more pixel and drawn with no
  // brush, so it stays hollow.
  if (!kind) {
    // Checking: a hollow blue ring.
    painter.setPen(QPen(QColor(0x1c, 0x5f, 0xb8), 2));
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    return QIcon(pixmap);
  }
  switch (*kind) {
    case velmoro::Availability::Free:
      // A green disc with a tick.
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0x1e, 0x8e, 0x3e));
      painter.drawEllipse(box);
      painter.setPen(mark);
      // The tick is drawn with the white round-capped pen over the disc. Its three points are in
      // the pixel coordinates of the 16 pixel square.
      painter.drawPolyline(std::array{QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}.data(),
                           3);
      break;
    case velmoro::Availability::Taken:
      // A red square with a cross.
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0xc5, 0x22, 0x1f));
      painter.drawRect(box);
      painter.setPen(mark);
      painter.drawLine(QPointF(5, 5), QPointF(11, 11));
      painter.drawLine(QPointF(11, 5), QPointF(5, 11));
      break;
    case velmoro::Availability::Unknown: {
      // An amber triangle with a bar.
      QPainterPath triangle;
      // The apex sits at the top middle, and the base runs along the bottom edge.
      triangle.moveTo(8, 1);
      triangle.lineTo(15, 15);
      triangle.lineTo(1, 15);
      triangle.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0xd9, 0x8e, 0x04));
      painter.drawPath(triangle);
      // Black on amber, the bar from y 6 to 10 and the dot at y 13 together form an exclamation
      // mark.
      painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(8, 6), QPointF(8, 10));
      painter.drawPoint(QPointF(8, 13));
      break;
    }
    case velmoro::Availability::Invalid: {
      // A grey diamond with a dash.
      QPainterPath diamond;
      // The diamond touches the middle of each edge, 1 pixel in from the border.
      diamond.moveTo(8, 1);
      diamond.lineTo(15, 8);
      diamond.lineTo(8, 15);
      diamond.lineTo(1, 8);
      diamond.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0x6b, 0x6b, 0x6b));
      painter.drawPath(diamond);
      painter.setPen(mark);
      painter.drawLine(QPointF(5, 8), QPointF(11, 8));
      break;
    }
  }
  return QIcon(pixmap);
}

}  // namespace

QIcon MarkerFor(std::optional<velmoro::Availability> kind) {
  // Painted on first use, on the window's thread only.
  static std::array<QIcon, 5> painted;
  // Slot 0 holds the checking marker, and each kind uses slot static_cast(kind) + 1. The five
  // slots are filled lazily.
  QIcon& icon = painted[kind ? static_cast<std::size_t>(*kind) + 1 : 0];
  // A null icon means that slot has not been painted yet, so each kind is painted once and the
  // same icon is returned afterwards.
  if (icon.isNull()) icon = Paint(kind);
  return icon;
}

QString MarkerText(std::optional<velmoro::Availability> kind) {
  if (!kind) return QStringLiteral("checking");
  return QString::fromLatin1(velmoro::AvailabilityText(*kind));
}

QString VerdictLine(const velmoro::Verdict& verdict) {
  QString line = QString::fromStdString(verdict.Domain) + QStringLiteral(": ") +
                 MarkerText(verdict.Kind) + QStringLiteral(" (") +
                 QString::fromLatin1(velmoro::SourceText(verdict.Source)) + QLatin1Char(')');
  // The " - detail" part is added only when the detail is not empty. Without it the line reads
  // "name.com: free (rdap)".
  if (!verdict.Detail.empty())
    line += QStringLiteral(" - ") + QString::fromStdString(verdict.Detail);
  return line;
}
