/*
 * Runs one analysis per call on a reusable Analyser. Its Impl keeps the workspace and results
 * between calls, and the returned reference points into them, so the next call overwrites it.
 * Analyse checks the caller's date, fits the version text to 12 columns, derives any missing
 * report and plot path from the input path, and passes a RunRequest to RunAnalysis. A busy flag
 * makes a second thread entering the same analyser throw. The free Analyse builds a throwaway
 * analyser and returns a copy of its results.
 */
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "analysis_run.h"
#include "kestra/analysis.h"

namespace kestra {

struct Analyser::Impl {
  RunWorkspace workspace;
  AnalysisResults results;
  std::string version, report_path, plot_path;
  // Set while an analysis runs: a second thread must not enter.
  std::atomic<bool> busy{false};
};

namespace {

// Holds the analyser's busy flag for one analysis.
class BusyGuard {
 public:
  explicit BusyGuard(std::atomic<bool>& busy) : busy_(busy) {
    // exchange returns the earlier value, so only a thread that finds it false goes on. A thread
    // that finds it true throws from the constructor, so no destructor runs and the other thread's
    // flag stays set.
    if (busy_.exchange(true, std::memory_order_acquire))
      throw std::logic_error(
          "the analyser is already analysing in another thread: use one "
          "analyser per thread");
  }
  ~BusyGuard() { busy_.store(false, std::memory_order_release); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  std::atomic<bool>& busy_;
};

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument(what);
}

std::string WithExtension(const std::string& path, const char* extension) {
  return std::filesystem::path(path).replace_extension(extension).string();
}

// The date and time a caller gives for the report header: a real one.
void CheckDateTime(const DateTime& t) {
  if (t.month == 0) return;  // the local time now; the rest is not used
  auto field = [](const char* name, int value) {
    return std::string(name) + " " + std::to_string(value);
  };
  Require(t.month >= 1 && t.month <= 12,
          field("month", t.month) + " is not 1 to 12 (or 0 for the time now)");
  Require(t.year >= 1 && t.year <= 9999,
          field("year", t.year) + " is not 1 to 9999");
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  // Adds a day to February in a leap year: 2024 gives 29, 1900 gives 28, 2000 gives 29.
  const int days = kDays[t.month - 1] + (t.month == 2 && LeapYear(t.year));
  Require(t.day >= 1 && t.day <= days,
          field("day", t.day) + " does not exist in " + std::to_string(t.year) +
              "-" + std::to_string(t.month));
  Require(t.hour >= 0 && t.hour <= 23, field("hour", t.hour) + " is not 0 to 23");
  Require(t.minute >= 0 && t.minute <= 59,
          field("minute", t.minute) + " is not 0 to 59");
  Require(t.second >= 0 && t.second <= 59,
          field("second", t.second) + " is not 0 to 59");
}

}  // namespace

Analyser::Analyser() : impl_(std::make_unique<Impl>()) {}
Analyser::~Analyser() = default;

const AnalysisResults& Analyser::Analyse(std::string_view input_text,
                                         const AnalysisOptions& options) {
  Impl& m = *impl_;
  const BusyGuard guard(m.busy);
  CheckDateTime(options.time);
  // Keeps at most 12 characters and pads shorter text with spaces, so "1.0" becomes "1.0" followed
  // by nine spaces.
  m.version.assign(options.version, 0, 12);
  m.version.resize(12, ' ');
  // An empty path means the input path with its extension replaced, for example "wall.ks5d" gives
  // "wall.ks5o".
  m.report_path = options.report_path.empty()
                      ? WithExtension(options.input_path, ".ks5o")
                      : options.report_path;
  m.plot_path = options.plot_path.empty()
                    ? WithExtension(options.input_path, ".ks5p")
                    : options.plot_path;
  RunRequest request;
  request.input_text = input_text;
  request.version = m.version;
  request.files = {options.input_path, m.report_path, m.plot_path};
  // A month of 0 asks for the local time at this call; CheckDateTime skipped the other fields.
  request.time = options.time.month == 0 ? Now() : options.time;
  request.texts = options.texts;
  RunAnalysis(request, m.workspace, m.results);
  return m.results;
}

AnalysisResults Analyse(std::string_view input_text,
                        const AnalysisOptions& options) {
  Analyser analyser;
  // The result is returned by value, because the analyser holding the referenced results is
  // destroyed on return.
  return analyser.Analyse(input_text, options);
}

}  // namespace kestra
