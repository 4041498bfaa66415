// SPDX-License-Identifier: MIT
#include "DistinctNames.h"

#include <utility>

#include "AsciiText.h"

namespace velmoro {
namespace {

// Inflections, longest first so that a reason names the whole ending.
constexpr std::array<std::string_view, 11> kInflections{
    "ments", "tion", "sion", "ment", "ness", "ing", "ers", "ly", "ed", "es", "er"};

bool HoldsVowel(std::string_view text) {
  return text.find_first_of("aeiouy") != std::string_view::npos;
}

}  // namespace

// Reverses edit: a Drop puts Letter back at Position, a Swap swaps back, a Change restores the
// word's letter and an Add erases the added one. For example, the name CAT with Drop at 1 and
// letter H gives CHAT.
std::string WordBefore(std::string_view name, const WordEdit& edit) {
  std::string word(name);
  const std::size_t i = edit.Position;
  switch (edit.Kind) {
    case WordEdit::Drop:
      word.insert(word.begin() + static_cast<std::ptrdiff_t>(i), edit.Letter);
      break;
    case WordEdit::Swap:
      std::swap(word[i], word[i + 1]);
      break;
    case WordEdit::Change:
      word[i] = edit.Letter;
      break;
    case WordEdit::Add:
      word.erase(i, 1);
      break;
  }
  return word;
}

DistinctNames::DistinctNames(const LanguageWords& languages, const WordSet* learned)
    : languages_(languages),
      learned_(learned),
      learnedPresence_(learned != nullptr ? static_cast<std::size_t>(learned->Size()) : 0) {
  // The filter holds every learned hash, so MayHold never dismisses a learned word.
  if (learned != nullptr) learned->ForEach([&](std::uint64_t hash) { learnedPresence_.Add(hash); });
}

// Checks the English inflections first on a lower-case copy and returns the first that fits, so
// the longest ending wins; only when none fits does it ask the chosen languages.
std::optional<std::string_view> DistinctNames::EndingOf(std::string_view name) const {
  const std::string lower = LowerAscii(name);
  const std::string_view text = lower;
  for (const std::string_view inflection : kInflections) {
    // At least two letters must stay before the ending, and they must hold a vowel. For "walking",
    // "ing" leaves "walk", which holds 'a'.
    if (text.size() < inflection.size() + 2 || !text.ends_with(inflection)) continue;
    if (HoldsVowel(text.substr(0, text.size() - inflection.size()))) return inflection;
  }
  return languages_.CommonEndingOf(name);
}

// Checks from cheapest to dearest: the ending, then the name itself, then its one-edit neighbours.
bool DistinctNames::Rejects(std::string_view name) const {
  if (EndingOf(name)) return true;
  const std::string upper = UpperAscii(name);
  if (Holds(WordSet::HashOf(upper))) return true;
  std::size_t waiting = 0;
  bool found = false;
  // Probes every hash gathered so far and empties the batch; it returns false once one is held,
  // which stops the walk.
  const auto probe = [&] {
    for (std::size_t i = 0; i < waiting && !found; ++i) found = Holds(pending_[i]);
    waiting = 0;
    return !found;
  };
  ForEachWordBefore(upper, [&](std::uint64_t hash, const WordEdit&) {
    if (!MayHold(hash)) return true;
    languages_.Words().Prefetch(hash);
    pending_[waiting++] = hash;
    // Up to 256 candidates are prefetched before a probe, so their table misses overlap.
    return waiting < pending_.size() || probe();
  });
  // Hashes still waiting when the walk ends are probed here.
  return found || !probe();
}

// Follows the order in which the chosen languages are listed: exact words, learned words, typos
// per language, learned typos, then endings.
std::optional<std::string> DistinctNames::Reason(std::string_view name) const {
  const std::string upper = UpperAscii(name);
  const std::uint64_t hash = WordSet::HashOf(upper);
  const auto chosen = languages_.Chosen();
  const std::uint8_t lists = languages_.Words().ListsOf(hash);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    // Bit i of the lists mask marks the i-th chosen language.
    if ((lists & (1u << i)) != 0) return "word:" + std::string(chosen[i]->Code);
  }
  if (learned_ != nullptr && learned_->Contains(hash)) return "word:learned";
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    std::optional<std::string> typo;
    ForEachWordBefore(upper, [&](std::uint64_t word, const WordEdit& edit) {
      if ((languages_.Words().ListsOf(word) & (1u << i)) == 0) return true;
      typo = "typo:" + std::string(chosen[i]->Code) + ':' + LowerAscii(WordBefore(upper, edit));
      return false;
    });
    if (typo) return typo;
  }
  if (learned_ != nullptr) {
    bool typo = false;
    ForEachWordBefore(upper, [&](std::uint64_t word, const WordEdit&) {
      typo = learned_->Contains(word);
      return !typo;
    });
    if (typo) return "typo:learned";
  }
  if (const auto ending = EndingOf(name)) return "ending:" + std::string(*ending);
  return std::nullopt;
}

}  // namespace velmoro
