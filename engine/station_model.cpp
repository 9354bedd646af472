/*
 * Fills the station arrays of a wall model from its input records. Depths are snapped to stations
 * within a tolerance. A specified deflection or slope record sets the case codes at and around its
 * station. Stiffness, load and spring records are spread over station ranges, varying linearly
 * between chained records. Reset clears the model first. AddSpecifiedPoint keeps its order check
 * in an index the caller holds, and RecordDistributor remembers the previous continuation code,
 * chain start and values, so one chain spans several Add calls.
 */
#include "station_model.h"

#include <cmath>

namespace kestra {

// Example: depth 119.99999 on spacing 6 gives a ratio of 19.9999983. Doubled and rounded that is
// 40, so the half is 20, and the gap of 1.7e-6 lies within the tolerance, so 20 comes back. A
// ratio of 20.3 is returned unchanged.
double StationRatio(double depth, double spacing) {
  const double ratio = depth / spacing;
  const double half = std::round(2 * ratio) / 2;
  return std::fabs(ratio - half) <= kDepthTolerance ? half : ratio;
}

int NearestStation(double depth, double hinc) {
  const double s = std::round(StationRatio(depth, hinc));
  // Ratios of a million or more in size, negative ones included, give 1000000, which HasStation
  // rejects for any wall the arrays can hold, instead of an out-of-range cast to int.
  return std::fabs(s) < 1e6 ? static_cast<int>(s) : 1000000;
}

void StationModel::Reset(int ninc, double hinc) {
  NINC = ninc;
  HINC = hinc;
  // Qc and Sc are cleared with the rest, so concentrated parts of an earlier problem do not carry
  // into this one.
  for (StationArray* a : {&EI, &Q, &S, &T, &R, &P, &Qc, &Sc}) a->fill(0.0);
  KCASE.fill(kOrdinary);
  specified_deflection.fill(0.0);
  specified_slope.fill(0.0);
  specified_count = 0;
}

FillError AddSpecifiedPoint(StationModel& model, int case_code, int station,
                            double deflection, double slope, int& last_index) {
  // Station -1 is the shallowest accepted because the slope cases write at index i-1. An equal
  // index passes, so two records at one station are both taken.
  if (station < -1 || StationIndex(station) < last_index)
    return FillError::StationsNotInOrder;
  // The slope cases touch the station below; keep that inside the arrays.
  if (station + 1 > model.NINC + 3) return FillError::StationOutsideWall;
  if (model.specified_count >= kMaxSpecified)
    return FillError::StationOutsideWall;  // the caller checks the count first
  last_index = StationIndex(station);
  const int i = StationIndex(station);
  // Codes below 2 mark only the station itself. Code 2 marks the stations above and below but
  // leaves the station's own code. Codes above 2 mark all three.
  if (case_code < 2) {
    model.KCASE[i] = kDeflectionSpecified;
  } else if (case_code == 2) {
    model.KCASE[i - 1] = kBeforeSpecifiedSlope;
    model.KCASE[i + 1] = kAfterSpecifiedSlope;
  } else {
    model.KCASE[i - 1] = kBeforeSpecifiedSlope;
    model.KCASE[i] = kDeflectionAndSlope;
    model.KCASE[i + 1] = kAfterSpecifiedSlope;
  }
  // Values are stored in record order at the next free slot, not by station, so specified_count
  // counts the accepted records.
  model.specified_deflection[model.specified_count] = deflection;
  model.specified_slope[model.specified_count] = slope;
  ++model.specified_count;
  return FillError::None;
}

namespace {

// Only the six record arrays are touched; Qc and Sc get their share only from single-station
// ranges in Distribute.
void AddAt(StationModel& m, int index, const StationValues& v, double f) {
  m.EI[index] += v.EI * f;
  m.Q[index] += v.Q * f;
  m.S[index] += v.S * f;
  m.T[index] += v.T * f;
  m.R[index] += v.R * f;
  m.P[index] += v.P * f;
}

StationValues Interpolate(const StationValues& u, const StationValues& w,
                          double t) {
  return {u.EI + (w.EI - u.EI) * t, u.Q + (w.Q - u.Q) * t,
          u.S + (w.S - u.S) * t,    u.T + (w.T - u.T) * t,
          u.R + (w.R - u.R) * t,    u.P + (w.P - u.P) * t};
}

// Adds values varying linearly from u at l0 to w at l2; the two end stations
// of a range get half values so that ranges meeting at a station add up.
FillError Distribute(StationModel& m, int l0, int l2, const StationValues& u,
                     const StationValues& w) {
  if (l2 < l0) return FillError::StationsNotInOrder;
  if (l0 < 0 || l2 >= StationIndex(m.NINC + 4))
    return FillError::StationOutsideWall;
  // A one-station range takes the full values and also counts its Q and S as concentrated there.
  if (l2 == l0) {
    AddAt(m, l0, u, 1.0);
    m.Qc[l0] += u.Q;
    m.Sc[l0] += u.S;
    return FillError::None;
  }
  const double span = l2 - l0;
  // Each station gets the value interpolated at t=(j-l0)/span, then half of each end value is
  // taken back. Example: l0=5, l2=7, Q of 10 at both ends gives 10 at 5, 6 and 7, then 5 at 5 and
  // 7, so a range starting at 7 adds the other 5.
  for (int j = l0; j <= l2; ++j) AddAt(m, j, Interpolate(u, w, (j - l0) / span), 1.0);
  AddAt(m, l0, u, -0.5);
  AddAt(m, l2, w, -0.5);
  return FillError::None;
}

}  // namespace

int RecordDistributor::Add(StationModel& model, int from, int to, int kont,
                           const StationValues& v, FillError& error) {
  error = FillError::None;
  // With kprev_ and kont each 0 or 1, k is 1 for a lone record, 2 for a chain start, 3 for a chain
  // end and 4 for a link.
  const int k = 2 * kprev_ + kont + 1;
  const int l1 = StationIndex(from), l2 = StationIndex(to);
  switch (k) {
    case 1:
      error = Distribute(model, l1, l2, v, v);
      break;
    case 2:
      // A chain start distributes nothing yet: it only stores its start index and values for the
      // record that continues it.
      if (!model.HasStation(from)) error = FillError::StationOutsideWall;
      l0_ = l1;
      u_ = v;
      break;
    default:  // 3 ends a chain, 4 continues it
      // The range runs from the stored chain start to this record's `to`, so the `from` of a
      // continuing record is not read.
      error = Distribute(model, l0_, l2, u_, v);
      // A link becomes the start of the next segment at its own end station, where the half values
      // of the two segments add up.
      if (k == 4) {
        l0_ = l2;
        u_ = v;
      }
      break;
  }
  kprev_ = kont;
  return k;
}

bool HasDataBeyondTip(const StationModel& m) {
  const int i1 = StationIndex(m.NINC + 1), i2 = StationIndex(m.NINC + 2);
  // Any value counts, also when values of opposite sign would cancel.
  for (const StationArray* a : {&m.EI, &m.T, &m.R, &m.P})
    if ((*a)[i1] != 0.0 || (*a)[i2] != 0.0) return true;
  return m.Q[i1] != 0.0 || m.S[i1] != 0.0;
}

}  // namespace kestra
