// SPDX-License-Identifier: MIT
#include "HelpDialogs.h"

#include <QDialogButtonBox>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ScreenFit.h"

namespace {

// The guide as HTML for a QTextBrowser; "&gt;" stands for the ">" in menu paths. The adjacent
// literals join into one array, which MakeHelpBox reads as UTF-8. Its laid-out height decides the
// box's height, so a longer guide gives a taller box, up to the screen's free area, and beyond
// that the text scrolls.
const char kGuide[] =
    "<h3>From a text to free domain names</h3>"
    "<ol>"
    "<li><b>Dictionary &gt; Learn...</b> reads a text file and counts its three-letter "
    "sequences; <b>Load...</b> opens a saved Dictionary instead.</li>"
    "<li><b>Names &gt; Generate</b> makes new words. <b>Names start like words</b>, <b>Best "
    "first</b> and <b>Filters...</b> shape them.</li>"
    "<li><b>Domains &gt; Check listed names</b> puts a marker beside each word: a green disc with "
    "a tick for free, a red square with a cross for taken, an amber triangle for unknown, a grey "
    "diamond for invalid, a blue ring while it is asked. Rest the mouse on a word for the "
    "details. The markers belong to the list they were made for: generating again drops them.</li>"
    "<li><b>Domains &gt; Find free names...</b> generates and checks until it has found as many "
    "free names as you ask for; <b>Export...</b> writes them as CSV or JSON Lines.</li>"
    "<li>Star a name in the Find window, or add it from the word list's context menu, to keep it "
    "in the <b>Shortlist</b>.</li>"
    "</ol>"

    "<h3>Scores and Best first</h3>"
    "<p>A name's score says how natural it is under the Dictionary's own statistics: the average, "
    "in bits, of how likely each of its steps is (its first three letters, each letter after "
    "them, and its end). Scores are 0 or below; closer to 0 is more natural. <b>Best first</b> "
    "draws twenty candidates for each name wanted and keeps the best of them, best first; the "
    "Find window checks its names in that order.</p>"

    "<h3>Verdicts</h3>"
    "<ul>"
    "<li><b>free</b>: the registry said the name is not registered, and the same server "
    "recognised a name of that TLD that certainly is (example.com, nic.io), so its silence is "
    "not a mistake.</li>"
    "<li><b>taken</b>: the registry has a record of the name.</li>"
    "<li><b>unknown</b>: no answer to rely on. The server did not answer in time, asked Velmoro "
    "to slow down (rate limited), answered with an error or with something that is not a "
    "registry's answer, or did not recognise the certainly registered name. The detail says "
    "which; checking again later often helps.</li>"
    "<li><b>invalid</b>: not a name that can be registered (a word with a space, or a name under "
    "another one); nobody is asked.</li>"
    "</ul>"

    "<h3>Filters</h3>"
    "<ul>"
    "<li><b>Novel</b>: no word of the texts the Dictionary learned; with the built-in "
    "dictionary, no word of its English word list.</li>"
    "<li><b>Clean</b>: nothing of Velmoro's list of offensive English words.</li>"
    "<li><b>Names start like words</b>: each name begins as words of the texts begin.</li>"
    "<li><b>Filters...</b> also keeps a minimum length, a prefix, a suffix, letters a name must "
    "contain, whole words only (not cut off at the maximal length), unique names and names that "
    "are valid in a domain. <b>Reset</b> turns them all off; with every option off, Generate "
    "draws exactly as the window alone does.</li>"
    "</ul>"

    "<h3>The Who Is box</h3>"
    "<p>Selecting a word puts NAME.com into the domain field. <b>Who Is?</b> (or <b>Domains &gt; "
    "Who Is</b>, Ctrl+I, or Return in the field) sends the field as it stands to the WHOIS "
    "server for .com names and shows its whole answer. <b>Connection</b> says how: <b>No "
    "socks</b> asks directly; <b>Socks4</b> goes through a SOCKS 4 proxy, and Velmoro looks the "
    "server's address up itself; <b>Socks4A</b> lets the proxy look it up; <b>Socks5</b> uses a "
    "SOCKS 5 proxy, with the user and password when you give them. Host, Port, User and "
    "Password are the proxy's; the password is kept only in your keyring. Checks of listed "
    "names, Find free names and the shortlist go through the same connection.</p>"

    "<h3>Find free names</h3>"
    "<p>Each name being asked shows at once, with the blue ring and the server it waits for; "
    "after two seconds it counts them. The line under the bar says what the run is waiting for, "
    "and Done or Stopped at its end. <b>Start</b> after a run asks before the new run replaces "
    "the verdicts in the table: <b>Export...</b> or <b>Copy</b> them first to keep them.</p>"

