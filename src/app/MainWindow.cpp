// SPDX-License-Identifier: MIT
#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>

#include "CheckRunner.h"
#include "CheckSettingsDialog.h"
#include "FiltersDialog.h"
#include "FindWindow.h"
#include "HelpDialogs.h"
#include "KeyboardContextMenu.h"
#include "LanguageWords.h"
#include "SettingsStore.h"
#include "SharedShortcuts.h"
#include "ShortlistStore.h"
#include "ShortlistWindow.h"
#include "TypedSave.h"
#include "Unit1.h"
#include "VerdictMarkers.h"
#include "ui_Unit1.h"

namespace {

// The recent dictionaries menu keeps at most this many paths, newest first.
constexpr int kRecentDictionaries = 8;
// The settings key holding the recent paths as a string list.
const QString kRecentKey = QStringLiteral("Recent/Dictionaries");

// What a row shows for the verdicts of its word on every TLD: free when one is free, so that a
// name worth a look stands out; the tooltip says which.
velmoro::Availability RowKind(const std::vector<velmoro::Verdict>& verdicts) {
  // Free outranks Unknown, which outranks Taken. For example, {taken, unknown} gives Unknown and
  // {taken, free} gives Free. Invalid comes out only when no verdict is any of the three, and also
  // for an empty list.
  for (const auto kind : {velmoro::Availability::Free, velmoro::Availability::Unknown,
                          velmoro::Availability::Taken}) {
    for (const velmoro::Verdict& verdict : verdicts) {
      if (verdict.Kind == kind) return kind;
    }
  }
  return velmoro::Availability::Invalid;
}

}  // namespace

// Uses the given form, or makes one when none is given. The form is released into a raw pointer,
// which the destructor deletes itself. The options are read before UpdateWordDraw and BuildMenus,
// which both use names_ and check_.
MainWindow::MainWindow(std::unique_ptr<TForm1> form, std::unique_ptr<UserInteraction> interaction)
    : interaction_(std::move(interaction)), form_(form ? form.release() : new TForm1()) {
  setWindowTitle(form_->windowTitle());
  // The form's frame: a title bar with a close box only, and no resizing (the fixed size below).
  setWindowFlags(form_->windowFlags());
  setCentralWidget(form_);
  {
    // The braces end the settings object's life as soon as both sets of options are read.
    const auto settings = SettingsFile();
    names_ = NameOptions::Read(*settings);
    check_ = CheckConfig::Read(*settings);
  }
  UpdateWordDraw();
  BuildMenus();
  // This must follow BuildMenus: it looks the actions up by object name and uses them without a
  // null check.
  ShareShortcuts();
  // Fixed as the form is: its size plus the menu bar's height, nothing else.
  setFixedSize(form_->width(), form_->height() + menuBar()->sizeHint().height());

  Ui::TForm1& ui = form_->Controls();
  // Each dictionary file the form uses is put at the top of the recent list.
  connect(form_, &TForm1::DictionaryFileUsed, this, &MainWindow::RememberDictionary);
  // Generate and Clear both end a check of listed names that is under way.
  connect(ui.SpeedButton7, &QPushButton::clicked, this, [this] { StopListedCheck(); });
  connect(ui.SpeedButton4, &QPushButton::clicked, this, [this] { StopListedCheck(); });
  // "Who Is?" takes no focus, so Return in the domain field asks instead.
  connect(ui.Edit4, &QLineEdit::returnPressed, this, [this] {
    // Return does nothing while "Who Is?" is disabled.
    if (form_->Controls().SpeedButton8->isEnabled()) form_->Controls().SpeedButton8->click();
  });
  QAbstractItemModel* words = ui.ListBox1->model();
  // Any change to the word list's rows enables or disables the list commands and drops the verdict
  // markers, which belong to the old list.
  connect(words, &QAbstractItemModel::rowsInserted, this, &MainWindow::ListChanged);
  connect(words, &QAbstractItemModel::rowsRemoved, this, &MainWindow::ListChanged);
  connect(words, &QAbstractItemModel::modelReset, this, &MainWindow::ListChanged);
  ui.ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Shift+F10 and the Menu key open the same word menu as a right click does.
  OpenContextMenuByKeyboard(*ui.ListBox1);
  connect(ui.ListBox1, &QWidget::customContextMenuRequested, this, &MainWindow::ShowWordListMenu);
  // Sets the first enabled state of the list commands, since the list may be empty when the window
  // is made.
  UpdateListCommands();
}

