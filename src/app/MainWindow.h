// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CheckConfig.h"
#include "NameOptions.h"
#include "UserInteraction.h"
#include "Verdict.h"
#include "WindowContext.h"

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
// the menu bar taller than the form, keeps its fixed size and has the form's frame: a title bar
// with a close box only. It is the context of the Find and Shortlist windows.
class MainWindow : public QMainWindow, public WindowContext {
  Q_OBJECT

 public:
  // Tests pass a form of their own and answer this window's dialogs.
  explicit MainWindow(
      std::unique_ptr<TForm1> form = nullptr,
      std::unique_ptr<UserInteraction> interaction = std::make_unique<QtUserInteraction>());
  ~MainWindow() override;

  TForm1& Form() { return *form_; }

  // The menus' entries by their object names ("learn", "generate", ...), for tests and tools.
  QAction* Action(const char* name) const;

  void SetNames(const NameOptions& names);
  void SetCheck(const CheckConfig& check);

  // "Check listed names": the list's words on every TLD of the settings.
  void CheckListedNames();
  bool CheckingListedNames() const;
  // The verdicts of one row of the word list, in TLD order, as far as known. Any change of the
  // list drops them: they belong to the words they were made for.
  std::vector<velmoro::Verdict> RowVerdicts(int row) const;

  FindWindow& Find();
  ShortlistWindow& ShortlistView();

  // WindowContext
  UserInteraction& Interaction() override { return *interaction_; }
  const velmoro::TDictionary& Dictionary() const override;
  const NameOptions& Names() const override { return names_; }
  int MaxLength() const override;
  const CheckConfig& Check() const override { return check_; }
  std::variant<PreparedCheck, std::string> PrepareCheckRun(
      const CheckConfig& config) const override;
  ShortlistStore* Shortlist() override;
  void Star(const velmoro::Verdict& verdict) override;
  void Unstar(const std::string& domain) override;
  void PutInWhoIsBox(const QString& domain) override;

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
  void ListChanged();
  void DropListedVerdicts();
  void UpdateWordDraw();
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
  // Runs change on the shortlist and shows the result in its window; a failure in a message.
  void ChangeShortlist(const std::function<void(ShortlistStore&)>& change);
  // Every window of Velmoro takes these shortcuts, as long as no dialog is open.
  void ShareShortcuts();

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
