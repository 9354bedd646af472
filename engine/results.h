// Results per station from the final deflections.
#pragma once

#include <vector>

#include "report_writer.h"
#include "station_model.h"

namespace kestra {

// A concentrated moment: its station and T/(2*HINC).
struct TorqueEntry {
  int station = 0;
  double tau = 0.0;
};

// Extrapolates the outer fictitious deflections Y(-2) and Y(NINC+2).
void ExtrapolateFictitious(int NINC, StationArray& Y);

// Rows for stations 0 to NINC+1: X, deflection, slope, moment, shear, net
// reaction per station and EI. Shear and reaction are corrected for the
// entered concentrated moments and for the moments of the restraints inside
// the wall (rotational springs, specified slopes); at the wall's two ends the
// moment, shear and EI are the wall's own, not those of the half station the
// difference scheme puts there. The row after the tip carries no forces.
// `QW` and `SW` are the loads and springs of the last solution (the p-y
// curves' lines added); without them the model's own. False when a value is
// not finite.
bool ComputeResults(const StationModel& model, const StationArray& Y,
                    const std::vector<TorqueEntry>& torques,
                    std::vector<StationResult>& rows,
                    const StationArray* QW = nullptr,
                    const StationArray* SW = nullptr);

}  // namespace kestra