MainWindow::~MainWindow() {
  // The runs end before the form and the shortlist they report to.
  if (find_) delete find_;
  if (shortlistView_) delete shortlistView_;
  // The runner is a child of this window, but it is deleted here so that it ends before the form.
  // The pointer is cleared so that CheckingListedNames and StopListedCheck see no runner during
  // the rest of the teardown.
  delete listedRunner_;
  listedRunner_ = nullptr;
  // The form goes first, while this is still whole; its list's last signals are not wanted.
  for (const auto& mirrored : mirrored_) mirrored.second->removeEventFilter(this);
  QObject::disconnect(form_->Controls().ListBox1->model(), nullptr, this, nullptr);
  delete form_;
}

// Finds a menu action by the object name AddAction gave it; for an unknown name the result is
// null.
QAction* MainWindow::Action(const char* name) const {
  return findChild<QAction*>(QLatin1String(name));
}

QAction* MainWindow::AddAction(QMenu* menu, const QString& text, const char* name,
                               const QKeySequence& shortcut) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(shortcut);
  return action;
}

// Triggering the action clicks the button, so the button's own handler does the work. The enabled
// state is copied now, and eventFilter keeps it in step later.
void MainWindow::Mirror(QAction* action, QAbstractButton* button) {
  connect(action, &QAction::triggered, button, &QAbstractButton::click);
  action->setEnabled(button->isEnabled());
  mirrored_.emplace_back(action, button);
  button->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    for (const auto& [action, button] : mirrored_) {
      // No break: one button may stand behind several actions, and each of them follows it.
      if (button == watched) action->setEnabled(button->isEnabled());
    }
  }
  // The event is always passed on, so watching it never stops it.
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::BuildMenus() {
  Ui::TForm1& ui = form_->Controls();
  QMenu* dictionary = menuBar()->addMenu(tr("&Dictionary"));
  Mirror(AddAction(dictionary, tr("&Learn..."), "learn"), ui.SpeedButton5);
  Mirror(AddAction(dictionary, tr("L&oad..."), "load", QKeySequence::Open), ui.SpeedButton1);
  Mirror(AddAction(dictionary, tr("&Save"), "save", QKeySequence::Save), ui.SpeedButton2);
  Mirror(AddAction(dictionary, tr("Save &as..."), "saveAs", QKeySequence(tr("Ctrl+Shift+S"))),
         ui.SpeedButton3);
  Mirror(AddAction(dictionary, tr("&Clear"), "clear"), ui.SpeedButton4);
  // The submenu is refilled from the settings each time it opens, so it also shows paths that were
  // added or removed since.
  recentMenu_ = dictionary->addMenu(tr("&Recent dictionaries"));
  recentMenu_->setObjectName(QStringLiteral("recent"));
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
  dictionary->addSeparator();
  Mirror(AddAction(dictionary, tr("&Quit"), "quit", QKeySequence(tr("Ctrl+Q"))), ui.SpeedButton6);

  QMenu* names = menuBar()->addMenu(tr("&Names"));
  Mirror(AddAction(names, tr("&Generate"), "generate", QKeySequence(tr("Ctrl+G"))),
         ui.SpeedButton7);
  names->addSeparator();
  QAction* startLikeWords = AddAction(names, tr("Names start like &words"), "startLikeWords");
  startLikeWords->setCheckable(true);
  startLikeWords->setChecked(names_.StartLikeWords);
  // setChecked with a value the action already has emits no toggled, so SetNames re-checking these
  // actions starts no loop.
  connect(startLikeWords, &QAction::toggled, this, [this](bool on) {
    NameOptions names = names_;
    names.StartLikeWords = on;
    SetNames(names);
  });
  QAction* bestFirst = AddAction(names, tr("&Best first"), "bestFirst");
  bestFirst->setCheckable(true);
  bestFirst->setChecked(names_.BestFirst);
  connect(bestFirst, &QAction::toggled, this, [this](bool on) {
    NameOptions names = names_;
    names.BestFirst = on;
    SetNames(names);
  });
  connect(AddAction(names, tr("&Filters..."), "filters"), &QAction::triggered, this,
          &MainWindow::ShowFilters);
  // The languages whose words Distinct keeps out; at least one stays chosen.
  QMenu* languages = names->addMenu(tr("&Languages"));
  languages->setObjectName(QStringLiteral("languages"));
  // One checkable action for each known language, with the object name "language-" followed by its
  // code. It starts checked when that code is among names_.Languages.
  for (const velmoro::Language& language : velmoro::KnownLanguages()) {
    QAction* action =
        languages->addAction(QString::fromLatin1(language.Name.data(), language.Name.size()));
    action->setObjectName(QStringLiteral("language-") +
                          QLatin1String(language.Code.data(), language.Code.size()));
    action->setCheckable(true);
    const std::string code(language.Code);
    action->setChecked(std::find(names_.Languages.begin(), names_.Languages.end(), code) !=
                       names_.Languages.end());
    connect(action, &QAction::toggled, this, [this, code, action](bool on) {
      NameOptions names = names_;
      auto& chosen = names.Languages;
      const auto at = std::find(chosen.begin(), chosen.end(), code);
      if (on && at == chosen.end()) chosen.push_back(code);
      if (!on && at != chosen.end()) chosen.erase(at);
      // Unchecking the only chosen language checks it again. That emits toggled(true), which finds
      // the code still in names_ and calls SetNames with the list unchanged.
      if (chosen.empty()) {
        action->setChecked(true);
        return;
      }
      SetNames(names);
    });
  }
  names->addSeparator();
  connect(AddAction(names, tr("&Copy names"), "copyNames"), &QAction::triggered, this,
          &MainWindow::CopyNames);
  connect(AddAction(names, tr("Save names &as..."), "saveNames"), &QAction::triggered, this,
          &MainWindow::SaveNamesAs);

  QMenu* domains = menuBar()->addMenu(tr("D&omains"));
  connect(AddAction(domains, tr("&Check listed names"), "checkNames", QKeySequence(tr("Ctrl+K"))),
          &QAction::triggered, this, &MainWindow::CheckListedNames);
  connect(AddAction(domains, tr("&Find free names..."), "findNames", QKeySequence(tr("Ctrl+F"))),
          &QAction::triggered, this, [this] {
            // Made on first use. raise() and activateWindow() bring an already open window to the
            // front.
            FindWindow& find = Find();
            find.show();
            find.raise();
            find.activateWindow();
          });
  connect(AddAction(domains, tr("&Shortlist"), "shortlist", QKeySequence(tr("Ctrl+B"))),
          &QAction::triggered, this, [this] {
            ShortlistWindow& view = ShortlistView();
            view.show();
            view.raise();
            view.activateWindow();
          });
  Mirror(AddAction(domains, tr("&Who Is"), "whoIs", QKeySequence(tr("Ctrl+I"))), ui.SpeedButton8);
  domains->addSeparator();
  connect(AddAction(domains, tr("Check se&ttings..."), "checkSettings"), &QAction::triggered, this,
          &MainWindow::ShowCheckSettings);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  // QKeySequence::HelpContents is the platform's help key, F1 on most platforms.
  connect(AddAction(help, tr("Velmoro &help"), "help", QKeySequence::HelpContents),
          &QAction::triggered, this, [this] { ShowHelp(this); });
  connect(AddAction(help, tr("&About Velmoro"), "about"), &QAction::triggered, this,
          [this] { ShowAbout(this); });
}

