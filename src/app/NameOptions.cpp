// SPDX-License-Identifier: MIT
#include "NameOptions.h"

#include <QStringList>
#include <map>
#include <stdexcept>

#include "DefaultDictionary.h"
#include "DistinctNames.h"
#include "NameScreen.h"
#include "RandomSource.h"
#include "RankedCandidates.h"

namespace {

// Every key that Read and Write use sits under this group, so MinLength is stored as
// "Names/MinLength".
const QString kGroup = QStringLiteral("Names/");

velmoro::StartMode StartsOf(const NameOptions& options) {
  return options.StartLikeWords ? velmoro::StartMode::Word : velmoro::StartMode::Uniform;
}

// Both the best-first batch and the check budget scale with this. Three free names wanted allow 60
// checks, and four jobs give batches of 80 words.
constexpr std::int64_t kCandidatesPerName = 20;

// What the options keep out of names, with the word lists it needs; refers to dictionary's words
// and to itself, so it stays where it was made.
struct Screening {
  // LanguageWordsFor may throw std::runtime_error for a missing word list, and that error leaves
  // this constructor. Each of Novel, Clean and Distinct adds its own rule. With all three off the
  // screen stays empty.
  Screening(const velmoro::TDictionary& dictionary, const NameOptions& options)
      : languages(LanguageWordsFor(options)) {
    if (options.Novel) screen.RejectWords(dictionary.Words());
    if (options.Clean) screen.RejectOffensive();
    if (languages) {
      distinct.emplace(*languages, &dictionary.Words());
      screen.RejectNearWords(*distinct);
    }
  }
  Screening(const Screening&) = delete;
  Screening& operator=(const Screening&) = delete;
  // Callers pass this pointer straight on as the screening, so null means "screen nothing" rather
  // than an empty screen that is still run.
  const velmoro::NameScreen* Active() const { return screen.IsEmpty() ? nullptr : &screen; }

  std::shared_ptr<const velmoro::LanguageWords> languages;
  std::optional<velmoro::DistinctNames> distinct;
  velmoro::NameScreen screen;
};

// Ranked words, each paired with every TLD in turn, as `find` checks them.
class CandidateDomains {
 public:
  // The fields are built in declaration order. words_, screen_ and filter_ read dictionary_ after
  // it has been moved in, and ranked_ takes references to words_, filter_ and scorer_, so
  // reordering the fields would hand it unbuilt members. Without best first the batch is 1, so
  // words come as drawn. nextTld_ starts at tlds_.size() so the first Next draws a word.
  CandidateDomains(std::shared_ptr<const velmoro::TDictionary> dictionary,
                   const NameOptions& options, std::int32_t maxLength,
                   std::vector<std::string> tlds, std::int64_t freeWanted, int jobs)
      : dictionary_(std::move(dictionary)),
        words_(*dictionary_, maxLength, velmoro::ClockSeconds(), StartsOf(options)),
        screen_(*dictionary_, options),
        filter_(ForDomains(options.Filter), screen_.Active()),
        scorer_(*dictionary_, kScoreMode),
        ranked_(words_, filter_, scorer_,
                options.BestFirst ? kCandidatesPerName * std::max(jobs, 1) : 1,
                velmoro::CandidateLimit(freeWanted)),
        tlds_(std::move(tlds)),
        nextTld_(tlds_.size()),
        checksLeft_(kCandidatesPerName * freeWanted) {}

  // Any other outcome means the dictionary cannot make words under this length and start mode, and
  // CandidateDomainsFor then returns nothing.
  bool CanDraw() const { return words_.Outcome() == velmoro::GenerateOutcome::Generated; }

  // With TLDs {com, net}, the first call draws "abc" and gives "abc.com", the second gives
  // "abc.net", and the third draws the next ranked word. The sequence ends when checksLeft_
  // reaches zero, even in the middle of a word's TLDs, or when ranked_ runs dry.
  std::optional<std::string> Next() {
    if (checksLeft_ == 0) return std::nullopt;
    if (nextTld_ == tlds_.size()) {
      auto name = ranked_.Next();
      if (!name) return std::nullopt;
      word_ = std::move(name->Text);
      nextTld_ = 0;
    }
    --checksLeft_;
    return word_ + '.' + tlds_[nextTld_++];
  }

