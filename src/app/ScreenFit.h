// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Where a window goes so that it and its frame lie within the screen's free area: no larger than
// that area, and moved in when a part of it is outside. frame is what the window system adds on
// each side.
QRect FitWithin(const QRect& geometry, const QRect& available, const QMargins& frame);

// Fits window to its screen's free area as FitWithin does, with its frame as far as the window
// system has told it, else with room for a title bar and borders.
void FitOnScreen(QWidget& window);
