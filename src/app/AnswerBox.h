// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

// The box that shows a WHOIS server's answer: caption "Velmoro", the whole answer in a read-only
// plain-text area that scrolls, and OK below it. The box never grows beyond the screen, so OK
// stays in reach whatever the answer's size. Nothing in the answer is read as markup: no
// formatting, no links, no images.
//
// The area takes the answer in pieces: the first at once, the rest from the event loop while the
// box is open, so even a 16 MiB answer shows without delay and the box never stops responding.
std::unique_ptr<QDialog> MakeAnswerBox(const std::string& answer);
// Whether the box's area holds the whole answer yet.
bool AnswerBoxComplete(const QDialog& box);

// Laying out one line takes time that grows with its length, and a single 16 MiB line would hold
// the window for many seconds; longer lines are shown broken into pieces of this many characters.
inline constexpr qsizetype kLongestShownLine = 1024;

// The text the box shows: the answer with a line break after every kLongestShownLine characters
// of a longer line. Nothing is dropped or changed.
QString ShownAnswerText(const QString& answer);