void MainWindow::ShareShortcuts() {
  QList<QAction*> shared;
  for (const char* name : {"checkNames", "findNames", "shortlist", "quit", "help"}) {
    QAction* action = Action(name);
    // With an application-wide context, these shortcuts fire in the Find and shortlist windows as
    // well.
    action->setShortcutContext(Qt::ApplicationShortcut);
    shared.append(action);
  }
  PutSharedShortcutsFirst(*this, shared);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show that has a screen centres the window; later shows leave wherever the
  // person moved it.
  if (centred_ || screen() == nullptr) return;
  centred_ = true;
  // Moves the window so that its centre lies on the centre of the screen's available area.
  move(screen()->availableGeometry().center() - rect().center());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The form waits for learning or a WHOIS query to end, and then closes this window itself.
  if (!form_->close()) {
    event->ignore();
    return;
  }
  // Only after the form agrees to close do the listed check stop and the other windows close.
  StopListedCheck();
  if (find_) find_->close();
  if (shortlistView_) shortlistView_->close();
  QMainWindow::closeEvent(event);
}

void MainWindow::UpdateWordDraw() {
  // The word draw is rebuilt from names_ each time the options change. The callback reports how
  // many names matched the filters when it is fewer than were wanted, for example "Only 3 of 10".
  form_->SetWordDraw(WordDrawFor(names_, [this](std::int32_t found, std::int32_t wanted) {
    interaction_->ShowMessage(QStringLiteral("Only %1 of %2 names matched the filters.")
                                  .arg(found)
                                  .arg(wanted)
                                  .toStdString());
  }));
}

