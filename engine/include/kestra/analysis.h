// KESTRA analysis engine, C++ interface (library libkestra).
//
// Analyses the text of an input data file in memory: no names file, no
// working folder, no scratch files. The report, plot data and run notes are
// byte for byte those the IKESTRA entry point writes for the same file.
//
//   kestra::Analyser analyser;              // one per thread, reused
//   const kestra::AnalysisResults& r = analyser.Analyse(text);
//   for (const kestra::ProblemResults& p : r.problems)
//     std::printf("%d iterations, top deflection %g %s\n", p.iterations,
//                 p.stations.front().deflection, p.units.length.c_str());
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestra/kestra.h"

namespace kestra {

// Rows shared with the C interface; see kestra/kestra.h for their fields.
using StationRow = ::kestra_station;
using TiebackRow = ::kestra_tieback;
using PressureProfileRow = ::kestra_pressure_row;

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What the report header shows; nothing is read or written at these paths.
struct AnalysisOptions {
  std::string input_path = "input.ks5d";
  std::string report_path;  // empty: input_path with the extension .ks5o
  std::string plot_path;    // empty: input_path with .ks5p
  std::string version = "2015.5.16";
  DateTime time;  // month 0: the local time now
  // False: results only. The report, plot data and run notes stay empty
  // (most of an analysis's time is their formatting); results, warnings
  // and the error line are those of a run with texts.
  bool texts = true;
};

// Unit names as the report prints them.
struct UnitNames {
  std::string length;     // IN, M, L
  std::string force;      // LBS, KN, F
  std::string moment;     // LBS-IN, KN-M, F-L
  std::string ei;         // LBS-IN**2, KN-M**2, F-L**2
  std::string line_load;  // LBS/IN, KN/M, F/L: pressure rows, p of p-y curves
};

// A p-y curve the iteration used: p (force per unit length) against y.
struct PyCurveUsed {
  int station = 0;
  double depth = 0.0;
  bool continued = false;  // interpolated with the next curve
  std::vector<double> y, p;
};

struct ProblemResults {
  std::string title;  // the problem's own title record, trimmed
  int iterations = 0;
  bool closed = true;       // every station's deflection closed
  bool off_curve = false;   // a deflection lay beyond a p-y curve's points
  int exceed_count = 0;     // stations beyond the allowable deflection
  int open_count = 0;       // stations not closed
  int unit_system = 0;      // 1 English, 2 SI, other: consistent units
  // The wall lost its stability (the warnings say why, e.g. an axial load
  // above the buckling load): the results are no state the wall can hold.
  bool unstable = false;
  UnitNames units;
  std::vector<std::string> warnings;  // warning lines of the report, trimmed
  std::vector<StationRow> stations;   // stations 0 to NINC, as reported
  std::vector<TiebackRow> tiebacks;
  std::vector<PyCurveUsed> py_curves;
  std::vector<PressureProfileRow> pressure_rows;
};

struct AnalysisResults {
  // Problems that reached their results: one per stage, two for a short-
  // and long-term pair.
  std::vector<ProblemResults> problems;
  std::string report, plot, notes;
  std::string console;  // what the engine prints on its console
  // The report's error line (invalid data, singular solution, a stop of the
  // soil modules); empty when the analysis ran to its end.
  std::string error;
  bool texts = true;  // report, plot and notes were produced

  bool ok() const { return error.empty(); }
};

// An analysis context: keeps its station arrays, text buffers and results
// from one analysis to the next. Not to be shared between threads at once:
// a second thread entering Analyse while one is inside gets
// std::logic_error and changes nothing. Separate analysers run side by side.
class KESTRA_API Analyser {
 public:
  Analyser();
  ~Analyser();
  Analyser(const Analyser&) = delete;
  Analyser& operator=(const Analyser&) = delete;

  // Analyses the text of an input data file. The results stay valid until
  // the next call. Errors in the data come back in `error` and the report.
  // Throws std::bad_alloc, std::invalid_argument for a date in `options`
  // that does not exist (naming the field), std::logic_error for an
  // analyser busy in another thread.
  const AnalysisResults& Analyse(std::string_view input_text,
                                 const AnalysisOptions& options = {});

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// One-off analysis with a fresh context.
KESTRA_API AnalysisResults Analyse(std::string_view input_text,
                                   const AnalysisOptions& options = {});

}  // namespace kestra
