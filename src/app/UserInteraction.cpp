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

// The suffix of a filter such as "CSV (*.csv)".
QString SuffixOf(const QString& filter) {
  const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
  if (star < 0) return {};
  return filter.mid(star + 2).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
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

std::optional<UserInteraction::TypedSave> QtUserInteraction::ChooseTypedFileToSave(
    const TypedSaveRequest& request) {
  QFileDialog dialog(nullptr, request.Title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.Types);
  // The dialog adds the picked type's suffix to a name without one, so that its question before
  // replacing a file is about the file that will be written.
  const auto follow = [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(SuffixOf(filter));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  if (request.Type >= 0 && request.Type < request.Types.size()) {
    dialog.selectNameFilter(request.Types[request.Type]);
    follow(request.Types[request.Type]);
  }
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TypedSave{dialog.selectedFiles().constFirst(),
                   static_cast<int>(request.Types.indexOf(dialog.selectedNameFilter()))};
}

bool QtUserInteraction::Confirm(const std::string& question) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(QMessageBox::NoIcon, question);
  box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Ok);
  return box->exec() == QMessageBox::Ok;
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
