// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <variant>

#include "CheckConfig.h"
#include "Dictionary.h"
#include "NameOptions.h"
#include "Verdict.h"

class ShortlistStore;
class UserInteraction;

// What the Find and Shortlist windows take from the window they belong to: the Dictionary and
// the name options, the check settings and the Who Is box's connection, the shortlist, and a way
// to ask the person, tell them something and fill the Who Is box.
class WindowContext {
 public:
  virtual ~WindowContext() = default;

  virtual UserInteraction& Interaction() = 0;
  virtual const velmoro::TDictionary& Dictionary() const = 0;
  virtual const NameOptions& Names() const = 0;
  // The longest word "Generate!" makes.
  virtual int MaxLength() const = 0;
  virtual const CheckConfig& Check() const = 0;
  // A run as config describes it, through the Who Is box's connection; or why not.
  virtual std::variant<PreparedCheck, std::string> PrepareCheckRun(
      const CheckConfig& config) const = 0;

  // Opened on first use; nothing when it cannot be opened (said once).
  virtual ShortlistStore* Shortlist() = 0;
  // Adds the domain with what is known of it, or takes it off; every view of the shortlist
  // follows. A failure is said in a message.
  virtual void Star(const velmoro::Verdict& verdict) = 0;
  virtual void Unstar(const std::string& domain) = 0;
  // Puts domain into the Who Is box, ready for "Who Is?", and brings that window forward.
  virtual void PutInWhoIsBox(const QString& domain) = 0;
};
