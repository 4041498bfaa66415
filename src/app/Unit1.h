#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "Dictionary.h"
#include "UserInteraction.h"
#include "WhoisClient.h"

namespace Ui {
class TForm1;
}
class QProgressBar;

// The main window. Every handler turns one action into engine calls and their results into what
// the person sees; no file or table logic lives here.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Tests pass their own dialogs and a WHOIS client that asks a server of theirs.
  explicit TForm1(
      std::unique_ptr<UserInteraction> interaction = std::make_unique<QtUserInteraction>(),
      velmoro::WhoisClient whois = velmoro::WhoisClient(), QWidget* parent = nullptr);
  ~TForm1() override;

  // For tests: the controls and the state behind them.
  Ui::TForm1& Controls() { return *ui_; }
  const velmoro::TDictionary& Dictionary() const { return dictionary_; }
  const std::string& TextFileName() const { return textFileName_; }
  const std::string& DictFileName() const { return dictFileName_; }
  const velmoro::WhoisClient& IdWhois1() const { return idWhois1_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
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

  void SetDictionaryCommands(bool available);
  void SetProxyFieldsEnabled(bool enabled);
  // Runs a handler; whatever it throws reaches the error box and the window goes on.
  template <typename Handler>
  void Guarded(Handler handler);
  void ShowErrorBox(const std::string& message);

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<UserInteraction> interaction_;
  std::string textFileName_;
  std::string dictFileName_;
  velmoro::TDictionary dictionary_;
  velmoro::WhoisClient idWhois1_;
  QString openDialogFileName_;  // shared by "Learn..." and "Load"
  QString saveDialogFileName_;
  bool centred_ = false;
};

// The error box's text: a "." is appended when the text is not empty and its last character
// sorts after ".".
std::string ErrorBoxText(const std::string& message);
