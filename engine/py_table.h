// The p-y curves acting on the wall and their linearisation: before each
// solution every curve is replaced by the straight line through the segment
// on which the station's deflection lies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "problem_input.h"
#include "run_status.h"
#include "station_model.h"

namespace kestra {

struct PyCurveEntry {
  int station = 0;
  int flag = 0;  // 1: interpolated with the next curve over the stations between
  std::vector<double> y, p;  // p as force per station (times HINC)
};

// The line p = b - m*Y of the segment the deflection Y falls on; m acts as a
// spring, b as a load. Sets off_curve when Y lies beyond the curve's points.
struct PyLine {
  double b = 0.0, m = 0.0;
};
// `ascending`: the curve's y are known to ascend, and a binary search
// finds the segment (the same one).
PyLine Linearize(const PyCurveEntry& curve, double Y, bool& off_curve,
                 bool ascending = false);

// Whether each curve's y ascend, to be found once for the iterations of an
// analysis rather than in each.
std::vector<char> AscendingCurves(const std::vector<PyCurveEntry>& curves);

// Adds the lines of all curves to QW and SW at the deflections Y; continued
// curves are interpolated over the stations between them. False when a
// pair of continued curves runs upwards. `ascending` as AscendingCurves
// gives it for `curves`.
bool AddPyLines(const std::vector<PyCurveEntry>& curves,
                const std::vector<char>& ascending, int NINC,
                const StationArray& Y, StationArray& QW, StationArray& SW,
                bool& off_curve);
inline bool AddPyLines(const std::vector<PyCurveEntry>& curves, int NINC,
                       const StationArray& Y, StationArray& QW,
                       StationArray& SW, bool& off_curve) {
  return AddPyLines(curves, AscendingCurves(curves), NINC, Y, QW, SW, off_curve);
}

// The 34 points of a generated curve as its file holds them, from 1:
// the excavation side (1-17), then the backfill side (18-34).
struct GeneratedPoints {
  double p[35] = {}, y[35] = {};
};

// A generated curve's station (nearest to its depth) and flag (continued),
// and its header in the plot data when `plot` is given; `nuser` user
// curves before it in the file.
void StartGeneratedCurve(double depth, double HINC, int nuser, PyCurveEntry& entry,
                         std::string* plot);

// The curve the iteration uses of a generated curve's points: the
// backfill branch mirrored to negative deflection, then the excavation
// branch with its resistance negated (p per unit length); its points go to
// the plot data when `plot` is given.
void MirrorGeneratedCurve(const GeneratedPoints& points, PyCurveEntry& entry,
                          std::string* plot);

// Reads the curve file written by the p-y generation. With user curves in
// it (`user` not empty) those keep their station and points; generated
// curves take their station from their depth. The plot data file gets each
// curve's header and points, the console the count of curves.
ReadStatus ReadPyCurveFile(std::string_view text, const std::vector<UserPyCurve>& user,
                           double HINC, int IUNIT, std::vector<PyCurveEntry>& curves,
                           std::string* plot, std::string& console);

}  // namespace kestra
