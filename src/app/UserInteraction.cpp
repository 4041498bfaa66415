#include "UserInteraction.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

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

void ShowBox(QMessageBox::Icon icon, const std::string& text) {
  QMessageBox box(icon, QStringLiteral("Velmoro"), QString::fromLocal8Bit(text), QMessageBox::Ok);
  box.exec();
}

}  // namespace

std::optional<QString> QtUserInteraction::ChooseFileToOpen(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUserInteraction::ChooseFileToSave(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::AcceptSave);
}

void QtUserInteraction::ShowMessage(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void QtUserInteraction::ShowError(const std::string& text) { ShowBox(QMessageBox::Critical, text); }

void QtUserInteraction::OpenWebPage(const QUrl& address) {
  // Nothing is reported when no browser can open it.
  QDesktopServices::openUrl(address);
}
