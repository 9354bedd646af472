// Speed of the in-process interface: one analysis with every text produced
// and results only, and the throughput of several threads, each with its
// own analyser.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "alloc_counter.h"
#include "kestra/analysis.h"

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Example(const char* name) {
  return ReadFile(fs::path(KESTRA_EXAMPLES) / name);
}

// Analyses the text once per iteration with one analyser, its buffers sized
// before timing; gives the allocations per analysis.
double AnalyseLoop(benchmark::State& state, const std::string& text,
                   bool texts = true) {
  kestra::Analyser analyser;
  kestra::AnalysisOptions options;
  options.texts = texts;
  analyser.Analyse(text, options);
  const long long before = ThreadAllocations();
  for (auto _ : state) {
    const kestra::AnalysisResults& r = analyser.Analyse(text, options);
    benchmark::DoNotOptimize(r.problems.data());
  }
  state.SetItemsProcessed(state.iterations());
  return static_cast<double>(ThreadAllocations() - before) /
         static_cast<double>(state.iterations());
}

void BM_Analyse(benchmark::State& state, const char* example) {
  state.counters["allocs_per_run"] = AnalyseLoop(state, Example(example));
}
// Results only: no report, plot data or run notes.
void BM_AnalyseResultsOnly(benchmark::State& state, const char* example) {
  state.counters["allocs_per_run"] = AnalyseLoop(state, Example(example), false);
}
#define KESTRA_EXAMPLE(name, file)                                        \
  BENCHMARK_CAPTURE(BM_Analyse, name, file)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(BM_AnalyseResultsOnly, name, file)                    \
      ->Unit(benchmark::kMicrosecond)
KESTRA_EXAMPLE(cantilever_sand, "cantilever-sand.ks5d");
KESTRA_EXAMPLE(cantilever_fixed_tip, "cantilever-fixed-tip.ks5d");
KESTRA_EXAMPLE(anchored_clay_si, "anchored-clay-si.ks5d");
KESTRA_EXAMPLE(three_stage_excavation, "three-stage-excavation.ks5d");

// The base wall of the Monte Carlo study of examples/python (sand over
// clay), as bench/python_bench.py builds it: the analysis a sweep repeats,
// results only. A fifth of the study's cases do not close in the 100
// iterations allowed, and take most of its time: one of them is the second.
void BM_MonteCarloCase(benchmark::State& state, const char* file) {
  const std::string text = ReadFile(fs::path(KESTRA_BENCH) / file);
  state.counters["allocs_per_run"] = AnalyseLoop(state, text, false);
}
BENCHMARK_CAPTURE(BM_MonteCarloCase, closed, "sand-over-clay.ks5d")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MonteCarloCase, not_closed, "sand-over-clay-not-closed.ks5d")
    ->Unit(benchmark::kMicrosecond);

// Analyses per second of the cantilever in sand with 1 and 2 threads.
void BM_AnalyseThreads(benchmark::State& state) {
  const double allocs = AnalyseLoop(state, Example("cantilever-sand.ks5d"));
  // Averaged over the threads by the library.
  state.counters["allocs_per_run"] =
      benchmark::Counter(allocs, benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_AnalyseThreads)->Threads(1)->Threads(2)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_AnalyseThreadsResultsOnly(benchmark::State& state) {
  const double allocs = AnalyseLoop(state, Example("cantilever-sand.ks5d"), false);
  state.counters["allocs_per_run"] =
      benchmark::Counter(allocs, benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_AnalyseThreadsResultsOnly)->Threads(1)->Threads(2)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// As kestra-run does per file: read the input, analyse, write three files.
void BM_AnalyseWithFiles(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() /
                       ("kestra-api-bench-" + std::to_string(state.thread_index()));
  fs::create_directories(dir);
  const fs::path input = dir / "wall.ks5d";
  std::ofstream(input, std::ios::binary) << Example("cantilever-sand.ks5d");
  kestra::Analyser analyser;
  kestra::AnalysisOptions options;
  options.input_path = input.string();
  std::string text;
  for (auto _ : state) {
    std::ifstream in(input, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    const kestra::AnalysisResults& r = analyser.Analyse(text, options);
    std::ofstream(dir / "wall.ks5o", std::ios::binary) << r.report;
    std::ofstream(dir / "wall.ks5p", std::ios::binary) << r.plot;
    std::ofstream(dir / "wall.ks5r", std::ios::binary) << r.notes;
  }
  state.SetItemsProcessed(state.iterations());
  fs::remove_all(dir);
}
BENCHMARK(BM_AnalyseWithFiles)->Threads(1)->Threads(2)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
