// SPDX-License-Identifier: MIT
// Names from the built-in dictionary: word starts with filters, against plain uniform starts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BuiltInDictionary.h"
#include "DistinctNames.h"
#include "LanguageWords.h"
#include "NameFilter.h"
#include "NameScore.h"
#include "NameScreen.h"
#include "RankedCandidates.h"

namespace velmoro {
namespace {

// What `generate --count 100000 --length 8 --starts word --min-length 6 --whole --domain
// --unique` does once the dictionary is loaded.
void BM_FindFilteredNames(benchmark::State& state) {
  const NameFilter filter{.MinLength = 6, .Whole = true, .Unique = true, .Domain = true};
  std::int64_t candidates = 0;
  for (auto _ : state) {
    WordSource source(BuiltIn(), 8, 1700000000, StartMode::Word);
    const SearchResult result = FindWords(source, filter, 100000, CandidateLimit(100000),
                                          [](const std::string&) { return true; });
    if (result.Found != 100000) state.SkipWithError("too few names");
    candidates = result.Candidates;
  }
  state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_FindFilteredNames)->Unit(benchmark::kMillisecond);

// find's candidate stream: word starts, domain labels without repeats, through screen, ranked in
// batches of 20 x 8 jobs; 100,000 names handed out in brand order, once the dictionary is loaded.
void RankedNames(benchmark::State& state, const NameScreen& screen) {
  const NameFilter filter{.Unique = true, .Domain = true};
  const NameScorer scorer(BuiltIn(), StartMode::Word);
  std::int64_t candidates = 0;
  for (auto _ : state) {
    WordSource source(BuiltIn(), 8, 1700000000, StartMode::Word);
    CandidateFilter candidateFilter(filter, &screen);
    RankedCandidates ranked(source, candidateFilter, scorer, 20 * 8, CandidateLimit(100000));
    for (int i = 0; i < 100000; ++i) {
      if (!ranked.Next()) state.SkipWithError("too few names");
    }
    candidates = ranked.Candidates();
  }
  state.counters["candidates"] = static_cast<double>(candidates);
}

// With --novel --clean.
void BM_RankedNovelCleanNames(benchmark::State& state) {
  NameScreen screen;
  screen.RejectWords(BuiltIn().Words());
  screen.RejectOffensive();
  RankedNames(state, screen);
}
BENCHMARK(BM_RankedNovelCleanNames)->Unit(benchmark::kMillisecond);

const std::vector<std::string> kAllLanguages{"en", "de", "fr", "es", "it", "nl", "pt"};

// The same stream with --distinct: no word, typo of a word or inflected word of the languages
// (range 0: English alone; 1: all seven) or of the built-in dictionary's words.
void BM_RankedDistinctNames(benchmark::State& state) {
  const std::vector<std::string> codes =
      state.range(0) == 0 ? std::vector<std::string>{"en"} : kAllLanguages;
  auto loaded = LoadLanguages(codes, WordListFolder());
  if (!std::holds_alternative<LanguageWords>(loaded)) {
    state.SkipWithError("a word list is missing");
    return;
  }
  const LanguageWords& languages = std::get<LanguageWords>(loaded);
  const DistinctNames distinct(languages, &BuiltIn().Words());
  NameScreen screen;
  screen.RejectWords(BuiltIn().Words());
  screen.RejectOffensive();
  screen.RejectNearWords(distinct);
  RankedNames(state, screen);
}
BENCHMARK(BM_RankedDistinctNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What --distinct adds to a run's start: the word lists read, folded and put in one table.
void BM_LoadLanguages(benchmark::State& state) {
  const std::vector<std::string> codes =
      state.range(0) == 0 ? std::vector<std::string>{"en"} : kAllLanguages;
  std::size_t words = 0;
  for (auto _ : state) {
    auto loaded = LoadLanguages(codes, WordListFolder());
    if (!std::holds_alternative<LanguageWords>(loaded)) {
      state.SkipWithError("a word list is missing");
      return;
    }
    words = std::get<LanguageWords>(loaded).Words().Size();
  }
  state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_LoadLanguages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UniformNames(benchmark::State& state) {
  for (auto _ : state) {
    WordSource source(BuiltIn(), 8, 1700000000, StartMode::Uniform);
    std::size_t characters = 0;
    for (int i = 0; i < 100000; ++i) characters += source.Next().Text.size();
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK(BM_UniformNames)->Unit(benchmark::kMillisecond);

void BM_LoadBuiltInDictionary(benchmark::State& state) {
  auto dictionary = std::make_unique<TDictionary>();
  for (auto _ : state) {
    dictionary->Clear();
    LoadDefaultDictionary(*dictionary, false);
  }
  state.counters["entries"] = dictionary->Count();
}
BENCHMARK(BM_LoadBuiltInDictionary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmoro
