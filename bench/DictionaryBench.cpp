// SPDX-License-Identifier: MIT
// Learning, loading and generating on a full table, for the indexed dictionary and for the plain
// linear-scan oracle. The oracle runs on smaller inputs; compare rates, not times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <span>

#include "DictionaryFile.h"
#include "Learning.h"
#include "LinearScanDictionary.h"
#include "SyntheticText.h"
#include "TempDir.h"
#include "WordGenerator.h"
#include "WordScan.h"
#include "WordSet.h"

namespace velmoro {
namespace {

// 50 << 20 is 52,428,800 bytes (50 MiB); the indexed dictionary learns and scans texts of this
// size, and the byte rates below multiply iterations by it.
constexpr std::size_t kLargeText = 50 << 20;
// 1 << 20 is 1 MiB, a prefix of the same Zipf text, so the oracle's learning rate per byte can be
// set beside the full table's.
constexpr std::size_t kOracleText = 1 << 20;

// Members are built in declaration order, so Dir exists before any File call; the constructor then
// writes both texts, learns the Zipf file into Full and saves Full, so the loading and generating
// benchmarks all work on that one learned table.
struct Corpus {
  testing::TempDir Dir;
  std::string Text = testing::ZipfText(kLargeText, 2026);
  std::string TextPath = Dir.File("corpus.txt");
  std::string UniformTextPath = Dir.File("uniform.txt");
  std::string DictionaryPath = Dir.File("full.VMDic");
  std::unique_ptr<TDictionary> Full = std::make_unique<TDictionary>();

  Corpus() {
    testing::WriteBytes(TextPath, Text);
    testing::WriteBytes(UniformTextPath, testing::SyntheticText(kLargeText, 2026));
    LearnTextFile(TextPath, *Full, false);
    WriteDictionaryFile(DictionaryPath, *Full);
  }
};

// Merges every entry of the full table, one index at a time with its weight, into a fresh oracle;
// the oracle's load benchmark times this copy as its loading.
oracle::LinearScanDictionary CopyIntoOracle(const TDictionary& full) {
  oracle::LinearScanDictionary copy;
  for (std::int32_t i = 0; i < full.Count(); ++i) {
    copy.MergeTrigram(full.First(i), full.Second(i), full.Third(i), full.Weight(i), false);
  }
  return copy;
}

const Corpus& SharedCorpus() {
  // A function-local static is built once, on the first call; each benchmark calls this before its
  // timed loop, so building the corpus is never part of a timing.
  static const Corpus corpus;
  return corpus;
}

// Learning the Zipf-shaped corpus, and the worst case: characters drawn uniformly, so that every
// lookup misses the caches and every branch is a coin toss. Words are recorded on a second
// thread, so the processor time is the whole process's.
void BM_LearnFullTable(benchmark::State& state, bool uniform) {
  const Corpus& corpus = SharedCorpus();
  // The dictionary is kept across iterations and cleared with the clock paused, so only
  // LearnTextFile is timed.
  auto dictionary = std::make_unique<TDictionary>();
  for (auto _ : state) {
    state.PauseTiming();
    dictionary->Clear();
    state.ResumeTiming();
    LearnTextFile(uniform ? corpus.UniformTextPath : corpus.TextPath, *dictionary, false);
  }
  // Count after the last iteration, the same for every iteration since each starts from a cleared
  // table.
  state.counters["entries"] = dictionary->Count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeText));
}
BENCHMARK_CAPTURE(BM_LearnFullTable, ZipfText, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LearnFullTable, UniformText, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The words alone, as learning's second thread records them.
void BM_RecordWords(benchmark::State& state) {
  const std::string& text = SharedCorpus().Text;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  for (auto _ : state) {
    WordSet words;
    WordScan scan(false);
    // Feeds the text in 1 MiB slices, the last one cut to what remains; 50 MiB is an exact
    // multiple, so that is 50 full slices, and Finish runs once after all of them.
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20) {
      scan.Add(bytes.subspan(at, std::min<std::size_t>(1 << 20, bytes.size() - at)), words);
    }
    scan.Finish(words);
    state.counters["words"] = words.Size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeText));
}
BENCHMARK(BM_RecordWords)->Unit(benchmark::kMillisecond);

void BM_OracleLearnFullTable(benchmark::State& state) {
  const std::span<const std::uint8_t> text(
      reinterpret_cast<const std::uint8_t*>(SharedCorpus().Text.data()), kOracleText);
  for (auto _ : state) {
    oracle::LinearScanDictionary dictionary;
    dictionary.Learn(text, false);
    benchmark::DoNotOptimize(dictionary.Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOracleText));
}
// Iterations(1) runs the slow oracle a single time.
BENCHMARK(BM_OracleLearnFullTable)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadFullFile(benchmark::State& state) {
  const Corpus& corpus = SharedCorpus();
  auto dictionary = std::make_unique<TDictionary>();
  for (auto _ : state) {
    state.PauseTiming();
    dictionary->Clear();
    state.ResumeTiming();
    // Reads the file the corpus wrote from Full in its constructor.
    ReadDictionaryFile(corpus.DictionaryPath, *dictionary, false);
  }
  state.counters["entries"] = dictionary->Count();
}
BENCHMARK(BM_LoadFullFile)->Unit(benchmark::kMillisecond);

void BM_OracleLoadFullFile(benchmark::State& state) {
  const TDictionary& full = *SharedCorpus().Full;
  for (auto _ : state) benchmark::DoNotOptimize(CopyIntoOracle(full).Count());
}
BENCHMARK(BM_OracleLoadFullFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Generate100kWordsOfLength12(benchmark::State& state) {
  const TDictionary& full = *SharedCorpus().Full;
  for (auto _ : state) {
    std::size_t characters = 0;
    // Summing the word lengths in the callback keeps the generated words in use, so the work
    // cannot be optimised away.
    GenerateWords(full, 100000, 12, 1700000000,
                  {{}, [&](const std::string& word) { characters += word.size(); }});
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK(BM_Generate100kWordsOfLength12)->Unit(benchmark::kMillisecond);

// 1,000 words; multiply by 100 to compare with the run above.
void BM_OracleGenerate1kWordsOfLength12(benchmark::State& state) {
  // Copying into the oracle happens before the timed loop, so only generation is measured.
  const oracle::LinearScanDictionary dictionary = CopyIntoOracle(*SharedCorpus().Full);
  for (auto _ : state) {
    benchmark::DoNotOptimize(oracle::GenerateWords(dictionary, 1000, 12, 1700000000).size());
  }
}
BENCHMARK(BM_OracleGenerate1kWordsOfLength12)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmoro

BENCHMARK_MAIN();
