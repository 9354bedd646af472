// Run notes: how each problem's iteration went.
#pragma once

#include <string>

#include "beam_solver.h"
#include "station_model.h"

namespace kestra {

void WriteIterationMonitorHeading(std::string& out);
// One iteration: its number, whether a deflection lay off a p-y curve, the
// count of stations not closed and the deflections of stations 1 to 5.
void WriteIterationMonitorLine(std::string& out, int iteration, bool off_curve,
                               int open_count, const StationArray& Y);
// After the monitor lines of a wall that has no stable state: the report's
// warning line.
void WriteInstabilityNote(std::string& out, Instability instability);

}  // namespace kestra