void MainWindow::SetNames(const NameOptions& names) {
  // Said when the person asks for a language whose list is not there, not first at "Generate!".
  if (names.Distinct && (!names_.Distinct || names.Languages != names_.Languages)) {
    if (const std::string missing = MissingLanguageMessage(names); !missing.empty()) {
      interaction_->ShowMessage(missing);
    }
  }
  // The options are stored and written to the settings first, then the draw is rebuilt and the
  // menu's checks are set to match. That way, options changed in the Filters dialog also show in
  // the Names menu.
  names_ = names;
  names_.Write(*SettingsFile());
  UpdateWordDraw();
  if (QAction* action = Action("startLikeWords")) action->setChecked(names_.StartLikeWords);
  if (QAction* action = Action("bestFirst")) action->setChecked(names_.BestFirst);
}

void MainWindow::SetCheck(const CheckConfig& check) {
  check_ = check;
  check_.Write(*SettingsFile());
}

// Gives either a prepared check or an error text. The check uses the Who Is box's proxy settings,
// so checks go through the same connection as Who Is.
std::variant<PreparedCheck, std::string> MainWindow::PrepareCheckRun(
    const CheckConfig& config) const {
  return PrepareCheck(config, form_->IdWhois1().SocksInfo);
}

const velmoro::TDictionary& MainWindow::Dictionary() const { return form_->Dictionary(); }

int MainWindow::MaxLength() const { return form_->Controls().CSpinEdit2->Value(); }

// Brings the main window forward, since the request may come from the Find or shortlist window.
void MainWindow::PutInWhoIsBox(const QString& domain) {
  form_->PutInWhoIsBox(domain);
  raise();
  activateWindow();
}

void MainWindow::ListChanged() {
  UpdateListCommands();
  DropListedVerdicts();
}

void MainWindow::DropListedVerdicts() {
  // An empty listedTlds_ means no markers are shown, so there is nothing to drop.
  if (listedTlds_.empty()) return;
  if (listedRunner_ != nullptr) listedRunner_->Stop();
  listedTlds_.clear();
  listedVerdicts_.clear();
  listedTotal_ = 0;
  QListWidget& list = *form_->Controls().ListBox1;
  for (int row = 0; row < list.count(); ++row) {
    list.item(row)->setIcon({});
    list.item(row)->setToolTip({});
    list.item(row)->setData(Qt::AccessibleDescriptionRole, {});
  }
}

// Copy, Save and Check are enabled only while the list has a word.
void MainWindow::UpdateListCommands() {
  const bool listed = form_->Controls().ListBox1->count() > 0;
  for (const char* name : {"copyNames", "saveNames", "checkNames"}) {
    if (QAction* action = Action(name)) action->setEnabled(listed);
  }
}

void MainWindow::RememberDictionary(const QString& path) {
  const auto settings = SettingsFile();
  QStringList recent = settings->value(kRecentKey).toStringList();
  // Removing the path before adding it at the front keeps each path once. For example, opening B
  // with [A, B, C] gives [B, A, C]. A ninth path pushes out the oldest.
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentDictionaries) recent.removeLast();
  settings->setValue(kRecentKey, recent);
}

