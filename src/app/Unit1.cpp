// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>

#include "BackgroundWork.h"
#include "DictionaryFile.h"
#include "Learning.h"
#include "Messages.h"
#include "ProgressBarDriver.h"
#include "SettingsStore.h"
#include "TextOfBytes.h"
#include "WordGenerator.h"
#include "WorkerProgress.h"
#include "ui_Unit1.h"

namespace {

// The page both Label3 and Label4 open; its address is set when the program is built.
const QUrl kMakerWebPage(QStringLiteral(VELMORO_HOMEPAGE));

// Sets the wait cursor for one scope and restores it on every exit, a thrown exception included;
// copying is deleted so each set is undone exactly once.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Paths and words are 8-bit strings; paths go through the system's file-name encoding.
std::string PathOf(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

// The window's layout is fixed in pixels, made for a font of 11 pixels. The platform's UI font
// takes the largest size up to that at which every caption fits its control whole.
void FitFontToCaptions(QWidget& window) {
  constexpr int kLargestPixelSize = 11;
  constexpr int kSmallestPixelSize = 7;
  constexpr int kButtonPadding = 6;
  constexpr int kCheckIndicator = 20;
  QFont font = window.font();
  // Sizes are tried from largest to smallest; when none fits, the loop ends with the font left at
  // the smallest size, 7 pixels.
  for (int size = kLargestPixelSize; size >= kSmallestPixelSize; --size) {
    font.setPixelSize(size);
    window.setFont(font);
    bool fits = true;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        // Each line of a multi-line caption must fit the label's width on its own. Once fits is
        // false, the && skips any further measuring for this size.
        fits = fits && label->fontMetrics().horizontalAdvance(line) <= label->width();
      }
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      const int room =
          button->width() -
          (qobject_cast<const QCheckBox*>(button) != nullptr ? kCheckIndicator : kButtonPadding);
      fits = fits && button->fontMetrics().horizontalAdvance(button->text()) <= room;
    }
    if (fits) return;
  }
}

}  // namespace

