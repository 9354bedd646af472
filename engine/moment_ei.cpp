#include "moment_ei.h"

#include <algorithm>
#include <cmath>

namespace kestra {

int UpdateEI(const std::vector<MomentEiCurve>& curves, const StationArray& Y,
             double HINC, int NINC, StationArray& EI) {
  int beyond_count = 0;
  for (const MomentEiCurve& c : curves) {
    const size_t n = c.points.size();
    if (n < 2) continue;
    // Outside the wall there is nothing to stiffen.
    const int from = std::max(c.from, 0), to = std::min(c.to, NINC);
    for (int s = from; s <= to; ++s) {
      const int i = StationIndex(s);
      const double share = StiffnessShare(EI, NINC, s);
      const double phi = std::fabs(Y[i - 1] - 2 * Y[i] + Y[i + 1]) / (HINC * HINC);
      size_t j = n - 1;  // 0-based: the first point whose moment is not yet reached
      for (size_t q = 1; q + 1 < n; ++q) {
        if (phi * c.points[q].y < c.points[q].x) {
          j = q;
          break;
        }
      }
      // Beyond the last point the curve says nothing: hold its EI (a segment
      // of one point) rather than extend the last segment.
      const bool beyond = j == n - 1 && phi * c.points[j].y > c.points[j].x;
      if (beyond) ++beyond_count;
      const size_t k = beyond ? j : j - 1;
      const double Mk = c.points[k].x, Mj = c.points[j].x;
      const double Ek = c.points[k].y, Ej = c.points[j].y;
      const double den = (Ej - Ek) * phi - (Mj - Mk);
      const double t = den != 0.0 ? (Mk - phi * Ek) / den : 0.0;
      EI[i] = share * (Ek + (Ej - Ek) * t);
    }
  }
  return beyond_count;
}

}  // namespace kestra
