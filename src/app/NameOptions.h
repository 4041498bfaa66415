// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AvailabilityChecker.h"
#include "Dictionary.h"
#include "LanguageWords.h"
#include "NameFilter.h"
#include "NameScore.h"
#include "WordGenerator.h"

// The start mode names are scored under, as velmoro-cli's without --starts.
inline constexpr velmoro::StartMode kScoreMode = velmoro::StartMode::Word;

// The window's [Names] settings: how "Generate!" and the Find window draw their words. Every
// engine call for them is in this file.
struct NameOptions {
  bool StartLikeWords = false;
  bool BestFirst = false;
  velmoro::NameFilter Filter;
  bool Novel = false;
  bool Clean = false;
  // No word of Languages or of the learned texts, no typo of one, no inflected word. On unless the
  // person clears it, so that the first best-first names pass; it refines the other options and
  // does not count among them, so a window whose other options are off draws as the form does.
  bool Distinct = true;
  std::vector<std::string> Languages{"en"};

  // With every option off, "Generate!" draws exactly as the form alone does.
  bool AllOff() const;

  static NameOptions Read(const QSettings& settings);
  void Write(QSettings& settings) const;
};

// The word lists of the options' languages, loaded once and shared (they are only read); nothing
// when Distinct is off. Throws std::runtime_error with the text to show when a list is missing.
std::shared_ptr<const velmoro::LanguageWords> LanguageWordsFor(const NameOptions& options);
// The person's text when a language of the options has no word list installed, else empty.
std::string MissingLanguageMessage(const NameOptions& options);

// A way for "Generate!" to draw its words, with the engine's own contract.
using WordDraw = std::function<decltype(velmoro::GenerateWords)>;
// Told when a draw under filters made fewer words than wanted.
using FewerWords = std::function<void(std::int32_t found, std::int32_t wanted)>;

// How "Generate!" draws under these options: best first hands out names in brand order, as
// `generate --best`.
WordDraw WordDrawFor(const NameOptions& options, FewerWords fewer = nullptr);

// The domains a search checks, in candidate order: each word that passes the options' filter and
// screen (always domain labels, each word once) on every TLD in turn, until twenty checks for
// each free name wanted. Best first, words come by score in batches of twenty for each job, as
// `find` checks them. The Dictionary is only read, so other threads may read it meanwhile. Nothing
// when the Dictionary cannot make a word.
velmoro::NameSource CandidateDomainsFor(std::shared_ptr<const velmoro::TDictionary> dictionary,
                                        const NameOptions& options, std::int32_t maxLength,
                                        std::vector<std::string> tlds, std::int64_t freeWanted,
                                        int jobs);

// The built-in Dictionary, learned from the word list at build time.
std::unique_ptr<velmoro::TDictionary> BuiltInDictionary();
