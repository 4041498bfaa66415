// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "UserInteraction.h"

// Answers the window's dialogs from a script and records every box it would have shown, so no
// test ever waits on a modal box.
class FakeInteraction : public UserInteraction {
 public:
  struct Log {
    std::deque<std::optional<QString>> OpenAnswers;  // nullopt: the person cancels
    std::deque<std::optional<QString>> SaveAnswers;
    std::vector<FileDialogRequest> OpenRequests;
    std::vector<FileDialogRequest> SaveRequests;
    // The path typed and the type picked; nullopt: the person cancels.
    std::deque<std::optional<TypedSave>> TypedSaveAnswers;
    std::vector<TypedSaveRequest> TypedSaveRequests;
    std::deque<bool> ConfirmAnswers;  // OK when empty
    std::vector<std::string> Questions;
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;
    std::vector<std::string> Answers;
    std::vector<QUrl> WebPages;
  };

  explicit FakeInteraction(Log& log) : log_(log) {}

  std::optional<QString> ChooseFileToOpen(const FileDialogRequest& request) override {
    log_.OpenRequests.push_back(request);
    return Next(log_.OpenAnswers);
  }
  std::optional<QString> ChooseFileToSave(const FileDialogRequest& request) override {
    log_.SaveRequests.push_back(request);
    return Next(log_.SaveAnswers);
  }
  std::optional<TypedSave> ChooseTypedFileToSave(const TypedSaveRequest& request) override {
    log_.TypedSaveRequests.push_back(request);
    if (log_.TypedSaveAnswers.empty()) return std::nullopt;
    std::optional<TypedSave> answer;
    if (auto& front = log_.TypedSaveAnswers.front()) {
      answer.emplace(TypedSave{std::move(front->Path), front->Type});
    }
    log_.TypedSaveAnswers.pop_front();
    return answer;
  }
  bool Confirm(const std::string& question) override {
    log_.Questions.push_back(question);
    if (log_.ConfirmAnswers.empty()) return true;
    const bool answer = log_.ConfirmAnswers.front();
    log_.ConfirmAnswers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text) override { log_.Messages.push_back(text); }
  void ShowError(const std::string& text) override { log_.Errors.push_back(text); }
  void ShowAnswer(const std::string& answer) override { log_.Answers.push_back(answer); }
  void OpenWebPage(const QUrl& address) override { log_.WebPages.push_back(address); }

 private:
  // Moves the QString itself rather than copying the optional: GCC 12 at -O3 takes a copied
  // optional<QString> for maybe uninitialised.
  static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<QString> answer;
    if (answers.front()) answer.emplace(std::move(*answers.front()));
    answers.pop_front();
    return answer;
  }

  Log& log_;
};
