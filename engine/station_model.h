// The wall as stations 0 (top) to NINC (tip) plus three fictitious stations
// at each end, and the records that fill the station arrays.
#pragma once

#include <array>
#include <cmath>
#include <string>

namespace kestra {

// Arrays run over stations -3 to NINC+3 at index station + 4: indices 1 to
// NINC+7, so NINC+8 entries (the deflections at NINC+3 are written too).
inline constexpr int kMaxIncrements = 407;
inline constexpr int kStationEntries = kMaxIncrements + 8;
inline constexpr int kMaxSpecified = 20;

using StationArray = std::array<double, kStationEntries>;

inline constexpr int StationIndex(int station) { return station + 4; }

// Depths closer than this share of the spacing (HINC for stations) are one
// depth: a depth on a station, on the excavation level or on a layer
// boundary stays on it whatever the last digits of HINC or of the depth.
// Round-off and a change in the ninth digit need far less, but a free
// height of 119.99999 in on a 6 in grid, as a unit conversion leaves it,
// puts a generated curve 1.25e-6 of HINC off its half station. Depths that
// are meant to differ (curve offsets, pressure rows, entered values) lie
// thousands of times further apart.
inline constexpr double kDepthTolerance = 1.0e-5;

// depth/spacing, moved onto the nearest whole or half when it lies within
// the tolerance, so that an almost-half rounds as the half itself.
double StationRatio(double depth, double spacing);

// The station nearest a depth, halves away from zero (a depth within the
// tolerance of a station or half station counts as on it); a depth far
// outside any wall gives a station the arrays reject rather than an
// overflow.
int NearestStation(double depth, double hinc);

// Depths within the tolerance of each other count as the same.
inline bool SameDepth(double a, double b, double spacing) {
  return std::fabs(a - b) <= kDepthTolerance * spacing;
}
// True when depth a lies below depth b by more than the tolerance.
inline bool DeeperThan(double a, double b, double spacing) {
  return a - b > kDepthTolerance * spacing;
}

// Station case codes of the solution.
enum StationCase {
  kOrdinary = 1,
  kDeflectionSpecified = 2,
  kBeforeSpecifiedSlope = 3,
  kDeflectionAndSlope = 4,
  kAfterSpecifiedSlope = 5,
};

struct StationModel {
  int NINC = 0;
  double HINC = 0.0;
  StationArray EI{}, Q{}, S{}, T{}, R{}, P{};  // P holds compression negative
  // The parts of Q and S put on single stations (point loads, props,
  // tiebacks) rather than spread over a range: the shear at an end station
  // is what is concentrated there.
  StationArray Qc{}, Sc{};
  std::array<int, kStationEntries> KCASE{};
  std::array<double, kMaxSpecified> specified_deflection{};
  std::array<double, kMaxSpecified> specified_slope{};
  int specified_count = 0;

  // Clears every array for a new problem (KCASE to ordinary).
  void Reset(int ninc, double hinc);
  // True when the station lies inside the arrays.
  bool HasStation(int station) const {
    return station >= -3 && station <= NINC + 3;
  }
};

// The share of the wall's EI the difference scheme holds at station s: an
// end station of the wall (no stiffness outside it) closes a half increment
// and holds half, as the stiffness records give it; every other station all.
inline double StiffnessShare(const StationArray& EI, int NINC, int s) {
  const bool end = (s == 0 && EI[StationIndex(-1)] == 0.0) ||
                   (s == NINC && EI[StationIndex(NINC + 1)] == 0.0);
  return end ? 0.5 : 1.0;
}

// Values carried by one stiffness, load, spring or tieback record.
struct StationValues {
  double EI = 0.0, Q = 0.0, S = 0.0, T = 0.0, R = 0.0, P = 0.0;
};

enum class FillError { None, StationsNotInOrder, StationOutsideWall };

// Sets the station case codes for one specified deflection/slope record.
// Records must come in station order; `last_index` carries the order check
// between calls and starts at StationIndex(-1).
FillError AddSpecifiedPoint(StationModel& model, int case_code, int station,
                            double deflection, double slope, int& last_index);

// Distributes the records of one group (stiffness, loads, or springs with
// their tiebacks) into the station arrays, following the continuation codes:
// a record continued into the next one has its values varied linearly to
// the next record's end station.
class RecordDistributor {
 public:
  // K of the record (1 single, 2 start of a chain, 3 end of a chain, 4 link
  // in a chain); the report chooses the echo layout by it.
  int Add(StationModel& model, int from, int to, int kont,
          const StationValues& v, FillError& error);

 private:
  int kprev_ = 0;
  int l0_ = 0;
  StationValues u_;
};

// True when stiffness or loads lie at the stations below the tip.
bool HasDataBeyondTip(const StationModel& model);

}  // namespace kestra
