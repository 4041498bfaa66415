// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

// What the window asks of the person in front of it: file dialogs, message boxes and the browser.
// The window talks only to this interface, so tests can answer in place of the person.
class UserInteraction {
 public:
  struct FileDialogRequest {
    QString Filter;         // e.g. "Dictionaries (*.VMDic)"
    QString DefaultSuffix;  // added to a typed name without extension; empty for none
    QString FileName;       // the dialog opens on this name
  };

  // A save dialog of the windows around the form: it says what it saves, and the person picks a
  // file type as well as a name.
  struct TypedSaveRequest {
    QString Title;      // "Save names as"
    QStringList Types;  // "CSV (*.csv)", ...: one suffix each
    int Type = 0;       // picked when the dialog opens
    QString FileName;   // the dialog opens on this path
  };
  struct TypedSave {
    QString Path;  // as the dialog gives it
    int Type;      // the type picked last
  };

  virtual ~UserInteraction() = default;
  // The chosen path, or nothing when the dialog was cancelled.
  virtual std::optional<QString> ChooseFileToOpen(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> ChooseFileToSave(const FileDialogRequest& request) = 0;
  virtual std::optional<TypedSave> ChooseTypedFileToSave(const TypedSaveRequest& request) = 0;
  // A question in the plain message box with OK and Cancel: true for OK.
  virtual bool Confirm(const std::string& question) = 0;
  // The plain message box: caption "Velmoro", the text, OK, no icon.
  virtual void ShowMessage(const std::string& text) = 0;
  // The error box: caption "Velmoro", the stop icon, OK.
  virtual void ShowError(const std::string& text) = 0;
  // A WHOIS server's whole answer, exactly as received.
  virtual void ShowAnswer(const std::string& answer) = 0;
  virtual void OpenWebPage(const QUrl& address) = 0;
};

// The real thing: Qt's dialogs and message boxes, and the desktop's default browser.
class QtUserInteraction : public UserInteraction {
 public:
  std::optional<QString> ChooseFileToOpen(const FileDialogRequest& request) override;
  std::optional<QString> ChooseFileToSave(const FileDialogRequest& request) override;
  std::optional<TypedSave> ChooseTypedFileToSave(const TypedSaveRequest& request) override;
  bool Confirm(const std::string& question) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowAnswer(const std::string& answer) override;
  void OpenWebPage(const QUrl& address) override;
};

// The box ShowMessage (NoIcon) and ShowError (Critical) run. Its text is always plain text: a
// message may carry a server's or a file's bytes, which must never be read as markup.
std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const std::string& text);
