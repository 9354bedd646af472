// Finite-difference solution of the beam-column: the fourth-order difference
// equation at every station, solved by a forward recursion on three
// coefficients per station and a back substitution (linear in NINC).
#pragma once

#include "station_model.h"

namespace kestra {

// The difference equation at station index i:
// a Y(i-2) + b Y(i-1) + c Y(i) + d Y(i+1) + e Y(i+2) = f.
struct EquationRow {
  double a, b, c, d, e, f;
};

inline EquationRow EquationAt(const StationModel& m, const StationArray& QW,
                              const StationArray& SW, int i) {
  const double h = m.HINC, h2 = h * h, h3 = h2 * h;
  const auto& EI = m.EI;
  const double above = h * m.P[i - 1] + m.R[i - 1];
  const double below = h * m.P[i + 1] + m.R[i + 1];
  return {EI[i - 1] - h / 4 * above,
          -2 * (EI[i - 1] + EI[i]),
          EI[i - 1] + 4 * EI[i] + EI[i + 1] + h3 * SW[i] + h / 4 * (below + above),
          -2 * (EI[i] + EI[i + 1]),
          EI[i + 1] - h / 4 * below,
          h3 * QW[i] - h2 / 2 * (m.T[i - 1] - m.T[i + 1])};
}
// Why a wall has no stable state: an axial load above its buckling load,
// or stiffness and springs that are not positive (a spring that pushes the
// wall on, a soil resistance falling with deflection) even without it.
enum class Instability { kNone, kAxialLoad, kStiffness };

struct SolveResult {
  int exceed_count = 0;  // stations whose |Y| exceeds YALLOW
  int open_count = 0;    // stations whose Y changed by more than YCLOSE
  bool singular = false; // a pivot vanished against its row, or Y not finite
  // Pivots below zero among the equations the solution keeps: the wall as
  // linearised is not stable (each one a buckling mode its loads exceed).
  int negative_pivots = 0;
};

class BeamSolver {
 public:
  // Solves for Y at stations -1 to NINC+1 from the model's EI, T, R, P,
  // KCASE and specified values and the working loads QW and springs SW.
  // Y holds the previous deflections on entry (for the closure count).
  SolveResult Solve(const StationModel& model, const StationArray& QW,
                    const StationArray& SW, double YALLOW, double YCLOSE,
                    StationArray& Y);

 private:
  StationArray A_{}, B_{}, C_{};
};

}  // namespace kestra
