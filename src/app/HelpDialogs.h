// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// "Velmoro help": a short guide and the keyboard shortcuts.
void ShowHelp(QWidget* parent);
// "About Velmoro": version, licence, home page, the word list's notice and the Qt version.
void ShowAbout(QWidget* parent);
