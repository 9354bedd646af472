// Relations that every correct analysis satisfies, checked on generated
// walls (wall_generator.h). Each TEST is one relation over all walls; a
// wall that breaks it is written out as an input data file and named by
// its seed. Walls that do not close, leave their p-y curves or exceed the
// allowable deflection lie outside the model and are not compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "../same_results.h"
#include "property_support.h"
#include "wall_generator.h"

namespace kestra::property {
namespace {

// The report prints three digits; a change that moves a value by at most
// one unit in its last digit is invisible to the reader. Values below 1e-5
// of the column's largest are never read and carry the solver's closure.
constexpr Tolerance kPrintedDigits{1.0, 0.0, 1e-5};

// A newton (or newton-metre, in kN): below anything an engineer reads; an
// unloaded wall's sums are rounding.
constexpr double kNewton = 1e-3;

// ---------------------------------------------------------------------------
// What the records put at each station: concentrated values (a record at one
// station) apart from distributed ones, whose range ends take half values.

struct StationActions {
  std::vector<double> Q_point, Q_range, S_point, S_range, T, R, P;
  std::vector<int> restraint;  // code of a specified value at the station

  explicit StationActions(int N)
      : Q_point(N + 3),
        Q_range(N + 3),
        S_point(N + 3),
        S_range(N + 3),
        T(N + 3),
        R(N + 3),
        P(N + 3),
        restraint(N + 3) {}
};

template <class Row, class Get>
void Spread(const std::vector<Row>& rows, Get get, std::vector<double>& point,
            std::vector<double>& range) {
  int kprev = 0, l0 = 0;
  double u = 0;
  auto add = [&](int a, int b, double ua, double wb, bool single) {
    if (a == b) {
      (single ? point : range)[a] += ua;
      return;
    }
    for (int j = a; j <= b; ++j) {
      double x = ua + (wb - ua) * (j - a) / (b - a);
      if (j == a || j == b) x *= 0.5;
      range[j] += x;
    }
  };
  for (const Row& row : rows) {
    const int kont = row.code - 1;
    const int k = 2 * kprev + kont + 1;
    const double v = get(row);
    if (k == 1) {
      add(row.from, row.to, v, v, true);
    } else if (k == 2) {
      l0 = row.from;
      u = v;
    } else {
      add(l0, row.to, u, v, false);
      if (k == 4) {
        l0 = row.to;
        u = v;
      }
    }
    kprev = kont;
  }
}

StationActions ActionsOf(const Wall& w) {
  StationActions a(w.NINC);
  Spread(
      w.loads, [](const LoadRow& r) { return r.Q; }, a.Q_point, a.Q_range);
  Spread(
      w.loads, [](const LoadRow& r) { return r.T; }, a.T, a.T);
  Spread(
      w.loads, [](const LoadRow& r) { return r.P; }, a.P, a.P);
  Spread(
      w.springs, [](const SpringRow& r) { return r.S; }, a.S_point, a.S_range);
  Spread(
      w.springs, [](const SpringRow& r) { return r.R; }, a.R, a.R);
  for (const Restraint& r : w.restraints) a.restraint[r.station] = r.code;
  return a;
}

bool HasSlopeAt(const StationActions& a, int s) {
  return a.restraint[s] == 2 || a.restraint[s] == 3;
}

double TiebackForceAt(const ProblemResults& p, int station) {
  double f = 0;
  for (const TiebackRow& t : p.tiebacks)
    if (t.station == station) f += t.horizontal_force;
  return f;
}

double LargestOf(const ProblemResults& p, double StationRow::*field) {
  double m = 0;
  for (const StationRow& s : p.stations) m = std::max(m, std::fabs(s.*field));
  return m;
}

std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

const char* UnitsTag(Units u) {
  return u == Units::English ? "english" : u == Units::SI ? "si" : "consistent";
}

std::string StageTag(const Project& p, size_t i) {
  return p.stages.size() > 1 ? "stage " + std::to_string(i + 1) + ": " : "";
}

// Where two runs of one wall put a p-y curve or a tieback on different
// stations: a hint for the reader of a failure.
std::string StationsDiffer(const Analysis& a, const std::string& na,
                           const Analysis& b, const std::string& nb) {
  for (size_t k = 0; k < a.problems.size() && k < b.problems.size(); ++k) {
    const ProblemResults& pa = a.problems[k];
    const ProblemResults& pb = b.problems[k];
    const std::string of =
        a.problems.size() > 1 ? " of problem " + std::to_string(k + 1) : "";
    for (size_t i = 0; i < pa.tiebacks.size() && i < pb.tiebacks.size(); ++i)
      if (pa.tiebacks[i].station != pb.tiebacks[i].station)
        return "; tieback " + std::to_string(i + 1) + of + " at station " +
               std::to_string(pa.tiebacks[i].station) + " in " + na + ", " +
               std::to_string(pb.tiebacks[i].station) + " in " + nb;
    for (size_t i = 0; i < pa.py_curves.size() && i < pb.py_curves.size(); ++i)
      if (pa.py_curves[i].station != pb.py_curves[i].station)
        return "; p-y curve " + std::to_string(i + 1) + of + " at station " +
               std::to_string(pa.py_curves[i].station) + " in " + na + ", " +
               std::to_string(pb.py_curves[i].station) + " in " + nb;
  }
  return {};
}

// The pile's parameters read back from its wall.
HetenyiWall HetenyiOf(const Wall& w) {
  HetenyiWall h;
  h.wall = w;
  h.EI = w.stiffness.front().EI;
  h.k = w.springs.front().S / w.HINC;
  h.lambda = std::pow(h.k / (4 * h.EI), 0.25);
  const LoadRow& load = w.loads.front();
  h.head = load.T != 0            ? HeadCase::FreeHeadMoment
           : w.restraints.empty() ? HeadCase::FreeHeadLoad
                                  : HeadCase::FixedHeadLoad;
  h.load = load.T != 0 ? load.T : load.Q;
  return h;
}

// ---------------------------------------------------------------------------
// Units

// The same wall written in two unit systems.
Outcome SameInTwoSystems(const Project& p, Inputs& inputs, Units ua, Units ub,
                         const Tolerance& tol) {
  const std::string ta = InputText(p, ua), tb = InputText(p, ub);
  inputs = {{UnitsTag(ua), ta}, {UnitsTag(ub), tb}};
  const Analysis a = Analyse(ta), b = Analyse(tb);
  Outcome o = CompareAnalyses(a, ua, b, ub, tol);
  if (o.kind == Outcome::kBroken)
    o.message += StationsDiffer(a, UnitsTag(ua), b, UnitsTag(ub));
  return o;
}

// English and the consistent system written as pounds and inches share
// every constant of the engine (water 0.036 lbs/in3, the curve offset
// 0.1); only the inputs that English takes in feet differ. So the results
// must agree to the printed digits.
TEST(Units, EnglishAndConsistentUnitsGiveTheSameResults) {
  CheckRelation({"units-english-consistent", GenerateWall,
                 [](const Project& p, Inputs& in) {
                   return SameInTwoSystems(p, in, Units::English,
                                           Units::Consistent, kPrintedDigits);
                 }});
}

// Between English and SI the engine still differs by unit system in two
// ways: water weighs 0.036 lbs/in3 (9.77 kN/m3, 0.4 % below 9.81), and the
// generated p-y curves are rounded to three digits in each system's units
// before the solution uses them (up to 0.5 % of a value in each, so up to
// 1 % apart). Depths, the pressure profile's sampling and the curves'
// places are the same in both. Results may differ by 3 % of the column's
// largest value, not more: the 23 % of a unit-dependent station or profile
// stays far outside. Whether a deflection just passes a curve's last point
// may then differ too.
//
// What the two differences do is measured against the wall's own scale of
// force F, its largest shear or net reaction in either run:
// - Forces (shear, net reaction, tieback forces) are shares of the load the
//   wall carries, which the soil takes up by curves up to 1 % apart: they
//   may differ by 1 % of F besides 3 % of their own column (a tieback that
//   holds 0.4 kN of a wall carrying 480 kN; the net reaction beside the
//   point the wall turns about, where the steepest curves meet deflections
//   of a micrometre).
// - The water's weight changes the loads by a known amount U (below).
//   Where the net pressure is a small rest of water and soil pressures (a
//   tension crack's depth moves with the water's weight), the wall's whole
//   load may be of that size: every result may differ by U/F of its column
//   and every force by U, besides the above.
// - A wall at rest in both runs (no deflection reaching 0.1 micrometre, the
//   deflections' floor) carries no load: its moments and forces are the
//   soil's answer to the curves' rounding at zero deflection (weak rock's
//   curves straddle zero without a point there; rounded, they leave the
//   origin by a different amount in each system and push the wall by it,
//   a newton at a station). They are not compared; its deflections are.
// - Soil whose resistance falls with the deflection (clay past its peak, a
//   curve shifted by the backfill's stress that pushes the wall) gives the
//   wall more than one state it can stand in. When the two runs' states at
//   a curve lie on either side of such a part of it, each run found one of
//   them; neither is wrong, and the pair is not compared. Nor is one whose
//   iteration settles in one system and keeps cycling to the limit of 100
//   iterations in the other (a station flipping between two segments of
//   curves that differ by their rounding): the engine reports that run as
//   not closed.
constexpr Tolerance kUnitSystems{1.0, 0.0, 0.03, true};
constexpr double kSoilShare = 0.01;  // of F, for forces

// The unit weight of water in English units as the engine takes it, in
// kN/m3, against 9.81: their relative difference.
double WaterWeightDifference() {
  const double english = 0.036 / ForceFactor(Units::English) *
                         std::pow(LengthFactor(Units::English), 3);
  return std::fabs(9.81 - english) / 9.81;
}

double ToSILength(double v, Units u) { return v / LengthFactor(u); }

// Below the comparisons' floor for a deflection (0.1 micrometre).
constexpr double kAtRest = 1e-7;

// U, in kN: 0.4 % of the net water pressure (behind less in
// front, times the modification factor), over the depths down to the
// excavation where the net pressure of either run is above the floor that
// stands for none, on the width WA. Below the water table the effective
// stress falls by what the water pressure gains, so the net pressure
// changes by (1 - Ka) of it, less than the water's own change; the
// apparent pressure of option 3 spreads 1.3 times the force. And the clay
// curves below the excavation are shifted by the width WP times the
// backfill's effective stress at the excavation level, which loses 0.4 %
// of the water pressure there: a push on the wall along its embedment.
double WaterLoadDifference(const Wall& w, const ProblemResults& p, Units u) {
  double shift = 0.0;
  bool clay_below = false;
  for (const SoilLayer& l : w.layers)
    clay_below =
        clay_below || (l.type <= kStiffClayWithoutFreeWater && l.bottom > w.H);
  if (w.IPYOPT == 2 && clay_below)
    shift = WaterWeightDifference() * 9.81 * std::max(0.0, w.H - w.ZWB) * w.WP *
            (w.length() - w.H);
  if (w.IEPOPT < 2) return shift;
  auto water = [&](double z) {
    return 9.81 * w.MODFAC *
           std::fabs(std::max(0.0, z - w.ZWB) - std::max(0.0, z - w.ZWE));
  };
  // The profile's floor for no pressure is 1e-12 times the point's number.
  auto none = [&](double total) { return std::fabs(total) < 1e-7; };
  double thrust = 0.0;
  const auto& rows = p.pressure_rows;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const double z0 = ToSILength(rows[i].depth, u);
    const double z1 = std::min(ToSILength(rows[i + 1].depth, u), w.H);
    if (z1 <= z0 || (none(rows[i].total) && none(rows[i + 1].total))) continue;
    thrust += 0.5 * (water(z0) + water(z1)) * (z1 - z0);
  }
  return shift +
         WaterWeightDifference() * (w.IEPOPT == 3 ? 1.3 : 1.0) * w.WA * thrust;
}

// Where the curve of a station falls (resistance that drops as the
// deflection grows) between the two runs' deflections there, the station
// and the range; empty when nowhere. The last segment counts as extended.
std::string FallingBetween(const ProblemResults& si, const ProblemResults& en) {
  for (size_t c = 0; c < si.py_curves.size() && c < en.py_curves.size(); ++c) {
    const PyCurveUsed& curve = si.py_curves[c];
    const int s = curve.station;
    if (s < 0 || s >= static_cast<int>(si.stations.size()) ||
        s >= static_cast<int>(en.stations.size()))
      continue;
    const double ya = si.stations[s].deflection;
    const double yb = ToSILength(en.stations[s].deflection, Units::English);
    const double lo = std::min(ya, yb), hi = std::max(ya, yb);
    const size_t n = curve.y.size();
    for (size_t j = 0; j + 1 < n; ++j) {
      const double y0 = curve.y[j], y1 = curve.y[j + 1];
      if (!(y1 > y0) || !(curve.p[j + 1] > curve.p[j])) continue;
      const double from = j == 0 ? -HUGE_VAL : y0;
      const double to = j + 2 == n ? HUGE_VAL : y1;
      if (from <= hi && to >= lo)
        return "the curve at station " + std::to_string(s) + " falls between " +
               Fmt("%.4g", ya) + " and " + Fmt("%.4g", yb) + " m";
    }
  }
  return {};
}

// Not settled at the iteration limit, without running away (one of the
// linear systems it flips between may well be unstable).
bool KeepsCycling(const ProblemResults& p) {
  return !p.closed && p.iterations >= 100 && p.exceed_count == 0;
}

Outcome EnglishAgainstSI(const Wall& w, const ProblemResults& si,
                         const ProblemResults& en) {
  const bool only_off_curve_differs =
      si.closed && en.closed && si.exceed_count == 0 && en.exceed_count == 0 &&
      si.off_curve != en.off_curve;
  if (Comparable(si) != Comparable(en) && !only_off_curve_differs) {
    const ProblemResults& open = Comparable(si) ? en : si;
    const std::string ends = Flags(si) + " against " + Flags(en);
    if (KeepsCycling(open))
      return Outcome::Skipped("one run keeps cycling: " + ends);
    if (const std::string f = FallingBetween(si, en); !f.empty())
      return Outcome::Skipped("two states: " + f + "; " + ends);
    return Outcome::Broken("the runs end differently: " + ends);
  }
  if (!Comparable(si) && !only_off_curve_differs)
    return Outcome::Skipped(Flags(si));
  Tolerance tol = kUnitSystems;
  tol.force_scale = ForceScale(si, Units::SI, en, Units::English);
  const double U = std::max(WaterLoadDifference(w, si, Units::SI),
                            WaterLoadDifference(w, en, Units::English));
  tol.of_force_scale = kSoilShare;
  if (tol.force_scale > 0) {
    tol.of_column += U / tol.force_scale;
    tol.of_force_scale += U / tol.force_scale;
  }
  // At rest in both: no moment or force of its own.
  tol.forces = LargestOf(si, &StationRow::deflection) >= kAtRest ||
               ToSILength(LargestOf(en, &StationRow::deflection),
                          Units::English) >= kAtRest;
  std::string d = CompareResults(si, Units::SI, en, Units::English, tol);
  if (d.empty()) return {};
  if (const std::string f = FallingBetween(si, en); !f.empty())
    return Outcome::Skipped("two states: " + f + "; " + d);
  if (U > 0)
    d += Fmt(" (the water's weight may move %.3g kN of load", U) +
         Fmt(" against the wall's largest force %.3g kN)", tol.force_scale);
  return Outcome::Broken(d);
}

TEST(Units, EnglishAndSIGiveTheSameResults) {
  CheckRelation(
      {"units-english-si", GenerateWall, [](const Project& p, Inputs& in) {
         const std::string ta = InputText(p, Units::SI);
         const std::string tb = InputText(p, Units::English);
         in = {{"si", ta}, {"english", tb}};
         const Analysis a = Analyse(ta), b = Analyse(tb);
         size_t problems = 0;
         if (Outcome o = CommonProblems(a, b, problems);
             o.kind != Outcome::kCompared)
           return o;
         Outcome o = Outcome::Skipped(Flags(a.problems.front()));
         for (size_t i = 0; i < problems && i < p.stages.size(); ++i) {
           const Outcome q =
               EnglishAgainstSI(p.stages[i], a.problems[i], b.problems[i]);
           if (q.kind == Outcome::kBroken) {
             const std::string problem =
                 a.problems.size() > 1
                     ? "problem " + std::to_string(i + 1) + ", "
                     : "";
             return Outcome::Broken(problem + q.message +
                                    StationsDiffer(a, "si", b, "english"));
           }
           if (q.kind == Outcome::kCompared) o = q;
         }
         return o;
       }});
}

// ---------------------------------------------------------------------------
// Round-off: a depth typed as 6 or as 5.999999994 is the same depth.

TEST(RoundOff, OnePartInABillionChangesNoPrintedDigit) {
  CheckRelation({"round-off", GenerateWall, [](const Project& p, Inputs& in) {
                   // The changed wall follows from the wall's own numbers, so
                   // that a smaller wall is changed the same way.
                   const std::string a = InputText(p, Units::SI);
                   const std::string b =
                       InputText(Perturbed(p, Fnv1a(a)), Units::SI);
                   in = {{"as-typed", a}, {"changed", b}};
                   const Analysis ra = Analyse(a), rb = Analyse(b);
                   Outcome o = CompareAnalyses(ra, Units::SI, rb, Units::SI,
                                               kPrintedDigits);
                   if (o.kind == Outcome::kBroken)
                     o.message += StationsDiffer(ra, "one", rb, "the other");
                   return o;
                 }});
}

// ---------------------------------------------------------------------------
// Mesh: the difference scheme is second order, so on a smooth linear wall
// each halving of the increment cuts the change of the largest deflection
// and moment by four. A ratio below 3 is first order somewhere, or the next
// term of the error: the scheme's error runs in even powers, h^2 and h^4,
// and where the h^2 term happens to nearly cancel (changes of 1e-5 of the
// value) the h^4 term at the coarsest mesh (lambda h up to 0.2) can bring
// an exactly second-order ratio below 3. A fourth mesh, three times the
// increments, tells them apart: the four values fix the limit and the
// h, h^2 and h^4 terms, and the first-order part may then carry no more
// of the first change than the ratio of 3 allows (a third).

// The largest magnitude of a column, at the station (one the three meshes
// share) where the finest mesh has it. Over all stations the peak's place
// between stations would count as a change of no fixed order, and so would
// a peak that moves between two stations of almost equal values.
size_t LargestSharedStation(const ProblemResults& finest, double StationRow::*f,
                            int every) {
  size_t k = 0;
  for (size_t i = 0; i < finest.stations.size(); i += every)
    if (std::fabs(finest.stations[i].*f) > std::fabs(finest.stations[k].*f))
      k = i;
  return k / every;
}

// The same linear wall with every stiffness, spring, load and pressure
// times c: the same deflections (moments times c), every number rounded
// differently.
Wall Rescaled(Wall w, double c) {
  for (StiffnessRow& r : w.stiffness) r.EI *= c;
  for (LoadRow& l : w.loads) {
    l.Q *= c;
    l.T *= c;
    l.P *= c;
  }
  for (SpringRow& r : w.springs) {
    r.S *= c;
    r.R *= c;
  }
  for (Tieback& t : w.tiebacks) {
    t.area *= c;
    t.prestress *= c;
  }
  for (PressureRow& r : w.pressures) r.pressure *= c;
  return w;
}

Outcome MeshOrder(const Project& project, Inputs& inputs) {
  const Wall& coarse = project.stages.front();
  const int factors[] = {1, 2, 4, 3};
  ProblemResults results[4];
  auto solve = [&](int m) -> Outcome {
    const Wall w = Refined(coarse, factors[m]);
    const std::string text = InputText(w, Units::SI);
    inputs.push_back({"ninc-" + std::to_string(w.NINC), text});
    const Analysis a = Analyse(text);
    if (!a.error.empty()) return Outcome::Skipped(a.error);
    if (!Comparable(a.problems.front()))
      return Outcome::Skipped(Flags(a.problems.front()));
    results[m] = a.problems.front();
    return {};
  };
  for (int m = 0; m < 3; ++m)
    if (Outcome o = solve(m); o.kind != Outcome::kCompared) return o;
  // The rounding of the finest solution: on soft springs and 400 stations
  // the band solution loses digits (as h^-4). Measured twice: as what a
  // change of EI by 1e-12, itself invisible, does to it, and as the
  // difference from the same wall scaled by 0.7, rounded anew throughout.
  // The first alone misses the part of the rounding that the nudge leaves
  // in place: 5e-7 of a 9 mm deflection (seed 1411, against the solution in
  // extended precision) where it showed 1.3e-7.
  Wall nudged = Refined(coarse, 4);
  for (StiffnessRow& r : nudged.stiffness) r.EI *= 1 + 1e-12;
  constexpr double kScale = 0.7;
  const Analysis rounding[] = {
      Analyse(InputText(nudged, Units::SI)),
      Analyse(InputText(Rescaled(Refined(coarse, 4), kScale), Units::SI))};
  for (const Analysis& r : rounding)
    if (!r.error.empty()) return Outcome::Skipped(r.error);
  struct Quantity {
    const char* name;
    double StationRow::*field;
    const char* unit;
    double negligible;  // as in the comparisons: 0.1 micrometre, 1 N m
    double scale;       // of the rescaled wall's value
  };
  for (const Quantity& q :
       {Quantity{"deflection", &StationRow::deflection, "m", 1e-7, 1.0},
        Quantity{"moment", &StationRow::moment, "kN m", 1e-3, kScale}}) {
    const size_t s = LargestSharedStation(results[2], q.field, 4);
    double peak[4];
    for (int m = 0; m < 3; ++m)
      peak[m] = std::fabs(results[m].stations[s * factors[m]].*q.field);
    const double noise = std::max(
        std::fabs(
            std::fabs(rounding[0].problems.front().stations[s * 4].*q.field) -
            peak[2]),
        std::fabs(
            std::fabs(rounding[1].problems.front().stations[s * 4].*q.field) /
                q.scale -
            peak[2]));
    const double e1 = std::fabs(peak[0] - peak[1]);
    const double e2 = std::fabs(peak[1] - peak[2]);
    // Changes below 1e-5 of the value lie far below the printed digits, and
    // changes near the rounding mean nothing.
    if (e1 <= std::max({1e-5 * peak[2], q.negligible, 10 * noise})) continue;
    if (e2 <= e1 / 3 + 2 * noise) continue;
    std::string verdict =
        std::string("largest ") + q.name + " (station " + std::to_string(s) +
        ") " + Fmt("%.6g", peak[0]) + ", " + Fmt("%.6g", peak[1]) + ", " +
        Fmt("%.6g", peak[2]) + " " + q.unit + " on " +
        std::to_string(coarse.NINC) + ", " + std::to_string(2 * coarse.NINC) +
        ", " + std::to_string(4 * coarse.NINC) + " increments: changes " +
        Fmt("%.3g", e1) + " then " + Fmt("%.3g", e2) + ", ratio " +
        Fmt("%.2f", e1 / e2) + " (second order: 4; rounding " +
        Fmt("%.2g", noise) + ")";
    if (results[3].stations.empty())
      if (Outcome o = solve(3); o.kind != Outcome::kCompared)
        return Outcome::Broken(verdict + "; " +
                               std::to_string(3 * coarse.NINC) +
                               " increments: " + o.message);
    peak[3] = std::fabs(results[3].stations[s * 3].*q.field);
    // y(f) = y* + a/f + b/f^2 + d/f^4 through f = 1, 2, 4, 3: the weights
    // of a, and the first-order part of the first change, a/2. Each mesh
    // rounds as (f/4)^4 of the finest.
    constexpr double kFirstOrder[] = {0.7, -22.4, -51.2, 72.9};
    double a = 0, a_noise = 0;
    for (int m = 0; m < 4; ++m) {
      a += kFirstOrder[m] * peak[m];
      a_noise +=
          std::fabs(kFirstOrder[m]) * std::pow(factors[m] / 4.0, 4) * noise;
    }
    if (std::fabs(a / 2) <= e1 / 3 + a_noise) continue;
    return Outcome::Broken(verdict + "; with " +
                           std::to_string(3 * coarse.NINC) + " increments (" +
                           Fmt("%.6g", peak[3]) +
                           ") the first-order part of the first change is " +
                           Fmt("%.3g", std::fabs(a / 2)));
  }
  return {};
}

Project MeshWall(uint64_t seed, double pressure_table) {
  LinearOptions o;
  o.pressure_table = pressure_table;
  o.ei_curves = 0;
  o.couples = false;  // a concentrated couple makes the moment jump
  o.coarse = true;
  Wall w = GenerateLinearWall(seed, o);
  w.YALLOW = 1e3;  // the check is not part of the linear model
  return {{w}};
}

TEST(Mesh, LinearWallsConvergeAtSecondOrder) {
  CheckRelation(
      {"mesh", [](uint64_t seed) { return MeshWall(seed, 0); }, MeshOrder});
}

// The same with a user's pressure table: the loads per station must
// represent the pressure to second order too, at the table's ends as
// well.
TEST(Mesh, PressureLoadsConvergeAtSecondOrder) {
  CheckRelation({"mesh-pressure",
                 [](uint64_t seed) { return MeshWall(seed, 1); }, MeshOrder});
}

// ---------------------------------------------------------------------------
// Equilibrium: the net reaction per station is everything that acts there
// (loads, pressure, soil, springs, tiebacks, the force of a restraint), so
// the wall as a whole is in equilibrium: the net reactions add up to zero,
// and their moment about the tip, with the couples that act inside the
// wall (torques, rotational springs, the axial force's P-delta), equals
// M(tip) - M(head), the couples at the ends. The lumped system balances exactly; 1e-3 of the largest
// force leaves room for end values from a smoother formula but not for a
// halved end moment or a couple counted twice (nor for a newton). An interior
// slope restraint's couple is an unknown printed nowhere: the moment is not
// checked there.

Outcome CheckEquilibrium(const Wall& w, const ProblemResults& p) {
  if (!Comparable(p)) return Outcome::Skipped(Flags(p));
  const int N = w.NINC;
  const StationActions a = ActionsOf(w);
  const auto& st = p.stations;
  double largest = 0, force = 0, moment = 0;
  for (int i = 0; i <= N; ++i) {
    largest = std::max(
        {largest, std::fabs(st[i].net_reaction), std::fabs(st[i].shear)});
    force += st[i].net_reaction;
    moment += st[i].net_reaction * (st[N].depth - st[i].depth);
  }
  if (!(std::fabs(force) <= std::max(1e-3 * largest, kNewton)))
    return Outcome::Broken("net reactions add up to " + Fmt("%.4g", force) +
                           " kN; largest force " + Fmt("%.4g", largest) +
                           " kN");
  bool interior_slope = false;
  for (int i = 1; i < N; ++i) {
    moment += a.T[i] + a.R[i] * st[i].slope;
    interior_slope = interior_slope || HasSlopeAt(a, i);
  }
  // The axial force at a station acts in the lumped system as a couple, h P
  // times the slope (P-delta): inside the wall the net reactions hold it,
  // at the ends the printed moments leave it out.
  const double h = st[1].depth - st[0].depth;
  for (int i : {0, N}) moment -= h * a.P[i] * st[i].slope;
  if (interior_slope) return {};
  const double ends = st[N].moment - st[0].moment;
  const double L = st[N].depth;
  if (!(std::fabs(moment - ends) <= std::max(1e-3 * largest * L, kNewton)))
    return Outcome::Broken(
        "moment about the tip of the net reactions and inner couples " +
        Fmt("%.5g", moment) + " kN m, M(tip) - M(head) " + Fmt("%.5g", ends) +
        " kN m; largest force times length " + Fmt("%.4g", largest * L) +
        " kN m");
  return {};
}

Outcome CheckEquilibriumOfAll(const Project& p, Inputs& inputs) {
  const std::string text = InputText(p, Units::SI);
  inputs = {{"si", text}};
  const Analysis a = Analyse(text);
  Outcome outcome = Outcome::Skipped(a.error.empty() ? "no results" : a.error);
  for (size_t i = 0; i < a.problems.size() && i < p.stages.size(); ++i) {
    const Outcome o = CheckEquilibrium(p.stages[i], a.problems[i]);
    if (o.kind == Outcome::kBroken)
      return Outcome::Broken(StageTag(p, i) + o.message);
    if (o.kind == Outcome::kCompared) outcome = o;
  }
  return outcome;
}

TEST(Equilibrium, ForcesAndMomentsClose) {
  CheckRelation({"equilibrium", GenerateWall, CheckEquilibriumOfAll});
}

// ---------------------------------------------------------------------------
// Ends. The moment just inside an end is the couple applied there: a
// torque T and a rotational spring's R theta; +C at the head, -C at the tip
// (the scheme's M' = V, V' = net load), to 1e-3 of the largest moment. A
// free end (no couple, no slope restraint) thus prints zero. Just inside an
// end the shear is the concentrated force applied at the end (a load, a
// strut, a tieback): +F at the head, -F at the tip. A printed end shear may
// also take in the load on the end's half increment (the net reaction at
// the end less the concentrated force), and 2e-3 of the largest shear for
// its digits. With an axial load at the end the scheme's shear is not the
// transverse force; the shear is not checked there.

enum class EndKind { kFree, kCouple };

struct EndVerdict {
  bool checked = false;
  std::string broken;
};

EndVerdict CheckEnd(const Wall& w, const ProblemResults& p, bool head,
                    EndKind kind) {
  const int N = w.NINC;
  const StationActions a = ActionsOf(w);
  const int s = head ? 0 : N, inner = head ? 1 : N - 1;
  const double sign = head ? 1.0 : -1.0;
  const StationRow& r = p.stations[s];
  const char* where = head ? "head" : "tip";
  EndVerdict v;
  if (HasSlopeAt(a, s)) return v;
  const double couple = a.T[s] + a.R[s] * r.slope;
  if ((kind == EndKind::kCouple) != (couple != 0)) return v;
  v.checked = true;
  const double largest_M =
      std::max(LargestOf(p, &StationRow::moment), std::fabs(a.T[s]));
  if (!(std::fabs(r.moment - sign * couple) <=
        std::max(1e-3 * largest_M, kNewton))) {
    v.broken = std::string("moment at the ") + where + " " +
               Fmt("%.5g", r.moment) + " kN m, applied couple " +
               Fmt("%.5g", sign * couple) + " kN m";
    if (couple != 0)
      v.broken += " (torque " + Fmt("%.4g", a.T[s]) +
                  " kN m, rotational spring " + Fmt("%.4g", a.R[s]) +
                  " kN m/rad)";
    if (a.P[s] != 0)
      v.broken += ", axial load " + Fmt("%.4g", a.P[s]) + " kN at the end";
    return v;
  }
  // The shear needs nothing but forces on and beside the end.
  if (kind == EndKind::kCouple || a.P[s] != 0 || a.restraint[s] != 0 ||
      a.restraint[inner] != 0 || a.T[inner] != 0 || a.R[inner] != 0)
    return v;
  const double point =
      a.Q_point[s] - a.S_point[s] * r.deflection + TiebackForceAt(p, s);
  const double half_increment = std::fabs(r.net_reaction - point);
  const double allowed =
      half_increment +
      std::max(2e-3 * LargestOf(p, &StationRow::shear), kNewton);
  if (!(std::fabs(r.shear - sign * point) <= allowed))
    v.broken = std::string("shear at the ") + where + " " +
               Fmt("%.5g", r.shear) + " kN, concentrated force there " +
               Fmt("%.5g", sign * point) + " kN, allowed " +
               Fmt("%.3g", allowed) + " (load on the half increment " +
               Fmt("%.3g", half_increment) + ")";
  return v;
}

Outcome CheckEnds(const Project& project, Inputs& inputs, EndKind kind) {
  const std::string text = InputText(project, Units::SI);
  inputs = {{"si", text}};
  const Analysis a = Analyse(text);
  if (!a.error.empty()) return Outcome::Skipped(a.error);
  bool any = false;
  for (size_t i = 0; i < a.problems.size() && i < project.stages.size(); ++i) {
    const ProblemResults& p = a.problems[i];
    if (!Comparable(p)) continue;
    for (bool head : {true, false}) {
      const EndVerdict v = CheckEnd(project.stages[i], p, head, kind);
      if (!v.broken.empty())
        return Outcome::Broken(StageTag(project, i) + v.broken);
      any = any || v.checked;
    }
  }
  return any ? Outcome{} : Outcome::Skipped("no such end");
}

TEST(Ends, FreeEndsPrintZeroMomentAndTheAppliedShear) {
  CheckRelation({"free-ends", GenerateWall, [](const Project& p, Inputs& in) {
                   return CheckEnds(p, in, EndKind::kFree);
                 }});
}

TEST(Ends, ACoupleAtAnEndPrintsThere) {
  CheckRelation({"end-couples", GenerateWall, [](const Project& p, Inputs& in) {
                   return CheckEnds(p, in, EndKind::kCouple);
                 }});
}

// A long pile on uniform springs against Hetenyi's closed forms for the
// semi-infinite beam on an elastic foundation (Hetenyi, Beams on Elastic
// Foundation, 1946): head load P with the head fixed against rotation,
// y0 = P lambda/k, M0 = -P/(2 lambda); head load P with the head free,
// y0 = 2 P lambda/k, M0 = 0; head moment M with the head free,
// y0 = 2 M lambda^2/k, M0 = M (M as the scheme counts it: the moment
// just below the head). The shear at the head is the load (the
// spring's half increment aside). Within 1 %: lambda h of 0.1 at most
// keeps the mesh error below 0.5 %, lambda L of 7.5 the far end's e^-7.5.
Outcome MatchesHetenyi(const HetenyiWall& h, Inputs& inputs) {
  const std::string text = InputText(h.wall, Units::SI);
  inputs = {{"si", text}};
  const Analysis a = Analyse(text);
  if (!a.error.empty()) return Outcome::Skipped(a.error);
  if (!Comparable(a.problems.front()))
    return Outcome::Skipped(Flags(a.problems.front()));
  const StationRow& head = a.problems.front().stations.front();
  const double P = h.load, l = h.lambda, k = h.k;
  double y0 = 0, M0 = 0, V0 = 0, scaleM = 0, scaleV = std::fabs(P);
  const char* name = "";
  switch (h.head) {
    case HeadCase::FixedHeadLoad:
      name = "fixed head, load";
      y0 = P * l / k, M0 = -P / (2 * l), V0 = P, scaleM = std::fabs(M0);
      break;
    case HeadCase::FreeHeadLoad:
      name = "free head, load";
      y0 = 2 * P * l / k, M0 = 0, V0 = P, scaleM = std::fabs(P) / l;
      break;
    case HeadCase::FreeHeadMoment:
      name = "free head, moment";
      y0 = 2 * P * l * l / k, M0 = P, V0 = 0, scaleM = std::fabs(P);
      scaleV = std::fabs(P) * l;
      break;
  }
  const double half_increment = std::fabs(head.net_reaction - V0);
  std::string d;
  if (!(std::fabs(head.deflection - y0) <= 0.01 * std::fabs(y0)))
    d = "deflection " + Fmt("%.5g", head.deflection) + " m, Hetenyi " +
        Fmt("%.5g", y0);
  else if (!(std::fabs(head.moment - M0) <= 0.01 * scaleM))
    d = "moment " + Fmt("%.5g", head.moment) + " kN m, Hetenyi " +
        Fmt("%.5g", M0);
  else if (!(std::fabs(head.shear - V0) <= 0.01 * scaleV + half_increment))
    d = "shear " + Fmt("%.5g", head.shear) + " kN, Hetenyi " + Fmt("%.5g", V0) +
        " (load on the half increment " + Fmt("%.3g", half_increment) + ")";
  if (d.empty()) return {};
  return Outcome::Broken(std::string(name) + ", lambda " + Fmt("%.4g", l) +
                         "/m, " +
                         (h.head == HeadCase::FreeHeadMoment ? "M " : "P ") +
                         Fmt("%.4g", P) + ": " + d);
}

TEST(Ends, PileHeadsMatchHetenyi) {
  // The pile is as small as it gets: nothing to shrink.
  CheckRelation(
      {"hetenyi",
       [](uint64_t seed) { return Project{{GenerateHetenyiWall(seed).wall}}; },
       [](const Project& p, Inputs& in) {
         return MatchesHetenyi(HetenyiOf(p.stages.front()), in);
       },
       false});
}

// ---------------------------------------------------------------------------
// Linearity: without pressures and p-y or moment-EI curves the wall is a
// linear system, so doubling every load (forces, torques, prestress,
// specified deflections and slopes) doubles every result; only the
// floating-point rounding of the solution may differ.

TEST(Linearity, DoublingTheLoadsDoublesEveryResult) {
  CheckRelation({"linearity",
                 [](uint64_t seed) {
                   LinearOptions o;
                   o.pressure_table = 0;
                   o.ei_curves = 0;
                   Wall w = GenerateLinearWall(seed, o);
                   w.YALLOW = 1e3;  // the check is not part of the linear model
                   return Project{{w}};
                 },
                 [](const Project& p, Inputs& in) {
                   const Tolerance exact{0.0, 1e-9, 1e-9};
                   const std::string a = InputText(p, Units::SI);
                   const std::string b =
                       InputText(ScaledLoads(p.stages.front(), 2.0), Units::SI);
                   in = {{"loads", a}, {"double-loads", b}};
                   return CompareAnalyses(Analyse(a), Units::SI, Analyse(b),
                                          Units::SI, exact, 2.0);
                 }});
}

// ---------------------------------------------------------------------------
// Stages: each stage of a staged run is a complete problem; nothing of the
// stages before may change it, apart from the start of a moment-EI
// iteration (the stiffness the stage before bent the wall to; alone, the
// curves' first points), which closes to the same results.
//
// Closes to them as far as the closure tolerance lets it: a run stops once no
// deflection moves by more than YCLOSE, and EI follows the curvature, a
// second difference of the deflections over h^2. A change of YCLOSE = 1e-8 m
// at 0.08 m increments is 6e-6/m of curvature, as much as a soft curve's
// whole range, so EI where a curve turns sharply may differ by more than its
// printed digits while deflections and moments agree. Such a stage is
// judged again with both runs closed to a tolerance 1000 times tighter: if
// that pair agrees to the printed digits, the difference was the closure's.
// And whether the p-y iteration settles at all within its 100 iterations or
// keeps cycling (a station near the tip flipping between two segments of
// its curve) depends on where it starts: with moment-EI curves a stage that
// closes in one run and not in the other is that, reported as not closed by
// the engine, and is not compared.

// The project with every stage closed `factor` times tighter.
Project TighterClosure(Project p, double factor) {
  for (Wall& w : p.stages) w.YCLOSE *= factor;
  return p;
}

Outcome StageAgainstAlone(const Project& p, size_t i, const Analysis& staged,
                          const Analysis& alone) {
  const bool in_run = i < staged.problems.size();
  if (!in_run || !alone.error.empty()) {
    const std::string& error = in_run ? alone.error : staged.error;
    const ProblemResults* other = in_run ? &staged.problems[i]
                                  : alone.error.empty()
                                      ? &alone.problems.front()
                                      : nullptr;
    if (other != nullptr && FindsNoState(*other) && SingularOnTheWay(error))
      return Outcome::Skipped(Flags(*other));
    return Outcome::Broken("\"" + error + "\" in one run only");
  }
  const ProblemResults& a = staged.problems[i];
  const ProblemResults& b = alone.problems.front();
  const bool start_differs = !p.stages[i].ei_curves.empty();
  if (start_differs && a.closed != b.closed)
    return Outcome::Skipped("the start decides whether the iteration closes: " +
                            Flags(a) + " against " + Flags(b));
  return CompareProblems(a, Units::SI, b, Units::SI, kPrintedDigits);
}

Outcome StagesAlone(const Project& p, Inputs& inputs) {
  if (p.stages.size() < 2) return Outcome::Skipped("a single stage");
  const std::string text = InputText(p, Units::SI);
  const Analysis staged = Analyse(text);
  inputs = {{"staged", text}};
  Outcome outcome = Outcome::Skipped("no stage to compare");
  std::unique_ptr<Analysis> tight_staged;
  for (size_t i = 0; i < p.stages.size(); ++i) {
    const std::string alone_text = InputText(p.stages[i], Units::SI);
    const Analysis alone = Analyse(alone_text);
    const std::string stage = "stage " + std::to_string(i + 1) + ": ";
    if (i >= staged.problems.size() && !alone.error.empty())
      break;  // refused either way
    Outcome o = StageAgainstAlone(p, i, staged, alone);
    if (o.kind == Outcome::kBroken && !p.stages[i].ei_curves.empty()) {
      const Project tight = TighterClosure(p, 1e-3);
      if (!tight_staged)
        tight_staged =
            std::make_unique<Analysis>(Analyse(InputText(tight, Units::SI)));
      const Outcome t =
          StageAgainstAlone(tight, i, *tight_staged,
                            Analyse(InputText(tight.stages[i], Units::SI)));
      if (t.kind != Outcome::kBroken)
        o = t;
      else
        o.message += "; closed 1000 times tighter: " + t.message;
    }
    if (o.kind == Outcome::kBroken) {
      inputs.push_back({"stage-" + std::to_string(i + 1), alone_text});
      return Outcome::Broken(stage + o.message);
    }
    if (o.kind == Outcome::kCompared) outcome = o;
  }
  return outcome;
}

TEST(Stages, EachStageEqualsItsAnalysisAlone) {
  CheckRelation({"stages", GenerateStagedWall, StagesAlone});
}

// ---------------------------------------------------------------------------
// The generator itself: reproducible, and the walls of a run cover what the
// relations are meant to meet.

TEST(Generator, SameSeedSameWall) {
  for (uint64_t seed : {1u, 77u, 1234u}) {
    EXPECT_EQ(InputText(GenerateWall(seed), Units::SI),
              InputText(GenerateWall(seed), Units::SI));
    EXPECT_EQ(InputText(GenerateStagedWall(seed), Units::English),
              InputText(GenerateStagedWall(seed), Units::English));
  }
}

TEST(Generator, TwoHundredWallsCoverEverySoilAndAction) {
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    for (const Wall& w : GenerateWall(seed).stages) {
      for (const SoilLayer& l : w.layers)
        seen.insert("soil " + std::to_string(l.type));
      if (!w.layers.empty() && w.ZWB < w.length()) seen.insert("water behind");
      if (!w.layers.empty() && w.ZWE < w.length())
        seen.insert("water in front");
      if (w.QPRE > 0 || !w.surcharges.empty()) seen.insert("surcharge");
      if (!w.tiebacks.empty()) seen.insert("tieback");
      for (const SpringRow& s : w.springs) {
        if (s.S != 0) seen.insert("spring");
        if (s.R != 0) seen.insert("rotational spring");
      }
      for (const Restraint& r : w.restraints)
        seen.insert("restraint " + std::to_string(r.code));
      if (!w.ei_curves.empty()) seen.insert("moment-EI");
      if (!w.py_curves.empty()) seen.insert("user p-y");
      seen.insert("pressure option " + std::to_string(w.IEPOPT));
    }
    if (GenerateWall(seed).stages.size() > 1) seen.insert("stages");
  }
  for (const char* want : {"soil 1",
                           "soil 2",
                           "soil 3",
                           "soil 4",
                           "soil 5",
                           "soil 6",
                           "soil 7",
                           "water behind",
                           "water in front",
                           "surcharge",
                           "tieback",
                           "spring",
                           "rotational spring",
                           "restraint 1",
                           "restraint 2",
                           "restraint 3",
                           "moment-EI",
                           "user p-y",
                           "stages",
                           "pressure option 1",
                           "pressure option 2",
                           "pressure option 3"})
    EXPECT_TRUE(seen.count(want)) << want;
}

// ---------------------------------------------------------------------------
// A run without texts: every generated wall, plain and staged, in both
// systems of units, gives the results, warnings and error line of the run
// with texts, bit for bit.

TEST(ResultsOnly, SameResultsAsWithTexts) {
  Analyser with, without;
  AnalysisOptions bare;
  bare.texts = false;
  int differ = 0;
  for (uint64_t seed : Seeds()) {
    for (const Project& project : {GenerateWall(seed), GenerateStagedWall(seed)})
      for (Units units : {Units::SI, Units::English}) {
        const std::string text = InputText(project, units);
        const std::string why =
            test::ResultsDiffer(with.Analyse(text), without.Analyse(text, bare));
        if (!why.empty() && ++differ <= 10)
          ADD_FAILURE() << "seed " << seed << ": " << why << "\n" << text;
      }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace kestra::property