    "<h3>Keyboard</h3>"
    "<table>"
    "<tr><td>Ctrl+O</td><td>Load a Dictionary</td></tr>"
    "<tr><td>Ctrl+S, Ctrl+Shift+S</td><td>Save, Save as</td></tr>"
    "<tr><td>Ctrl+G</td><td>Generate</td></tr>"
    "<tr><td>Ctrl+K</td><td>Check listed names</td></tr>"
    "<tr><td>Ctrl+F</td><td>Find free names</td></tr>"
    "<tr><td>Ctrl+B</td><td>Shortlist</td></tr>"
    "<tr><td>Ctrl+I, Return in the domain field</td><td>Who Is</td></tr>"
    "<tr><td>Ctrl+Q</td><td>Quit</td></tr>"
    "<tr><td>F1</td><td>This help</td></tr>"
    "<tr><td>Alt+D, Alt+N, Alt+O, Alt+H</td><td>The menus</td></tr>"
    "<tr><td>Shift+F10, Menu</td><td>The context menu of a list or table</td></tr>"
    "<tr><td>Delete</td><td>Remove the selected names from the shortlist</td></tr>"
    "<tr><td>Return</td><td>Start a search</td></tr>"
    "<tr><td>Escape</td><td>Stop a search; close a window</td></tr>"
    "</table>"
    "<p>Ctrl+K, Ctrl+F, Ctrl+B, Ctrl+Q and F1 work in every window of Velmoro.</p>";

// The word list's licence notice, put in as %4 of the About box's HTML. Its <br> tags are markup
// and stay as they are, inside the paragraph that the About text gives it.
const char kWordListNotice[] =
    "Copyright 2000-2011 by Kevin Atkinson<br><br>"
    "Permission to use, copy, modify, distribute and sell these word lists, the associated "
    "scripts, the output created from the scripts, and its documentation for any purpose is "
    "hereby granted without fee, provided that the above copyright notice appears in all copies "
    "and that both that copyright notice and this permission notice appear in supporting "
    "documentation. Kevin Atkinson makes no representations about the suitability of this array "
    "for any purpose. It is provided \"as is\" without express or implied warranty.";

// A box with the text and Close, as large as the text needs at a comfortable line length and no
// larger than the screen's free area; the text scrolls when it does not fit.
std::unique_ptr<QDialog> MakeTextBox(QWidget* parent, const QString& title, const QString& html,
                                     const char* name) {
  // The caller owns the dialog through the returned unique_ptr. The layout, browser and buttons
  // become its children, so they are deleted with it.
  auto dialog = std::make_unique<QDialog>(parent);
  // The object name, "help" or "about", tells the two boxes apart for findChild.
  dialog->setObjectName(QLatin1String(name));
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog.get());
  auto* text = new QTextBrowser;
  text->setObjectName(QStringLiteral("text"));
  // With links not followed, clicking a link in the text leaves the shown page in place instead of
  // loading the link's target.
  text->setOpenLinks(false);
  text->setFrameShape(QFrame::NoFrame);
  // Without its own filled background the browser's viewport shows the dialog's background, so the
  // text reads as part of the box rather than as an input field.
  text->viewport()->setAutoFillBackground(false);
  text->setHtml(html);
  // Screen readers announce the text area by the box's title.
  text->setAccessibleName(title);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Close has the reject role, so it and Escape both end the box through reject, which also ends
  // exec() in ShowHelp and ShowAbout.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
  layout->addWidget(buttons);

  // The width aims at lines of about this many average characters; the height then follows from
  // how the text wraps at that width.
  constexpr int kCharactersALine = 72;
  // For example, an average character width of 7 px gives 7 × 72 = 504 px.
  const int width = text->fontMetrics().averageCharWidth() * kCharactersALine;
  // Fixing the document's width here lets size() report the height the text needs when wrapped at
  // that width; without it the height would follow the browser's current, unsized width.
  text->document()->setTextWidth(width);
  const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
  // The height is the text's height plus the Close row, the gap between the two, the layout's top
  // and bottom margins and the browser's frame on both sides.
  const int height = static_cast<int>(text->document()->size().height()) +
                     buttons->sizeHint().height() + layout->spacing() +
                     layout->contentsMargins().top() + layout->contentsMargins().bottom() +
                     2 * text->frameWidth();
  // Back at -1, the document follows the browser's width again, so the text rewraps when the box
  // is resized or made smaller to fit the screen.
  text->document()->setTextWidth(-1);
  // The scroll bar's width is added so that, if the text does scroll, the bar does not take room
  // from the 72-character lines. For example, 504 px of text + 18 px of margins + a 15 px bar
  // gives a width of 537 px.
  dialog->resize(width + margins + text->verticalScrollBar()->sizeHint().width(), height);
  // Fitting comes last, so it starts from the size the text asks for.
  FitOnScreen(*dialog);
  return dialog;
}

}  // namespace

// The guide is fixed text and needs no substitution, so it is passed as it stands.
std::unique_ptr<QDialog> MakeHelpBox(QWidget* parent) {
  return MakeTextBox(parent, QObject::tr("Velmoro help"), QString::fromUtf8(kGuide), "help");
}

// A single arg() call with four strings fills %1 to %4 in one pass, so a "%" inside the version or
// the notice is never taken as a placeholder. QT_VERSION_STR is the Qt the program was built with,
// and qVersion() the Qt it runs on.
std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent) {
  return MakeTextBox(
      parent, QObject::tr("About Velmoro"),
      QStringLiteral("<h3>Velmoro %1</h3>"
                     "<p>Invents pronounceable names and checks them as domains.</p>"
                     "<p>MIT licence.</p>"
                     "<p>Built with Qt %2 (running on Qt %3).</p>"
                     "<p><b>The built-in dictionary</b> is learned from the word list of "
                     "Debian's wamerican package (SCOWL):</p><p>%4</p>")
          .arg(QStringLiteral(VELMORO_VERSION), QStringLiteral(QT_VERSION_STR),
               QString::fromLatin1(qVersion()), QString::fromUtf8(kWordListNotice)),
      "about");
}

// exec() shows the box modally. The temporary unique_ptr deletes the box when the statement ends,
// after exec() returns.
void ShowHelp(QWidget* parent) { MakeHelpBox(parent)->exec(); }

// As with ShowHelp: a new box for each call, deleted once it is closed.
void ShowAbout(QWidget* parent) { MakeAboutBox(parent)->exec(); }
