// The results of an analysis at a glance: per problem (a stage, a short- or
// long-term analysis) its closure and warnings and the largest values of the
// results table with their depths, the tieback forces, and across problems
// the one that governs each value. Values stay in the file's units.
//
//   const kestra::AnalysisResults& r = analyser.Analyse(text);
//   std::fputs(kestra::FormatSummary(kestra::Summarize(r)).c_str(), stdout);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestra/analysis.h"

namespace kestra {

// A value of the results table and the station it stands at.
struct ValueAt {
  double value = 0.0;
  double depth = 0.0;
  int station = -1;  // -1: no such value (no negative moment, say)
  bool found() const { return station >= 0; }
};

struct ProblemSummary {
  std::string label;  // "Stage 2", "Long term", "Problem 1"
  std::string title;
  int iterations = 0;
  bool closed = true;
  bool unstable = false;
  bool off_curve = false;
  int exceed_count = 0;
  std::vector<std::string> warnings;  // the report's warning lines
  ValueAt deflection;                 // largest |deflection|, signed
  ValueAt positive_moment;            // largest moment above zero
  ValueAt negative_moment;            // largest moment below zero
  ValueAt shear;                      // largest |shear|, signed
  ValueAt reaction_max, reaction_min; // net reaction per station, signed
  std::vector<TiebackRow> tiebacks;

  // Closed and stable: the values are a state the wall can hold.
  bool good() const { return closed && !unstable; }
};

// The largest of one value over all problems and the problem it comes from.
struct Governing {
  ValueAt at;
  int problem = -1;  // index into ResultsSummary::problems; -1: none
};

// One tieback over all problems: its row in the problem with the largest
// force per tieback.
struct GoverningTieback {
  TiebackRow row{};
  int problem = -1;
};

struct ResultsSummary {
  std::vector<ProblemSummary> problems;
  UnitNames units;     // of the first problem; every problem has the same
  std::string error;   // the report's error line; empty when none
  Governing deflection, positive_moment, negative_moment, shear, reaction_max,
      reaction_min;
  std::vector<GoverningTieback> tiebacks;  // in order of depth
};

// The summary of an analysis. Ties go to the shallower station and the
// earlier problem.
KESTRA_API ResultsSummary Summarize(const AnalysisResults& results);

// The results of an analysis read back from its report (.ks5o), for runs
// through the entry point, which leave only files: the problems with their
// results tables, tiebacks, flags and warnings, the error line and the
// report itself. Values have the report's precision; p-y curves and
// pressure rows are not read.
KESTRA_API AnalysisResults ResultsFromReport(std::string_view report);

// The summary as fixed-layout text, one column per problem, values in the
// report's precision, so that a summary of results in memory and one of the
// same results read back from the report give the same text.
KESTRA_API std::string FormatSummary(const ResultsSummary& summary);

}  // namespace kestra
