// SPDX-License-Identifier: MIT
// Names from the built-in dictionary: word starts with filters, against plain uniform starts.
#include <benchmark/benchmark.h>

#include <memory>

#include "DefaultDictionary.h"
#include "NameFilter.h"

namespace velmoro {
namespace {

const TDictionary& BuiltIn() {
  static const std::unique_ptr<TDictionary> dictionary = [] {
    auto d = std::make_unique<TDictionary>();
    LoadDefaultDictionary(*d, false);
    return d;
  }();
  return *dictionary;
}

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
