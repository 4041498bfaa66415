// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "CheckConfig.h"
#include "NameOptions.h"
#include "UserInteraction.h"
#include "Verdict.h"

class QAction;
class QMenu;
class QAbstractButton;
class TForm1;
class CheckRunner;
class FindWindow;
class ShortlistStore;
class ShortlistWindow;

// The form with a menu bar above it: the same commands as its buttons, and what the form alone
// cannot do (checking the listed names, finding free names, the shortlist). The window is exactly
// the menu bar taller than the form and keeps its fixed size.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Tests pass a form of their own and answer this window's dialogs.
  explicit MainWindow(
      std::unique_ptr<TForm1> form = nullptr,
      std::unique_ptr<UserInteraction> interaction = std::make_unique<QtUserInteraction>());
  ~MainWindow() override;

  TForm1& Form() { return *form_; }
  UserInteraction& Interaction() { return *interaction_; }

  // The menus' entries by their object names ("learn", "generate", ...), for tests and tools.
  QAction* Action(const char* name) const;

  const NameOptions& Names() const { return names_; }
  void SetNames(const NameOptions& names);
  const CheckConfig& Check() const { return check_; }
  void SetCheck(const CheckConfig& check);
  // A run as the [Check] settings and the Who Is box's connection describe it, or why not.
  std::variant<PreparedCheck, std::string> PrepareCheckRun() const;

  // "Check listed names": the list's words on every TLD of the settings.
  void CheckListedNames();
  bool CheckingListedNames() const;
  // The verdicts of one row of the word list, in TLD order, as far as known.
  std::vector<velmoro::Verdict> RowVerdicts(int row) const;

  FindWindow& Find();
  // Opened on first use; nothing when the file could not be opened (said once).
  ShortlistStore* Shortlist();
  ShortlistWindow& ShortlistView();
  // Stars domain with what is known of it.
  void Star(const velmoro::Verdict& verdict);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  QAction* AddAction(QMenu* menu, const QString& text, const char* name,
                     const QKeySequence& shortcut = {});
  void Mirror(QAction* action, QAbstractButton* button);
  void UpdateListCommands();
  void RememberDictionary(const QString& path);
  void FillRecentMenu();
  void StopListedCheck();
  void ShowListedVerdict(const velmoro::Verdict& verdict);
  void ShowRow(int row);
  void CopyNames();
  void SaveNamesAs();
  void ShowFilters();
  void ShowCheckSettings();
  void ShowWordListMenu(const QPoint& position);

  std::unique_ptr<UserInteraction> interaction_;
  TForm1* form_;  // the central widget, owned by this window
  NameOptions names_;
  CheckConfig check_;
  std::vector<std::pair<QAction*, QAbstractButton*>> mirrored_;
  QMenu* recentMenu_ = nullptr;

  // The listed-names check: its runner (made on first use), the TLDs and the verdicts so far.
  CheckRunner* listedRunner_ = nullptr;
  std::vector<std::string> listedTlds_;
  std::vector<velmoro::Verdict> listedVerdicts_;
  int listedTotal_ = 0;

  QPointer<FindWindow> find_;
  QPointer<ShortlistWindow> shortlistView_;
  std::unique_ptr<ShortlistStore> shortlist_;
  bool shortlistTried_ = false;
  bool centred_ = false;
};
