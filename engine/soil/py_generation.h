// Generation of the p-y curves from the soil data: the report sections and
// the curve file the iteration reads back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "problem_input.h"
#include "py_models.h"
#include "run_status.h"

namespace kestra {

struct PyGenerationInput {
  const ProblemInput* problem = nullptr;
  double SIGV_LP = 0.0;  // backfill effective stress at the excavation level
  // Lines of the user curves as the file holds them, and their count.
  std::string user_lines;
  int user_curves = 0;
  bool texts = true;  // false: the report's sections and tables are skipped
};

// One generated curve as the curve file holds it: its depth below the
// backfill surface and the points of the excavation side (0) and of the
// backfill side (1), in the order written.
struct GeneratedPyCurve {
  double depth = 0.0;
  int type = 1;  // soil type: the layout of its lines
  std::array<double, kCurvePoints> y[2]{}, p[2]{};
};

// The curve file: its count line (user and generated curves) and the
// generated curves after the user lines.
struct PyCurveFile {
  int count = 0;
  std::vector<GeneratedPyCurve> curves;
};

// Writes the sections to `report` and the curves to `file`, progress to
// `console` and warnings to `warnings`. On a stop, `detail` holds the
// message lines for the report.
RunError GeneratePyCurves(const PyGenerationInput& in, std::string& report,
                          PyCurveFile& file, std::string& detail,
                          std::string& console,
                          std::vector<std::string>& warnings);

// The text of the curve file, user lines included.
std::string PyCurveFileText(const PyGenerationInput& in, const PyCurveFile& file);

}  // namespace kestra