void MainWindow::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = SettingsFile()->value(kRecentKey).toStringList();
  int number = 0;
  for (const QString& path : recent) {
    ++number;
    // Each path gets "&1", "&2"… as a mnemonic. A "&" in the path is doubled so it shows as
    // itself; otherwise the character after it would be underlined.
    QAction* open = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(
        QString(path).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    connect(open, &QAction::triggered, this, [this, path] {
      // A path that is gone is taken off the stored list and reported. The menu itself is rebuilt
      // the next time it opens.
      if (!QFile::exists(path)) {
        const auto settings = SettingsFile();
        QStringList kept = settings->value(kRecentKey).toStringList();
        kept.removeAll(path);
        settings->setValue(kRecentKey, kept);
        interaction_->ShowMessage(
            QStringLiteral("%1 is no longer there; it is taken off the recent dictionaries.")
                .arg(path)
                .toStdString());
        return;
      }
      // encodeName gives the path in the file system's encoding.
      form_->LoadDictionaryFiles({QFile::encodeName(path).toStdString()});
    });
  }
  recentMenu_->setEnabled(true);
  if (recent.isEmpty()) recentMenu_->addAction(tr("(none)"))->setEnabled(false);
}

void MainWindow::CheckListedNames() {
  QListWidget& list = *form_->Controls().ListBox1;
  // Nothing happens with an empty list, or while the form is busy.
  if (list.count() == 0 || form_->Busy()) return;
  auto prepared = PrepareCheckRun(check_);
  if (const auto* error = std::get_if<std::string>(&prepared)) {
    interaction_->ShowMessage(*error);
    return;
  }
  PreparedCheck check = std::move(std::get<PreparedCheck>(prepared));
  // A notice is shown, but the check still runs; only an error stops it.
  if (!check.Notice.empty()) interaction_->ShowMessage(check.Notice);
  // The runner is made once and reused, so its signals are connected only once.
  if (listedRunner_ == nullptr) {
    listedRunner_ = new CheckRunner(this);
    connect(listedRunner_, &CheckRunner::VerdictReady, this, &MainWindow::ShowListedVerdict);
    connect(listedRunner_, &CheckRunner::Notice, this,
            [this](const QString& text) { interaction_->ShowMessage(text.toStdString()); });
  }
  listedRunner_->Stop();
  listedTlds_ = check.Tlds;
  listedVerdicts_.clear();
  std::vector<std::string> domains;
  // The domains are ordered by word, then by TLD in the check's order. For example, the words a
  // and b with com and net give a.com, a.net, b.com, b.net, so listedTotal_ is 4. RowVerdicts and
  // ShowListedVerdict depend on this order.
  for (int row = 0; row < list.count(); ++row) {
    for (const std::string& tld : listedTlds_) {
      domains.push_back(list.item(row)->text().toLocal8Bit().toStdString() + '.' + tld);
    }
    // Each row shows its "checking" marker and tooltip before any verdict arrives.
    ShowRow(row);
  }
  listedTotal_ = static_cast<int>(domains.size());
  QProgressBar& bar = *form_->Controls().ProgressBar2;
  bar.setRange(0, listedTotal_);
  bar.setValue(0);
  auto names = std::make_shared<std::vector<std::string>>(std::move(domains));
  // The names and the position are shared pointers, so every copy of the generator moves through
  // one list. It returns nullopt once all the domains have been handed out.
  auto next = std::make_shared<std::size_t>(0);
  listedRunner_->Start(std::move(check), [names, next]() -> std::optional<std::string> {
    if (*next == names->size()) return std::nullopt;
    return (*names)[(*next)++];
  });
}

bool MainWindow::CheckingListedNames() const {
  return listedRunner_ != nullptr && listedRunner_->Running();
}

