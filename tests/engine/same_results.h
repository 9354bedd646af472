// The results of two analyses compared bit for bit: what a run without
// texts must give unchanged.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kestra/analysis.h"

namespace kestra::test {

namespace detail {
// Equal bits, so that -0.0 and NaN count too.
inline bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Integers compare by value, since they have no -0.0 or NaN bit patterns to tell apart.
inline bool Same(int a, int b) { return a == b; }
inline bool Same(const StationRow& a, const StationRow& b) {
  // The station index compares with ==, every floating field by its bits, so 0.0 against -0.0 in
  // any field makes the rows differ.
  return a.station == b.station && Same(a.depth, b.depth) &&
         Same(a.deflection, b.deflection) && Same(a.slope, b.slope) &&
         Same(a.moment, b.moment) && Same(a.shear, b.shear) &&
         Same(a.net_reaction, b.net_reaction) && Same(a.ei, b.ei);
}
inline bool Same(const TiebackRow& a, const TiebackRow& b) {
  return a.station == b.station && Same(a.depth, b.depth) &&
         Same(a.horizontal_force, b.horizontal_force) &&
         Same(a.axial_force, b.axial_force) &&
         Same(a.force_per_tieback, b.force_per_tieback);
}
// The printed flag compares with ==, while depth and the three pressures compare by bits.
inline bool Same(const PressureProfileRow& a, const PressureProfileRow& b) {
  return Same(a.depth, b.depth) && Same(a.total, b.total) &&
         Same(a.soil, b.soil) && Same(a.surcharge, b.surcharge) &&
         a.printed == b.printed;
}
// Works for any element type that has a Same overload: the row structs above and the y and p
// vectors of the p-y curves.
template <class Row>
bool SameRows(const std::vector<Row>& a, const std::vector<Row>& b) {
  // Sizes are checked first, so indexing b[i] below stays in range.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}
}  // namespace detail

// Empty when equal, else what differs first.
inline std::string ResultsDiffer(const AnalysisResults& a, const AnalysisResults& b) {
  // Checks run from the whole run down to each problem's rows, and only the first mismatch is
  // returned; later ones go unreported.
  if (a.error != b.error) return "error line: '" + a.error + "' / '" + b.error + "'";
  if (a.console != b.console) return "console";
  if (a.problems.size() != b.problems.size()) return "problem count";
  for (size_t i = 0; i < a.problems.size(); ++i) {
    const ProblemResults& p = a.problems[i];
    const ProblemResults& q = b.problems[i];
    // The problem index is 0-based here, giving for example "problem 0: stations".
    const std::string at = "problem " + std::to_string(i) + ": ";
    if (p.title != q.title) return at + "title";
    // All these scalar fields share one message, which does not say which of them differs.
    if (p.iterations != q.iterations || p.closed != q.closed ||
        p.off_curve != q.off_curve || p.exceed_count != q.exceed_count ||
        p.open_count != q.open_count || p.unstable != q.unstable ||
        p.unit_system != q.unit_system)
      return at + "iterations or flags";
    if (p.units.length != q.units.length || p.units.ei != q.units.ei)
      return at + "units";
    if (p.warnings != q.warnings) return at + "warnings";
    if (!detail::SameRows(p.stations, q.stations)) return at + "stations";
    if (!detail::SameRows(p.tiebacks, q.tiebacks)) return at + "tiebacks";
    if (!detail::SameRows(p.pressure_rows, q.pressure_rows)) return at + "pressure rows";
    // The counts are checked before the loop, which indexes q.py_curves by c.
    if (p.py_curves.size() != q.py_curves.size()) return at + "p-y curve count";
    for (size_t c = 0; c < p.py_curves.size(); ++c)
      if (p.py_curves[c].station != q.py_curves[c].station ||
          p.py_curves[c].continued != q.py_curves[c].continued ||
          !detail::SameRows(p.py_curves[c].y, q.py_curves[c].y) ||
          !detail::SameRows(p.py_curves[c].p, q.py_curves[c].p))
        return at + "p-y curve " + std::to_string(c);
  }
  // An empty string means no difference was found, so a caller can test ResultsDiffer(a,
  // b).empty().
  return {};
}

}  // namespace kestra::test
