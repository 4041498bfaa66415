// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <memory>

class QWidget;

// "Velmoro help": a short guide, what scores, verdicts, filters and the Who Is box mean, and the
// keyboard shortcuts.
std::unique_ptr<QDialog> MakeHelpBox(QWidget* parent);
// "About Velmoro": version, licence, the word list's notice and the Qt version.
std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent);

// Each box sized to its text and fitted to the screen; its text scrolls when it does not fit.
void ShowHelp(QWidget* parent);
void ShowAbout(QWidget* parent);
