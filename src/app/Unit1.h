// SPDX-License-Identifier: MIT
#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "PasswordStore.h"
#include "UserInteraction.h"
#include "WhoisClient.h"
#include "WordGenerator.h"

namespace Ui {
class TForm1;
}
class QProgressBar;

// The main window. Every handler turns one action into engine calls and their results into what
// the person sees; no file or table logic lives here.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Tests pass their own dialogs, a WHOIS client that asks a server of theirs and a password
  // store of their own.
  explicit TForm1(
      std::unique_ptr<UserInteraction> interaction = std::make_unique<QtUserInteraction>(),
      velmoro::WhoisClient whois = velmoro::WhoisClient(),
      std::unique_ptr<PasswordStore> passwords = std::make_unique<KeyringPasswordStore>(),
      QWidget* parent = nullptr);
  ~TForm1() override;

  // Loads each file as "Load" would, in order: the files named on the command line.
  void LoadDictionaryFiles(const std::vector<std::string>& paths);

  // How "Generate!" makes its words: the engine's uniform draw unless a window around the form
  // offers other ways. Same arguments and contract as velmoro::GenerateWords.
  using WordDraw = std::function<velmoro::GenerateOutcome(
      const velmoro::TDictionary&, std::int32_t count, std::int32_t maxLength,
      std::uint32_t clockSeconds, const velmoro::GenerateProgress&)>;
  void SetWordDraw(WordDraw draw) { wordDraw_ = std::move(draw); }

  // Puts a domain into the Who Is box, ready for "Who Is?", as selecting a word does.
  void PutInWhoIsBox(const QString& domain);
  // Learning or a WHOIS query is running; no command starts meanwhile.
  bool Busy() const { return busy_; }

  // For tests: the controls and the state behind them.
  Ui::TForm1& Controls() { return *ui_; }
  const velmoro::TDictionary& Dictionary() const { return dictionary_; }
  const std::string& TextFileName() const { return textFileName_; }
  const std::string& DictFileName() const { return dictFileName_; }
  const velmoro::WhoisClient& IdWhois1() const { return idWhois1_; }

 signals:
  // A Dictionary file was loaded or saved, by its path.
  void DictionaryFileUsed(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The connection settings in the order they are read and written.
  enum class Setting { Host, Port, User, Password, Socks };

  void FormCreate();
  void FormDestroy();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton7Click();
  void SpeedButton8Click();
  void Label4Click();
  void Label4MouseEnter();
  void Label4MouseLeave();
  void ComboBox1Change();
  void Edit1Change();
  void Edit2Change();
  void Edit3Change();
  void Edit4Change();
  void ListBox1Click();
  void ListBox1KeyUp();
  void LearnFile();
  void LoadDictionary(const std::string& path);

  void SetDictionaryCommands(bool available);
  void SetProxyFieldsEnabled(bool enabled);
  // Runs a handler; whatever it throws reaches the error box and the window goes on.
  template <typename Handler>
  void Guarded(Handler handler);
  void ShowErrorBox(const std::string& message);
  // Runs work off the window's thread; meanwhile the window paints and takes no input.
  template <typename Work>
  auto WhileBusy(Work&& work);
  QVariant Shown(Setting setting);
  void KeepUntilChanged(Setting setting);
  bool WriteBack(Setting setting);

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<UserInteraction> interaction_;
  std::string textFileName_;
  std::string dictFileName_;
  velmoro::TDictionary dictionary_;
  velmoro::WhoisClient idWhois1_;
  std::unique_ptr<PasswordStore> passwords_;
  // Values the start could not read, with what their fields showed then: each keeps its stored
  // value until the person changes its field.
  std::map<Setting, QVariant> unreadSettings_;
  bool busy_ = false;
  bool closeRequested_ = false;  // while busy
  QString openDialogFileName_;   // shared by "Learn..." and "Load"
  QString saveDialogFileName_;
  bool centred_ = false;
  WordDraw wordDraw_ = velmoro::GenerateWords;
};

// The error box's text: a "." is appended when the text is not empty and its last character
// sorts after ".".
std::string ErrorBoxText(const std::string& message);
