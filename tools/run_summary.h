// What the runner tells about one analysed file: its summary line, and the
// results tables as CSV with the values as the report prints them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kestra/summary.h"

namespace kestra {

// One line of the results table as the report prints it: station, X,
// deflection, slope, moment, shear, net reaction, EI.
using ResultRow = std::array<std::string, 8>;

struct ReportTables {
  std::vector<std::vector<ResultRow>> problems;
  std::string length_unit;  // as the report's unit line has it: IN, M, L
  std::string moment_unit;  // LBS-IN, KN-M, F-L
};

// Reads the results tables of a report.
ReportTables ReadResultsTables(std::string_view report);

// The results table of one problem as CSV, values as the report has them.
std::string FormatResultsCsv(const std::vector<ResultRow>& rows, const ReportTables& t);

// One line: iterations, closure (and a loss of stability), largest
// |deflection| and |moment| over all problems with their depths, or the
// error.
std::string FormatSummaryLine(std::string_view file, const ResultsSummary& s);

}  // namespace kestra
