// SPDX-License-Identifier: MIT
#include "NameOptions.h"

#include "DefaultDictionary.h"
#include "RandomSource.h"

namespace {

const QString kGroup = QStringLiteral("Names/");

velmoro::StartMode StartsOf(const NameOptions& options) {
  return options.StartLikeWords ? velmoro::StartMode::Word : velmoro::StartMode::Uniform;
}

// Draws words and pairs each passing one with every TLD, as `find` does.
class CandidateDomains {
 public:
  CandidateDomains(std::unique_ptr<velmoro::TDictionary> dictionary, const NameOptions& options,
                   std::int32_t maxLength, std::vector<std::string> tlds, std::int64_t freeWanted)
      : dictionary_(std::move(dictionary)),
        words_(*dictionary_, maxLength, velmoro::ClockSeconds(), StartsOf(options)),
        filter_(ForDomains(options.Filter)),
        tlds_(std::move(tlds)),
        nextTld_(tlds_.size()),
        candidatesLeft_(velmoro::CandidateLimit(freeWanted)),
        checksLeft_(20 * freeWanted) {}

  bool CanDraw() const { return words_.Outcome() == velmoro::GenerateOutcome::Generated; }

  std::optional<std::string> Next() {
    if (checksLeft_ == 0) return std::nullopt;
    while (nextTld_ == tlds_.size()) {
      if (candidatesLeft_ == 0) return std::nullopt;
      --candidatesLeft_;
      if (auto word = filter_.Take(words_.Next())) {
        word_ = std::move(*word);
        nextTld_ = 0;
      }
    }
    --checksLeft_;
    return word_ + '.' + tlds_[nextTld_++];
  }

 private:
  static velmoro::NameFilter ForDomains(velmoro::NameFilter filter) {
    filter.Domain = true;
    filter.Unique = true;
    return filter;
  }

  std::unique_ptr<velmoro::TDictionary> dictionary_;
  velmoro::WordSource words_;
  velmoro::CandidateFilter filter_;
  std::vector<std::string> tlds_;
  std::size_t nextTld_;  // tlds_.size() when the next word is to be drawn
  std::string word_;
  std::int64_t candidatesLeft_;
  std::int64_t checksLeft_;
};

}  // namespace

bool NameOptions::AllOff() const {
  return !StartLikeWords && !BestFirst && Filter.IsEmpty() && !Novel && !Clean;
}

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
  filter.MinLength = std::max(0, settings.value(kGroup + "MinLength", 0).toInt());
  text("Prefix", filter.Prefix);
  text("Suffix", filter.Suffix);
  text("Contains", filter.Contains);
  flag("Whole", filter.Whole);
  flag("Unique", filter.Unique);
  flag("Domain", filter.Domain);
  flag("Novel", options.Novel);
  flag("Clean", options.Clean);
  return options;
}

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
}

TForm1::WordDraw WordDrawFor(const NameOptions& options) {
  if (options.AllOff()) return velmoro::GenerateWords;
  return
      [options](const velmoro::TDictionary& dictionary, std::int32_t count, std::int32_t maxLength,
                std::uint32_t clockSeconds, const velmoro::GenerateProgress& progress) {
        velmoro::WordSource source(dictionary, maxLength, clockSeconds, StartsOf(options));
        if (source.Outcome() != velmoro::GenerateOutcome::Generated) return source.Outcome();
        std::int32_t found = 0;
        velmoro::FindWords(source, options.Filter, count, velmoro::CandidateLimit(count),
                           [&](const std::string& word) {
                             progress.Report(++found);
                             progress.WordMade(word);
                             return true;
                           });
        return velmoro::GenerateOutcome::Generated;
      };
}

velmoro::NameSource CandidateDomainsFor(std::unique_ptr<velmoro::TDictionary> dictionary,
                                        const NameOptions& options, std::int32_t maxLength,
                                        std::vector<std::string> tlds, std::int64_t freeWanted) {
  auto domains = std::make_shared<CandidateDomains>(std::move(dictionary), options, maxLength,
                                                    std::move(tlds), freeWanted);
  if (!domains->CanDraw()) return nullptr;
  return [domains] { return domains->Next(); };
}

std::unique_ptr<velmoro::TDictionary> CopyOfDictionary(const velmoro::TDictionary& dictionary) {
  auto copy = std::make_unique<velmoro::TDictionary>();
  // Entries are already filtered, so merging them in table order rebuilds the same table.
  for (std::int32_t entry = 0; entry < dictionary.Count(); ++entry) {
    const std::uint8_t first = dictionary.First(entry);
    const std::uint8_t second = dictionary.Second(entry);
    const std::uint8_t third = dictionary.Third(entry);
    copy->MergeTrigram(first, second, third, dictionary.Weight(entry), false);
    copy->MergeStartCount(first, second, third, dictionary.StartCount(entry), false);
  }
  return copy;
}

std::unique_ptr<velmoro::TDictionary> BuiltInDictionary() {
  auto dictionary = std::make_unique<velmoro::TDictionary>();
  velmoro::LoadDefaultDictionary(*dictionary, false);
  return dictionary;
}
