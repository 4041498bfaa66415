// SPDX-License-Identifier: MIT
#include "UserInteraction.h"

#include <QDesktopServices>
#include <QFileDialog>

#include "AnswerBox.h"
#include "TextOfBytes.h"

namespace {

std::optional<QString> RunFileDialog(const UserInteraction::FileDialogRequest& request,
                                     QFileDialog::AcceptMode mode) {
  QFileDialog dialog(nullptr, QStringLiteral("Velmoro"));
  dialog.setAcceptMode(mode);
  // A typed name need not exist: the engine reports a missing file in its own words.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(request.Filter);
  dialog.setDefaultSuffix(request.DefaultSuffix);
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const std::string& text) {
  auto box =
      std::make_unique<QMessageBox>(icon, QStringLiteral("Velmoro"), QString(), QMessageBox::Ok);
  // Before the text: Qt::AutoText would take a text that looks like HTML for rich text.
  box->setTextFormat(Qt::PlainText);
  box->setText(TextOfBytes(text));
  return box;
}

std::optional<QString> QtUserInteraction::ChooseFileToOpen(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUserInteraction::ChooseFileToSave(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptSave);
}

void QtUserInteraction::ShowMessage(const std::string& text) {
  MakeMessageBox(QMessageBox::NoIcon, text)->exec();
}

void QtUserInteraction::ShowError(const std::string& text) {
  MakeMessageBox(QMessageBox::Critical, text)->exec();
}

void QtUserInteraction::ShowAnswer(const std::string& answer) { MakeAnswerBox(answer)->exec(); }

void QtUserInteraction::OpenWebPage(const QUrl& address) {
  // Nothing is reported when no browser can open it.
  QDesktopServices::openUrl(address);
}