void MainWindow::StopListedCheck() {
  if (listedRunner_ == nullptr || !listedRunner_->Running()) return;
  listedRunner_->Stop();
  // Rows known in full keep their verdicts; the rest lose theirs and their "checking" markers.
  QListWidget& list = *form_->Controls().ListBox1;
  // Only complete rows are kept. For example, with 2 TLDs and 5 verdicts, known is 2, the verdicts
  // are cut to 4, and rows 2 on lose their markers. perRow is at least 1 so the division never
  // divides by zero.
  const std::size_t perRow = std::max<std::size_t>(1, listedTlds_.size());
  const int known = static_cast<int>(listedVerdicts_.size() / perRow);
  listedVerdicts_.resize(static_cast<std::size_t>(known) * perRow);
  // Rows at or past listedTotal_ were never asked about, so they have no markers to clear.
  for (int row = known; row < list.count() && static_cast<std::size_t>(row) * perRow <
                                                  static_cast<std::size_t>(listedTotal_);
       ++row) {
    list.item(row)->setIcon({});
    list.item(row)->setToolTip({});
    list.item(row)->setData(Qt::AccessibleDescriptionRole, {});
  }
  // After a stop, the total is what was kept, so it matches the verdicts still held.
  listedTotal_ = static_cast<int>(listedVerdicts_.size());
}

std::vector<velmoro::Verdict> MainWindow::RowVerdicts(int row) const {
  const std::size_t perRow = listedTlds_.size();
  const std::size_t first = static_cast<std::size_t>(row) * perRow;
  // Empty for a negative row, for no TLDs, or for a row whose verdicts have not started arriving.
  if (row < 0 || perRow == 0 || first >= listedVerdicts_.size()) return {};
  // A row still being checked gets the verdicts it has so far. For example, with 2 TLDs and 5
  // verdicts, row 2 gets one verdict (index 4).
  const std::size_t last = std::min(first + perRow, listedVerdicts_.size());
  return {listedVerdicts_.begin() + static_cast<std::ptrdiff_t>(first),
          listedVerdicts_.begin() + static_cast<std::ptrdiff_t>(last)};
}

void MainWindow::ShowListedVerdict(const velmoro::Verdict& verdict) {
  listedVerdicts_.push_back(verdict);
  form_->Controls().ProgressBar2->setValue(static_cast<int>(listedVerdicts_.size()));
  // The row comes from the verdict's position. For example, with 2 TLDs, the fifth verdict has
  // index 4 and belongs to row 2.
  ShowRow(static_cast<int>((listedVerdicts_.size() - 1) / listedTlds_.size()));
}

void MainWindow::ShowRow(int row) {
  QListWidgetItem* item = form_->Controls().ListBox1->item(row);
  if (item == nullptr) return;
  const std::vector<velmoro::Verdict> verdicts = RowVerdicts(row);
  std::optional<velmoro::Availability> kind;
  // The row gets a kind only once all its TLDs have verdicts; until then the kind is empty.
  if (verdicts.size() == listedTlds_.size()) kind = RowKind(verdicts);
  QStringList lines;
  for (const velmoro::Verdict& verdict : verdicts) lines << VerdictLine(verdict);
  // TLDs without a verdict yet each add a line such as "name.net: checking", after the lines of
  // the verdicts already in.
  for (std::size_t tld = verdicts.size(); tld < listedTlds_.size(); ++tld) {
    lines << item->text() + QLatin1Char('.') + QString::fromStdString(listedTlds_[tld]) +
                 QStringLiteral(": checking");
  }
  item->setIcon(MarkerFor(kind));
  item->setToolTip(lines.join(QLatin1Char('\n')));
  // Screen readers get the marker's text followed by the same lines, joined with "; ".
  item->setData(Qt::AccessibleDescriptionRole,
                MarkerText(kind) + QStringLiteral(": ") + lines.join(QStringLiteral("; ")));
}

