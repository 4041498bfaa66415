// SPDX-License-Identifier: MIT
#pragma once

class QAbstractItemView;

// Shift+F10 and the Menu key open view's context menu (its customContextMenuRequested) at its
// current item, as a right click there does.
void OpenContextMenuByKeyboard(QAbstractItemView& view);