std::string ErrorBoxText(const std::string& message) {
  // The last byte is compared unsigned, so any byte from 0x80 up also gets the dot. "File not
  // found" becomes "File not found.", "Stopped!" stays as it is because '!' sorts before '.', and
  // an empty text stays empty.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

TForm1::TForm1(std::unique_ptr<UserInteraction> interaction, velmoro::WhoisClient whois,
               std::unique_ptr<PasswordStore> passwords, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      interaction_(std::move(interaction)),
      idWhois1_(std::move(whois)),
      passwords_(std::move(passwords)) {
  ui_->setupUi(this);
  // Fitted before the size is fixed, so the font is chosen for the controls at their designed
  // sizes.
  FitFontToCaptions(*this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Fixes the window at the size the layout was designed for; the fitted font does not resize any
  // control.
  setFixedSize(size());

  // Builds a slot from a member-function pointer. Every connected handler runs through Guarded, so
  // it is skipped while busy and anything it throws ends in the error box.
  const auto handler = [this](void (TForm1::*method)()) {
    return [this, method] { Guarded([this, method] { (this->*method)(); }); };
  };
  connect(ui_->SpeedButton1, &QPushButton::clicked, this, handler(&TForm1::SpeedButton1Click));
  connect(ui_->SpeedButton2, &QPushButton::clicked, this, handler(&TForm1::SpeedButton2Click));
  connect(ui_->SpeedButton3, &QPushButton::clicked, this, handler(&TForm1::SpeedButton3Click));
  connect(ui_->SpeedButton4, &QPushButton::clicked, this, handler(&TForm1::SpeedButton4Click));
  connect(ui_->SpeedButton5, &QPushButton::clicked, this, handler(&TForm1::SpeedButton5Click));
  connect(ui_->SpeedButton6, &QPushButton::clicked, this, handler(&TForm1::SpeedButton6Click));
  connect(ui_->SpeedButton7, &QPushButton::clicked, this, handler(&TForm1::SpeedButton7Click));
  connect(ui_->SpeedButton8, &QPushButton::clicked, this, handler(&TForm1::SpeedButton8Click));
  // currentIndexChanged also fires when code sets the index, which is why FormCreate blocks this
  // combo's signals while it sets one.
  connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, handler(&TForm1::ComboBox1Change));
  connect(ui_->Edit1, &QLineEdit::textChanged, this, handler(&TForm1::Edit1Change));
  connect(ui_->Edit2, &QLineEdit::textChanged, this, handler(&TForm1::Edit2Change));
  connect(ui_->Edit3, &QLineEdit::textChanged, this, handler(&TForm1::Edit3Change));
  // Change fires on every text change, so the WHOIS port follows each keystroke as typed,
  // unclamped.
  connect(ui_->CSpinEdit3, &TCSpinEdit::Change, this, handler(&TForm1::Edit4Change));
  connect(ui_->ListBox1, &QListWidget::itemSelectionChanged, this, handler(&TForm1::ListBox1Click));
  ui_->Label3->installEventFilter(this);
  ui_->Label4->installEventFilter(this);
  ui_->ListBox1->installEventFilter(this);

  // Runs through Guarded, so a settings read that fails shows its error and the window is still
  // built.
  Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  // Guarded also keeps a failed write from throwing out of the destructor. If busy_ is still set,
  // the settings are not written.
  Guarded([this] { FormDestroy(); });
}

template <typename Handler>
void TForm1::Guarded(Handler handler) {
  // Nothing starts while work runs, whatever way a handler was reached (an accessibility tool
  // can press a button without any input event).
  if (busy_) return;
  try {
    handler();
  } catch (const std::exception& error) {
    // The exception's text is shown with a dot appended by ErrorBoxText.
    ShowErrorBox(error.what());
  } catch (...) {
    // A thrown value that is not a std::exception has no text, and ErrorBoxText leaves the empty
    // message as it is.
    ShowErrorBox({});
  }
}

void TForm1::ShowErrorBox(const std::string& message) {
  // The box itself must not let a second failure escape into the event loop.
  try {
    interaction_->ShowError(ErrorBoxText(message));
  } catch (...) {
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const bool isLabel = watched == ui_->Label3 || watched == ui_->Label4;
  // A release on either label opens the web page, but only Label4 underlines while the mouse is
  // over it.
  if (isLabel && event->type() == QEvent::MouseButtonRelease) {
    Guarded([this] { Label4Click(); });
  } else if (watched == ui_->Label4 && event->type() == QEvent::Enter) {
    Guarded([this] { Label4MouseEnter(); });
  } else if (watched == ui_->Label4 && event->type() == QEvent::Leave) {
    Guarded([this] { Label4MouseLeave(); });
  } else if (watched == ui_->ListBox1 && event->type() == QEvent::KeyRelease) {
    // Keys that move the selection re-run the selection handler, so the Who Is box follows the
    // keyboard as it follows clicks.
    Guarded([this] { ListBox1KeyUp(); });
  }
  // The base filter returns false here, so every event still reaches the watched widget after its
  // handler ran.
  return QWidget::eventFilter(watched, event);
}

template <typename Work>
auto TForm1::WhileBusy(Work&& work) {
  // Closing mid-work would destroy what the work uses: a close request waits for its end.
  struct Idle {
    TForm1& form;
    // Runs when RunOffTheWindowThread returns or throws, before the cursor is restored, since
    // locals are destroyed in reverse order.
    ~Idle() {
      form.busy_ = false;
      // exchange clears the request, so each close asked for during one run leads to exactly one
      // close afterwards.
      if (!std::exchange(form.closeRequested_, false)) return;
      // Queued so the close comes from the event loop after this call stack unwinds, when busy_ is
      // already false and closeEvent accepts it.
      QMetaObject::invokeMethod(
          &form, [&form = form] { form.window()->close(); }, Qt::QueuedConnection);
    }
  };
  const BusyCursor cursor;
  // Set before Idle exists, so Idle's destructor is the one place that clears it.
  busy_ = true;
  const Idle idle{*this};
  // The work's result is passed through unchanged to the caller.
  return RunOffTheWindowThread(std::forward<Work>(work));
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // Remembered and ignored now; WhileBusy closes the window once the work ends.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Inside a main window, that window places itself.
  if (centred_ || !isWindow() || screen() == nullptr) return;
  centred_ = true;
  // Centres on the screen's available area just once, on the first show of a top-level window;
  // later shows keep any position the person chose.
  move(screen()->availableGeometry().center() - rect().center());
}

void TForm1::FormCreate() {
  {
    const QSignalBlocker quiet(ui_->ComboBox1);
    // Starts from index 0, with the proxy fields disabled, even when no Socks value is stored.
    ui_->ComboBox1->setCurrentIndex(0);
  }
  // A value not stored yet keeps the field's own default. The first value that cannot be read
  // ends the reading with its error; it and every later one keep their stored values.
  Setting reading = Setting::Host;
  try {
    const SettingsStore store;
    if (const auto host = store.ReadString("Host")) ui_->Edit1->setText(*host);
    reading = Setting::Port;
    if (const auto port = store.ReadInteger("Port")) ui_->CSpinEdit3->setValue(*port);
    reading = Setting::User;
    if (const auto user = store.ReadString("User")) ui_->Edit2->setText(*user);
    reading = Setting::Password;
    // A missing password is treated like an unreadable one, so the keyring keeps its entry unless
    // the person edits the field.
    if (const auto password = passwords_->Read()) {
      ui_->Edit3->setText(*password);
    } else {
      KeepUntilChanged(Setting::Password);  // silently, as when there is no keyring at all
    }
    reading = Setting::Socks;
    if (const auto socks = store.ReadInteger("Socks")) {
      const QSignalBlocker quiet(ui_->ComboBox1);
      // A stored index outside the combo's items leaves no item selected (-1); ComboBox1Change
      // then enables the proxy fields and leaves the SOCKS version unchanged.
      ui_->ComboBox1->setCurrentIndex(*socks >= 0 && *socks < ui_->ComboBox1->count() ? *socks
                                                                                      : -1);
    }
  } catch (...) {
    // Relies on the enum order Host, Port, User, Password, Socks: the setting that failed and
    // every later one are recorded with what their fields show now.
    for (auto unread = static_cast<int>(reading); unread <= static_cast<int>(Setting::Socks);
         ++unread) {
      KeepUntilChanged(static_cast<Setting>(unread));
    }
    // Rethrown so Guarded in the constructor shows the error; the calls below are then skipped.
    throw;
  }
  // Pushes every field into the WHOIS client's proxy settings, including the combo whose signals
  // were blocked and fields whose text was never set because nothing was stored.
  ComboBox1Change();
  Edit1Change();
  Edit2Change();
  Edit3Change();
  Edit4Change();
}

void TForm1::FormDestroy() {
  {
    SettingsStore store;
    if (WriteBack(Setting::Host)) store.WriteString("Host", ui_->Edit1->text());
    // Value() is the port as typed, not clamped to the field's range.
    if (WriteBack(Setting::Port)) store.WriteInteger("Port", ui_->CSpinEdit3->Value());
    if (WriteBack(Setting::User)) store.WriteString("User", ui_->Edit2->text());
    if (WriteBack(Setting::Socks)) store.WriteInteger("Socks", ui_->ComboBox1->currentIndex());
    // Commit runs before the store goes out of scope; the password is written only after the whole
    // block.
    store.Commit();
  }
  // After the file: a keyring that is slow to answer must not hold the settings back from the
  // next start.
  if (WriteBack(Setting::Password)) passwords_->Write(ui_->Edit3->text());
}

QVariant TForm1::Shown(Setting setting) {
  switch (setting) {
    case Setting::Host:
      return ui_->Edit1->text();
    case Setting::Port:
      return ui_->CSpinEdit3->Value();
    case Setting::User:
      return ui_->Edit2->text();
    case Setting::Password:
      return ui_->Edit3->text();
    case Setting::Socks:
      return ui_->ComboBox1->currentIndex();
  }
  // Reached only for a value outside the enum; the invalid QVariant never equals a shown value.
  return {};
}

// A second call for the same setting replaces the value recorded first.
void TForm1::KeepUntilChanged(Setting setting) { unreadSettings_[setting] = Shown(setting); }

bool TForm1::WriteBack(Setting setting) {
  const auto unread = unreadSettings_.find(setting);
  // A setting that was read without error is always written. An unread one is written only while
  // its field differs from the value recorded: leaving Host empty writes nothing, typing a host
  // writes it, and typing the old value back writes nothing again.
  return unread == unreadSettings_.end() || unread->second != Shown(setting);
}

void TForm1::SetDictionaryCommands(bool available) {
  // Save, Save as and Generate need a Dictionary to work on.
  ui_->SpeedButton2->setEnabled(available);
  ui_->SpeedButton3->setEnabled(available);
  ui_->SpeedButton7->setEnabled(available);
}

void TForm1::SetProxyFieldsEnabled(bool enabled) {
  for (QWidget* field :
       {static_cast<QWidget*>(ui_->Label8), static_cast<QWidget*>(ui_->Edit1),
        static_cast<QWidget*>(ui_->Label11), static_cast<QWidget*>(ui_->CSpinEdit3),
        static_cast<QWidget*>(ui_->Label9), static_cast<QWidget*>(ui_->Edit2),
        static_cast<QWidget*>(ui_->Label10), static_cast<QWidget*>(ui_->Edit3)}) {
    field->setEnabled(enabled);
  }
}

// "Load"
void TForm1::SpeedButton1Click() {
  const auto chosen = interaction_->ChooseFileToOpen(
      {QStringLiteral("Dictionaries (*.VMDic)"), QStringLiteral("VMDic"), openDialogFileName_});
  if (!chosen) return;
  // Remembered before loading, so the next dialog opens on this name even when the load fails.
  openDialogFileName_ = *chosen;
  LoadDictionary(PathOf(*chosen));
}

void TForm1::LoadDictionaryFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Each file in its own Guarded call: one that throws reports its error and the later files are
    // still loaded; while busy, every file is skipped.
    Guarded([&] {
      openDialogFileName_ = QFile::decodeName(QByteArray::fromStdString(path));
      LoadDictionary(path);
    });
  }
}

void TForm1::LoadDictionary(const std::string& path) {
  const velmoro::ReadOutcome read =
      velmoro::ReadDictionaryFile(path, dictionary_, ui_->CheckBox1->isChecked());
  if (read != velmoro::ReadOutcome::Loaded) {
    // On failure the file name and the command buttons stay as they were.
    interaction_->ShowMessage(std::string(velmoro::MessageFor(read)));
    return;
  }
  SetDictionaryCommands(true);
  dictFileName_ = path;
  emit DictionaryFileUsed(QFile::decodeName(QByteArray::fromStdString(path)));
}

// "Save"
void TForm1::SpeedButton2Click() {
  if (dictionary_.Count() == 0) {
    interaction_->ShowMessage(std::string(velmoro::kDictionaryEmpty));
    return;
  }
  // Without a file name this becomes "Save as...", which sets the name and comes back here.
  if (dictFileName_.empty()) {
    SpeedButton3Click();
    return;
  }
  const velmoro::WriteOutcome written = velmoro::WriteDictionaryFile(dictFileName_, dictionary_);
  if (written != velmoro::WriteOutcome::Written) {
    interaction_->ShowMessage(std::string(velmoro::MessageFor(written)));
    return;
  }
  emit DictionaryFileUsed(QFile::decodeName(QByteArray::fromStdString(dictFileName_)));
}

// "Save as..."
void TForm1::SpeedButton3Click() {
  const auto chosen = interaction_->ChooseFileToSave(
      {QStringLiteral("Dictionaryes (*.VMDic)"), QStringLiteral("VMDic"), saveDialogFileName_});
  if (!chosen) return;
  saveDialogFileName_ = *chosen;
  // Set before writing, so a failed write still leaves this name as the target of the next "Save".
  dictFileName_ = PathOf(*chosen);
  ui_->SpeedButton2->setEnabled(true);
  // Goes through the empty-Dictionary check again before writing.
  SpeedButton2Click();
}

// "Clear"
void TForm1::SpeedButton4Click() {
  dictionary_.Clear();
  SetDictionaryCommands(false);
  // Both names are cleared, so the next "Save" asks for a file.
  dictFileName_.clear();
  textFileName_.clear();
}

// "Learn..."
void TForm1::SpeedButton5Click() {
  const auto chosen = interaction_->ChooseFileToOpen(
      {QStringLiteral("All Files (*)"), QString(), openDialogFileName_});
  if (!chosen) return;
  openDialogFileName_ = *chosen;
  textFileName_ = PathOf(*chosen);
  LearnFile();
}

void TForm1::LearnFile() {
  WorkerProgress progress(*ui_->ProgressBar1);
  // Read on the window thread before the work starts; the work uses this local, not the check box.
  const bool englishOnly = ui_->CheckBox1->isChecked();
  // Until it ends, only the worker touches the Dictionary.
  const velmoro::LearnOutcome learned = WhileBusy([&] {
    return velmoro::LearnTextFile(textFileName_, dictionary_, englishOnly,
                                  {[&](std::int64_t maximum) { progress.SetMaximum(maximum); },
                                   [&](std::int64_t position) { progress.SetPosition(position); }});
  });
  // Called after the work has ended, whatever its outcome.
  progress.Finish();
  if (learned != velmoro::LearnOutcome::Learned) {
    interaction_->ShowMessage(std::string(velmoro::MessageFor(learned)));
    return;
  }
  // Enabled after any successful learning, even if the Dictionary was empty before it.
  SetDictionaryCommands(true);
}

// "Close": the whole window, also when the form sits inside a main window.
void TForm1::SpeedButton6Click() { window()->close(); }

// "Generate!"
void TForm1::SpeedButton7Click() {
  // Cleared first, so a negative count leaves the list empty.
  ui_->ListBox1->clear();
  const int count = ui_->CSpinEdit1->Value();
  if (count < 0) return;  // no words, like a count of 0
  ProgressBarDriver progress(*ui_->ProgressBar2, ProgressBarDriver::Painting::AtOnce);
  progress.SetMaximum(count);
  const int maxLength = ui_->CSpinEdit2->Value();

  // Generation runs on the window thread and does not set busy_; only the cursor changes while it
  // runs.
  const BusyCursor busy;
  const velmoro::GenerateOutcome outcome =
      wordDraw_(dictionary_, count, maxLength, velmoro::ClockSeconds(),
                {[&](std::int32_t made) { progress.SetPosition(made); },
                 [&](const std::string& word) { ui_->ListBox1->addItem(TextOfBytes(word)); }});
  if (outcome != velmoro::GenerateOutcome::Generated) {
    interaction_->ShowMessage(std::string(velmoro::MessageFor(outcome)));
  }
}

// "Who Is?": the domain field exactly as it stands; the whole answer in the answer box.
void TForm1::SpeedButton8Click() {
  // The text is neither trimmed nor checked: an empty box is queried as it stands.
  const std::string domain = ui_->Edit4->text().toLocal8Bit().toStdString();
  // Runs through WhileBusy, so the window takes no input until the answer arrives.
  const std::string answer = WhileBusy([&] { return idWhois1_.WhoIsQuery(domain); });
  interaction_->ShowAnswer(answer);
}

void TForm1::Label4Click() { interaction_->OpenWebPage(kMakerWebPage); }

void TForm1::Label4MouseEnter() {
  QFont font = ui_->Label4->font();
  font.setUnderline(true);
  ui_->Label4->setFont(font);
}

void TForm1::Label4MouseLeave() {
  QFont font = ui_->Label4->font();
  font.setUnderline(false);
  ui_->Label4->setFont(font);
}

void TForm1::ComboBox1Change() {
  const int index = ui_->ComboBox1->currentIndex();
  // Only index 0 disables the proxy fields; no selection (-1) enables them.
  SetProxyFieldsEnabled(index != 0);
  if (index >= 0 && index <= 3) {
    // Indices 0 to 3 are cast to TSocksVersion; any other index leaves the version as it was.
    idWhois1_.SocksInfo.Version = static_cast<velmoro::TSocksVersion>(index);
  }
}

// toStdString gives UTF-8 bytes.
void TForm1::Edit1Change() { idWhois1_.SocksInfo.Host = ui_->Edit1->text().toStdString(); }

void TForm1::Edit2Change() { idWhois1_.SocksInfo.UserID = ui_->Edit2->text().toStdString(); }

void TForm1::Edit3Change() { idWhois1_.SocksInfo.Password = ui_->Edit3->text().toStdString(); }

// Value() is the typed port, not clamped to the range.
void TForm1::Edit4Change() { idWhois1_.SocksInfo.Port = ui_->CSpinEdit3->Value(); }

void TForm1::ListBox1Click() {
  const QList<QListWidgetItem*> selected = ui_->ListBox1->selectedItems();
  // With nothing selected, "Who Is?" cannot be pressed.
  if (selected.isEmpty()) {
    ui_->SpeedButton8->setEnabled(false);
    return;
  }
  // Only the first selected word is used: "velor" becomes "velor.com".
  ui_->Edit4->setText(selected.constFirst()->text() + QStringLiteral(".com"));
  ui_->SpeedButton8->setEnabled(true);
}

void TForm1::ListBox1KeyUp() { ListBox1Click(); }

void TForm1::PutInWhoIsBox(const QString& domain) {
  ui_->Edit4->setText(domain);
  // Enabled whatever the domain is, an empty one included.
  ui_->SpeedButton8->setEnabled(true);
}
