// SPDX-License-Identifier: MIT
#include "HelpDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char kGuide[] =
    "<h3>From a text to free domain names</h3>"
    "<ol>"
    "<li><b>Dictionary &gt; Learn...</b> reads a text file and counts its three-letter "
    "sequences; <b>Load...</b> opens a saved Dictionary instead.</li>"
    "<li><b>Names &gt; Generate</b> makes new words. <b>Names start like words</b> and "
    "<b>Filters...</b> shape them.</li>"
    "<li><b>Domains &gt; Check listed names</b> puts a marker beside each word: a green disc with "
    "a tick for free, a red square with a cross for taken, an amber triangle for unknown, a grey "
    "diamond for invalid, a blue ring while it is asked. Rest the mouse on a word for the "
    "details.</li>"
    "<li><b>Domains &gt; Find free names...</b> generates and checks until it has found as many "
    "free names as you ask for; <b>Export...</b> writes them as CSV or JSON Lines.</li>"
    "<li>Star a name in the Find window, or add it from the word list's context menu, to keep it "
    "in the <b>Shortlist</b>.</li>"
    "</ol>"
    "<p>Checks go through the Who Is box's connection. <b>Check settings...</b> chooses the TLDs, "
    "the pace and, for private servers, their addresses.</p>"
    "<h3>Keyboard</h3>"
    "<table>"
    "<tr><td>Ctrl+O</td><td>Load a Dictionary</td></tr>"
    "<tr><td>Ctrl+S, Ctrl+Shift+S</td><td>Save, Save as</td></tr>"
    "<tr><td>Ctrl+G</td><td>Generate</td></tr>"
    "<tr><td>Ctrl+K</td><td>Check listed names</td></tr>"
    "<tr><td>Ctrl+F</td><td>Find free names</td></tr>"
    "<tr><td>Ctrl+B</td><td>Shortlist</td></tr>"
    "<tr><td>Ctrl+Q</td><td>Quit</td></tr>"
    "<tr><td>F1</td><td>This help</td></tr>"
    "<tr><td>Alt+D, Alt+N, Alt+O, Alt+H</td><td>The menus</td></tr>"
    "<tr><td>Return, Escape</td><td>Start a search; close a window</td></tr>"
    "</table>";

const char kWordListNotice[] =
    "Copyright 2000-2011 by Kevin Atkinson<br><br>"
    "Permission to use, copy, modify, distribute and sell these word lists, the associated "
    "scripts, the output created from the scripts, and its documentation for any purpose is "
    "hereby granted without fee, provided that the above copyright notice appears in all copies "
    "and that both that copyright notice and this permission notice appear in supporting "
    "documentation. Kevin Atkinson makes no representations about the suitability of this array "
    "for any purpose. It is provided \"as is\" without express or implied warranty.";

void ShowText(QWidget* parent, const QString& title, const QString& html, const char* name) {
  QDialog dialog(parent);
  dialog.setObjectName(QLatin1String(name));
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(html);
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  text->setOpenExternalLinks(true);
  text->setTextInteractionFlags(Qt::TextBrowserInteraction);
  text->setAccessibleName(title);
  text->setMinimumWidth(460);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}

}  // namespace

void ShowHelp(QWidget* parent) {
  ShowText(parent, QObject::tr("Velmoro help"), QString::fromUtf8(kGuide), "help");
}

void ShowAbout(QWidget* parent) {
  const QString homePage = QStringLiteral(VELMORO_HOMEPAGE);
  ShowText(parent, QObject::tr("About Velmoro"),
           QStringLiteral("<h3>Velmoro %1</h3>"
                          "<p>Invents pronounceable names and checks them as domains.</p>"
                          "<p>MIT licence. Home page: <a href=\"%2\">%2</a></p>"
                          "<p>Built with Qt %3 (running on Qt %4).</p>"
                          "<p><b>The built-in dictionary</b> is learned from the word list of "
                          "Debian's wamerican package (SCOWL):</p><p>%5</p>")
               .arg(QStringLiteral(VELMORO_VERSION), homePage, QStringLiteral(QT_VERSION_STR),
                    QString::fromLatin1(qVersion()), QString::fromUtf8(kWordListNotice)),
           "about");
}