 private:
  // These two are forced on whatever the person chose. Every candidate is then usable as a domain
  // label, and no word is paired with the TLDs twice.
  static velmoro::NameFilter ForDomains(velmoro::NameFilter filter) {
    filter.Domain = true;
    filter.Unique = true;
    return filter;
  }

  std::shared_ptr<const velmoro::TDictionary> dictionary_;
  velmoro::WordSource words_;
  Screening screen_;
  velmoro::CandidateFilter filter_;
  velmoro::NameScorer scorer_;
  velmoro::RankedCandidates ranked_;
  std::vector<std::string> tlds_;
  std::size_t nextTld_;  // tlds_.size() when the next word is to be drawn
  std::string word_;
  std::int64_t checksLeft_;
};

}  // namespace

// Distinct is not looked at here. A window with only Distinct on still gets the engine's plain
// GenerateWords from WordDrawFor.
bool NameOptions::AllOff() const {
  return !StartLikeWords && !BestFirst && Filter.IsEmpty() && !Novel && !Clean;
}

// This only calls LanguageWordsFor to see whether it throws. Lists already loaded are reused, and
// with Distinct off nothing is loaded and the result is empty.
std::string MissingLanguageMessage(const NameOptions& options) {
  try {
    LanguageWordsFor(options);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

std::shared_ptr<const velmoro::LanguageWords> LanguageWordsFor(const NameOptions& options) {
  if (!options.Distinct) return nullptr;
  // Loading seven lists takes a moment, so each choice of languages is loaded once a run.
  static std::map<std::vector<std::string>, std::shared_ptr<const velmoro::LanguageWords>> loaded;
  auto& words = loaded[options.Languages];
  if (!words) {
    auto languages = velmoro::LoadLanguages(options.Languages, velmoro::WordListFolder());
    if (const auto* missing = std::get_if<velmoro::MissingWordList>(&languages)) {
      throw std::runtime_error(velmoro::MessageFor(*missing));
    }
    words = std::make_shared<const velmoro::LanguageWords>(
        std::move(std::get<velmoro::LanguageWords>(languages)));
  }
  return words;
}

// Each lookup falls back to the value already in options, so keys that are absent keep the
// struct's defaults.
NameOptions NameOptions::Read(const QSettings& settings) {
  NameOptions options;
  const auto flag = [&](const char* key, bool& value) {
    value = settings.value(kGroup + QLatin1String(key), value).toBool();
  };
  const auto text = [&](const char* key, std::string& value) {
    value = settings.value(kGroup + QLatin1String(key), QString::fromStdString(value))
                .toString()
                .toStdString();
  };
  velmoro::NameFilter& filter = options.Filter;
  flag("StartLikeWords", options.StartLikeWords);
  flag("BestFirst", options.BestFirst);
  // A stored -3 reads as 0.
  filter.MinLength = std::max(0, settings.value(kGroup + "MinLength", 0).toInt());
  text("Prefix", filter.Prefix);
  text("Suffix", filter.Suffix);
  text("Contains", filter.Contains);
  flag("Whole", filter.Whole);
  flag("Unique", filter.Unique);
  flag("Domain", filter.Domain);
  flag("Novel", options.Novel);
  flag("Clean", options.Clean);
  flag("Distinct", options.Distinct);
  std::vector<std::string> languages;
  // The codes are comma-separated and trimmed, and unknown or repeated codes are dropped, so " en,
  // xx,en" becomes {"en"}. If no code survives, the default {"en"} stays.
  for (const QString& code : settings.value(kGroup + "Languages", QStringLiteral("en"))
                                 .toString()
                                 .split(QLatin1Char(','))) {
    const std::string text = code.trimmed().toStdString();
    if (velmoro::FindLanguage(text) != nullptr &&
        std::find(languages.begin(), languages.end(), text) == languages.end()) {
      languages.push_back(text);
    }
  }
  if (!languages.empty()) options.Languages = std::move(languages);
  return options;
}

// Languages are joined with commas, the form that Read splits again.
void NameOptions::Write(QSettings& settings) const {
  const auto text = [](const std::string& value) { return QString::fromStdString(value); };
  settings.setValue(kGroup + "StartLikeWords", StartLikeWords);
  settings.setValue(kGroup + "BestFirst", BestFirst);
  settings.setValue(kGroup + "MinLength", Filter.MinLength);
  settings.setValue(kGroup + "Prefix", text(Filter.Prefix));
  settings.setValue(kGroup + "Suffix", text(Filter.Suffix));
  settings.setValue(kGroup + "Contains", text(Filter.Contains));
  settings.setValue(kGroup + "Whole", Filter.Whole);
  settings.setValue(kGroup + "Unique", Filter.Unique);
  settings.setValue(kGroup + "Domain", Filter.Domain);
  settings.setValue(kGroup + "Novel", Novel);
  settings.setValue(kGroup + "Clean", Clean);
  settings.setValue(kGroup + "Distinct", Distinct);
  QStringList codes;
  for (const std::string& code : Languages) codes << QString::fromStdString(code);
  settings.setValue(kGroup + "Languages", codes.join(QLatin1Char(',')));
}

// The lambda holds its own copies of options and fewer, so the draw stays valid after the caller's
// options change.
WordDraw WordDrawFor(const NameOptions& options, FewerWords fewer) {
  if (options.AllOff()) return velmoro::GenerateWords;
  return [options, fewer](const velmoro::TDictionary& dictionary, std::int32_t count,
                          std::int32_t maxLength, std::uint32_t clockSeconds,
                          const velmoro::GenerateProgress& progress) {
    velmoro::WordSource source(dictionary, maxLength, clockSeconds, StartsOf(options));
    if (source.Outcome() != velmoro::GenerateOutcome::Generated) return source.Outcome();
    // The screen is rebuilt for every draw, so the draw follows the options it was made with. A
    // missing word list throws here.
    const Screening screen(dictionary, options);
    const velmoro::NameScreen* screening = screen.Active();
    std::int32_t found = 0;
    // Progress gets the running count before the word itself, so the first word reports 1.
    const auto made = [&](const std::string& word) {
      progress.Report(++found);
      progress.WordMade(word);
      return true;
    };
    // Without best first, words pass the filter in the order drawn. With it they come by score in
    // batches of kBestFirstBatch. Both are capped by CandidateLimit(count).
    if (!options.BestFirst) {
      velmoro::FindWords(source, options.Filter, count, velmoro::CandidateLimit(count), made,
                         screening);
    } else {
      velmoro::CandidateFilter filter(options.Filter, screening);
      const velmoro::NameScorer scorer(dictionary, kScoreMode);
      velmoro::RankedCandidates ranked(source, filter, scorer, velmoro::kBestFirstBatch,
                                       velmoro::CandidateLimit(count));
      while (found < count) {
        const auto name = ranked.Next();
        if (!name) break;
        made(name->Text);
      }
    }
    // A short draw still counts as Generated. When 7 of 10 are found, fewer is told (7, 10) if it
    // was given.
    if (found < count && fewer) fewer(found, count);
    return velmoro::GenerateOutcome::Generated;
  };
}

velmoro::NameSource CandidateDomainsFor(std::shared_ptr<const velmoro::TDictionary> dictionary,
                                        const NameOptions& options, std::int32_t maxLength,
                                        std::vector<std::string> tlds, std::int64_t freeWanted,
                                        int jobs) {
  // CandidateDomains is shared, not moved into the lambda, because its members refer to each other
  // and must stay where they were built. The returned source keeps it alive.
  auto domains = std::make_shared<CandidateDomains>(std::move(dictionary), options, maxLength,
                                                    std::move(tlds), freeWanted, jobs);
  if (!domains->CanDraw()) return nullptr;
  return [domains] { return domains->Next(); };
}

std::unique_ptr<velmoro::TDictionary> BuiltInDictionary() {
  auto dictionary = std::make_unique<velmoro::TDictionary>();
  velmoro::LoadDefaultDictionary(*dictionary, false);
  return dictionary;
}
