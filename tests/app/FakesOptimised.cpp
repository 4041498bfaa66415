// SPDX-License-Identifier: MIT
// Compiled at -O3 without sanitizers, where GCC's flow warnings (-Wmaybe-uninitialized) appear
// that the -O1 sanitizer build of the tests never shows. Nothing runs this code: building it is
// the check, so a fake that breaks the Release build breaks ./test too.
#include "FakeInteraction.h"
#include "FakePasswordStore.h"

std::optional<QString> AnswerFromFakes(FakeInteraction::Log& dialogs,
                                       FakePasswordStore::Log& store) {
  FakeInteraction interaction(dialogs);
  FakePasswordStore passwords(store);
  UserInteraction& person = interaction;
  PasswordStore& keyring = passwords;
  const auto opened = person.ChooseFileToOpen({});
  const auto saved = person.ChooseFileToSave({});
  const auto typed = person.ChooseTypedFileToSave({});
  keyring.Write(opened.value_or(typed ? typed->Path : QString()));
  return saved ? saved : keyring.Read();
}
