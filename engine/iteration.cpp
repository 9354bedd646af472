#include "iteration.h"

#include <cmath>

#include "moment_ei.h"
#include "run_notes.h"

namespace kestra {

IterationOutcome Iterate(StationModel& model, const WallRecord& wall,
                         const std::vector<PyCurveEntry>& curves,
                         const std::vector<MomentEiCurve>& ei_curves,
                         BeamSolver& solver, StationArray& Y, std::string* notes) {
  IterationOutcome outcome;
  const bool nonlinear_ei = !ei_curves.empty();
  if (nonlinear_ei)
    outcome.beyond_ei_curve =
        UpdateEI(ei_curves, Y, model.HINC, model.NINC, model.EI);
  // Closure is judged against the deflections EI was last taken from: at the
  // start the problem before's, not zero, or a stage whose deflections stay
  // within the tolerance of zero would keep the stage before's bending.
  StationArray YPREV = Y;
  Y.fill(0.0);
  if (notes) WriteIterationMonitorHeading(*notes);
  StationArray& QW = outcome.QW;
  StationArray& SW = outcome.SW;
  const std::vector<char> ascending = AscendingCurves(curves);
  for (int it = 1; it <= kIterationLimit; ++it) {
    QW = model.Q;
    SW = model.S;
    bool off_curve = false;
    if (!AddPyLines(curves, ascending, model.NINC, Y, QW, SW, off_curve)) {
      outcome.stations_not_in_order = true;
      break;
    }
    const SolveResult r = solver.Solve(model, QW, SW, wall.YALLOW, wall.YCLOSE, Y);
    outcome.iteration = it;
    outcome.off_curve = off_curve;
    outcome.exceed_count = r.exceed_count;
    outcome.open_count = r.open_count;
    outcome.negative_pivots = r.negative_pivots;
    if (r.singular) {
      outcome.singular = true;
      break;
    }
    if (notes) WriteIterationMonitorLine(*notes, it, off_curve, r.open_count, Y);
    if (r.exceed_count > 0) break;
    if (r.open_count != 0) continue;
    if (!nonlinear_ei) break;
    // With nonlinear stiffness the deflections must also have settled since
    // the last change of EI.
    int open = 0;
    for (int s = 0; s <= model.NINC; ++s)
      if (std::fabs(Y[StationIndex(s)] - YPREV[StationIndex(s)]) > wall.YCLOSE) ++open;
    outcome.open_count = open;
    if (open == 0) break;
    for (int s = 0; s <= model.NINC; ++s) YPREV[StationIndex(s)] = Y[StationIndex(s)];
    outcome.beyond_ei_curve =
        UpdateEI(ei_curves, Y, model.HINC, model.NINC, model.EI);
  }
  if (outcome.negative_pivots > 0) {
    // The axial load is to blame when the wall without it is stable.
    StationModel unloaded = model;
    unloaded.P.fill(0.0);
    StationArray y = Y;
    const bool stable_unloaded =
        solver.Solve(unloaded, QW, SW, wall.YALLOW, wall.YCLOSE, y)
            .negative_pivots == 0;
    outcome.instability =
        stable_unloaded ? Instability::kAxialLoad : Instability::kStiffness;
    if (notes) WriteInstabilityNote(*notes, outcome.instability);
  }
  return outcome;
}

}  // namespace kestra
