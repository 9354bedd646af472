// The generated earth pressure of one problem: backfill profile, vertical
// stresses, coefficients, per-layer forces and the pressure profile, with
// their report sections.
#pragma once

#include <string>
#include <vector>

#include "active_pressure.h"
#include "problem_input.h"
#include "run_status.h"

namespace kestra {

// Writes the soil sections to `report` (only the warnings without `texts`;
// the slope warning also to `notes`, the negative net pressure also to
// `console`), adds the warnings to `warnings` and returns the profile points
// in the order of the scratch file.
RunError GenerateEarthPressure(const ProblemInput& p, const SupportInfo& supports,
                               std::string& report, std::string& notes,
                               std::string& console,
                               std::vector<std::string>& warnings,
                               std::vector<PressurePoint>& points,
                               std::vector<PressurePoint>& load_points,
                               double& SIGV_LP, bool texts = true);

}  // namespace kestra
