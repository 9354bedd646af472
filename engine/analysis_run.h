// One analysis of an input data file's text, and the run through the names
// file in a working folder that the entry point makes. All per-run state
// lives in the run's workspace, so runs go on side by side in one process.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "beam_solver.h"
#include "kestra/analysis.h"
#include "report_writer.h"
#include "station_model.h"

namespace kestra {

// Arrays and buffers kept from one analysis to the next.
struct RunWorkspace {
  StationModel model;
  StationArray Y{};
  BeamSolver solver;
};

struct RunRequest {
  std::string_view input_text;
  bool input_unreadable = false;  // reported as such; input_text unused
  std::string_view version;       // 12 characters
  FileNames files;                // as the report header names them
  LocalTime time;
  bool texts = true;  // false: results only (see AnalysisOptions)
  // Where the scratch files are written; empty: they pass in memory only.
  std::filesystem::path scratch_folder;
};

// Analyses every problem of the text into `results` (texts included).
void RunAnalysis(const RunRequest& request, RunWorkspace& workspace,
                 AnalysisResults& results);

// Unit names of the results for the unit flag: 1 English, 2 SI, other F, L.
UnitNames UnitNamesFor(int IUNIT);

// The local time now, as the report header shows it.
LocalTime Now();

class AnalysisRun {
 public:
  explicit AnalysisRun(std::filesystem::path working_folder);
  AnalysisRun(const AnalysisRun&) = delete;
  AnalysisRun& operator=(const AnalysisRun&) = delete;

  // Runs the whole analysis named by the names file and writes the report,
  // plot data and run notes. Errors in the data end up in the report; false
  // only when the names file or the result files could not be used.
  bool Execute();

 private:
  std::filesystem::path folder_;
};

// Finds a file in a folder without regard to letter case; returns the exact
// name when there is none.
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder,
                                     const std::string& name);

}  // namespace kestra
