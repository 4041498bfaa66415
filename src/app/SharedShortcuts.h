// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

class QAction;
class QObject;

// Lets the shortcuts of actions, which work from every window, win over the keys a text field
// keeps for itself: on Linux a line edit takes Ctrl+K (delete to the end of the line), so Check
// listed names would do nothing and cut the text instead. The filter lives as long as owner.
void PutSharedShortcutsFirst(QObject& owner, const QList<QAction*>& actions);