void MainWindow::CopyNames() {
  QStringList words;
  const QListWidget& list = *form_->Controls().ListBox1;
  for (int row = 0; row < list.count(); ++row) words << list.item(row)->text();
  // One word per line, with a newline after the last word too.
  QApplication::clipboard()->setText(words.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void MainWindow::SaveNamesAs() {
  enum Type { kText, kCsv };
  const auto chosen = ChooseTypedSave(
      *interaction_, {tr("Save names as"),
                      QStringLiteral("Names"),
                      {{QStringLiteral("Text (*.txt)"), QStringLiteral("txt")},
                       {QStringLiteral("CSV with scores (*.csv)"), QStringLiteral("csv")}},
                      kCsv,
                      QStringLiteral("names")});
  if (!chosen) return;
  const bool csv = chosen->Type == kCsv;
  const QListWidget& list = *form_->Controls().ListBox1;
  // A score depends on the name's text alone, so the list's words are scored as they stand.
  const velmoro::NameScorer scorer(form_->Dictionary(), kScoreMode);
  // CSV files start with a "name,score" header. Each word is written in the local 8-bit encoding,
  // followed in CSV by its score.
  QByteArray bytes = csv ? QByteArray("name,score\n") : QByteArray();
  for (int row = 0; row < list.count(); ++row) {
    const QByteArray name = list.item(row)->text().toLocal8Bit();
    bytes += name;
    if (csv) {
      bytes += ',';
      bytes += velmoro::ScoreText(scorer.Score(std::string_view(name.constData(), name.size())));
    }
    bytes += '\n';
  }
  // QSaveFile replaces the chosen file only when commit succeeds, so a failed write leaves any
  // earlier file as it was.
  QSaveFile file(chosen->Path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    interaction_->ShowMessage("Error write file!");
  }
}

void MainWindow::ShowFilters() {
  // Settings are applied only when the dialog returns options.
  if (const auto names = EditNameFilters(this, names_)) SetNames(*names);
}

void MainWindow::ShowCheckSettings() {
  if (const auto check = EditCheckSettings(this, check_)) SetCheck(*check);
}

void MainWindow::ShowWordListMenu(const QPoint& position) {
  QListWidget& list = *form_->Controls().ListBox1;
  QListWidgetItem* item = list.itemAt(position);
  if (item == nullptr) return;
  const int row = list.row(item);
  QMenu menu(this);
  // There is one Add action for each TLD of the check settings; when TldsOf gives none, com alone
  // is used.
  const auto tlds = TldsOf(check_.Tlds).value_or(std::vector<std::string>{"com"});
  const std::vector<velmoro::Verdict> known = RowVerdicts(row);
  for (std::size_t index = 0; index < tlds.size(); ++index) {
    velmoro::Verdict verdict;
    verdict.Domain = item->text().toLower().toStdString() + '.' + tlds[index];
    // A verdict already known for this row at the same position replaces the bare, lower-cased
    // domain, so a checked name is starred with its verdict.
    if (index < known.size()) verdict = known[index];
    menu.addAction(tr("Add %1 to the shortlist").arg(QString::fromStdString(verdict.Domain)), this,
                   [this, verdict] { Star(verdict); });
  }
  // The position is in the viewport's coordinates, both from a right click and from
  // OpenContextMenuByKeyboard, so it is mapped from the viewport.
  menu.exec(list.viewport()->mapToGlobal(position));
}

FindWindow& MainWindow::Find() {
  // Made on first use as a child of this window; the destructor deletes it before the form.
  if (!find_) find_ = new FindWindow(*this, this);
  return *find_;
}

ShortlistStore* MainWindow::Shortlist() {
  // The store is opened once. When opening fails, the error is shown once and every later call
  // returns null.
  if (!shortlistTried_) {
    shortlistTried_ = true;
    try {
      shortlist_ = std::make_unique<ShortlistStore>(DefaultShortlistPath());
      if (!shortlist_->Notice().empty()) interaction_->ShowMessage(shortlist_->Notice());
    } catch (const std::exception& error) {
      interaction_->ShowMessage(error.what());
    }
  }
  return shortlist_.get();
}

ShortlistWindow& MainWindow::ShortlistView() {
  if (!shortlistView_) shortlistView_ = new ShortlistWindow(*this, this);
  return *shortlistView_;
}

void MainWindow::ChangeShortlist(const std::function<void(ShortlistStore&)>& change) {
  ShortlistStore* store = Shortlist();
  // Without a store nothing changes. When the change throws, the error is shown and the open
  // shortlist window is not reloaded.
  if (store == nullptr) return;
  try {
    change(*store);
  } catch (const std::exception& error) {
    interaction_->ShowMessage(error.what());
    return;
  }
  // An open shortlist window reloads so that it shows the change.
  if (shortlistView_) shortlistView_->Reload();
}

void MainWindow::Star(const velmoro::Verdict& verdict) {
  ChangeShortlist([&](ShortlistStore& store) { store.Add(verdict); });
}

void MainWindow::Unstar(const std::string& domain) {
  ChangeShortlist([&](ShortlistStore& store) { store.Remove(domain); });
}
