/*
 * Builds random but plausible wall problems from a seed, in SI, as property-test cases for the
 * engine, and derives related problems from them. GenerateWall chooses between a wall on a spring
 * bed, a wall in generated soil, and a staged excavation made from a soil wall.
 * GenerateHetenyiWall builds a uniform beam on an elastic bed and keeps the head case, load and
 * lambda it was built from. Each generator seeds its own Random, so a seed gives the same wall
 * only while the order of draws stays the same. Refined, Perturbed and ScaledLoads transform a
 * wall, and Simplifications lists projects that each differ from the given one by a single removal
 * or plainer setting.
 */
#include "wall_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestra::property {

// Keeps the top 53 bits of the 64-bit draw and scales them by 2^-53. Every u is then an exact
// double in [0, 1), and the result lies from a up to, but short of, b.
double Random::Uniform(double a, double b) {
  const double u = static_cast<double>(g_() >> 11) * 0x1.0p-53;  // [0, 1)
  return a + (b - a) * u;
}

// Uniform in log space, so intervals of equal ratio are equally likely. With a 1e3 and b 1e5, half
// the draws fall below 1e4. Both bounds must be positive.
double Random::LogUniform(double a, double b) {
  return std::exp(Uniform(std::log(a), std::log(b)));
}

// Inclusive at both ends: the draw is taken modulo b - a + 1, so Int(2, 4) gives 2, 3 or 4.
int Random::Int(int a, int b) {
  return a + static_cast<int>(g_() % static_cast<uint64_t>(b - a + 1));
}

namespace {

// A value as a user types it: to the micrometre (or its multiple).
double Typed(double x) { return std::round(x * 1e6) / 1e6; }

int StationOf(double depth, double h) {
  return static_cast<int>(std::lround(depth / h));
}

struct Increments {
  int NINC;
  double HINC;
};

// Draws a spacing until some station count in [nmin, nmax] gives a length in [lmin, lmax], then
// draws the count. The spacing is usually a round value from the list, otherwise any typed value
// from 0.05 to 0.25. Example: with nmin 20, nmax 100, lmin 3, lmax 20 and h 0.25, lo = max(20, 12)
// = 20 and hi = min(100, 80) = 80.
Increments ChooseIncrements(Random& r, int nmin, int nmax, double lmin,
                            double lmax) {
  for (;;) {
    const double h = r.Chance(0.85)
                         ? r.Pick({0.05, 0.08, 0.1, 0.125, 0.15, 0.2, 0.25})
                         : Typed(r.Uniform(0.05, 0.25));
    // ceil on the shortest length and floor on the longest keep N h inside [lmin, lmax], up to the
    // rounding of the division.
    const int lo = std::max(nmin, static_cast<int>(std::ceil(lmin / h)));
    const int hi = std::min(nmax, static_cast<int>(std::floor(lmax / h)));
    if (lo <= hi) return {r.Int(lo, hi), h};
  }
}

// A depth between lo and hi as a user might enter it: on a station, on a
// half station (where rounding to a station is a tie), a round number or
// anything. Depths that meet the station grid are the ones that round-off
// decides.
double PlaceDepth(Random& r, double lo, double hi, double h) {
  // x is the free depth and u chooses how it is snapped: 45 % to the nearest station, 15 % to a
  // half station, 20 % to 0.05 m, and 20 % left as drawn.
  const double x = r.Uniform(lo, hi);
  const double u = r.Uniform(0, 1);
  double y = x;
  if (u < 0.45)
    y = std::round(x / h) * h;
  else if (u < 0.6)
    y = (std::floor(x / h) + 0.5) * h;
  else if (u < 0.8)
    y = std::round(x * 20) / 20;
  y = Typed(y);
  // Snapping can leave the range: with lo 0.5, h 0.25 and x 0.55, a half-station snap gives 0.625,
  // which is kept, but a snap near hi can exceed it. In that case the unsnapped, typed x is used.
  return y >= lo && y <= hi ? y : Typed(x);
}

// A depth on a station (for walls refined later, whose loads must stay put).
double StationDepth(Random& r, int from, int to, double h) {
  // Typed takes the binary round-off out of station times h, so the depth reads as a user would
  // enter it.
  return Typed(r.Int(from, to) * h);
}

// Stable against buckling with a wide margin: a fraction of the Euler load
// of the whole wall as a free-standing cantilever.
double SafeAxialLoad(Random& r, double EI, double L) {
  // Euler load of a cantilever, effective length 2L. With EI 1e5 and L 10, euler is about 2467 kN
  // and the load falls between about 49 and 493 kN.
  const double euler = std::numbers::pi * std::numbers::pi * EI / (4 * L * L);
  return Typed(r.Uniform(0.02, 0.2) * euler);
}

// Chooses the stiffness rows. For u below 0.6 the EI is constant. From 0.6 to 0.85 there is a
// step, or still a constant EI when smooth. Above 0.85 the EI varies linearly. So smooth walls
// never get a step. Every branch adds at least one row.
void AddStiffness(Random& r, Wall& w, double EI0, bool smooth) {
  const int N = w.NINC;
  const double u = r.Uniform(0, 1);
  if (u < 0.6 || (smooth && u < 0.85)) {
    w.stiffness.push_back({0, N, 1, EI0});
  } else if (u < 0.85) {
    // A step in EI between two rows.
    const int k = r.Int(N / 4, 3 * N / 4);
    w.stiffness.push_back({0, k, 1, EI0});
    // The two step rows share station k. The step factor 0.5 to 2 can halve or double EI.
    w.stiffness.push_back({k, N, 1, Typed(EI0 * r.Uniform(0.5, 2))});
  } else {
    // Varying linearly from the head to the tip.
    w.stiffness.push_back({0, N, 2, EI0});
    // A code 2 row interpolates to the end of the next row, so this second row gives the EI at the
    // tip.
    w.stiffness.push_back({0, N, 1, Typed(EI0 * r.Uniform(0.5, 2))});
  }
}

double SmallestEI(const Wall& w) {
  // 1e300 would come back only for an empty list. Callers run this after AddStiffness, which
  // always adds a row.
  double m = 1e300;
  for (const StiffnessRow& s : w.stiffness) m = std::min(m, s.EI);
  return m;
}

// Points of a cracking section: full stiffness up to M1, then softening;
// the last point lies far beyond any moment the wall can carry.
MomentEiCurve MakeEiCurve(Random& r, int from, int to, double EI0,
                          double Mref) {
  // Each moment is 1.5 to 3 times the one before, so the moments rise strictly. EI falls to
  // 0.6–0.8, then 0.4–0.55, then 0.35 of EI0. Example: Mref 100 and factors 0.5, 2, 2 give M1 50,
  // M2 100, M3 200 and a last point at 2e5.
  const double M1 = Mref * r.Uniform(0.2, 1.0);
  const double M2 = M1 * r.Uniform(1.5, 3.0);
  const double M3 = M2 * r.Uniform(1.5, 3.0);
  MomentEiCurve c{from, to, {}};
  c.points = {{0.0, EI0},
              {Typed(M1), EI0},
              {Typed(M2), Typed(EI0 * r.Uniform(0.6, 0.8))},
              {Typed(M3), Typed(EI0 * r.Uniform(0.4, 0.55))},
              {Typed(M3 * 1e3), Typed(EI0 * 0.35)}};
  return c;
}

// The restraints a wall holds, in station order, never two within two
// stations of one another (a slope restraint takes the stations beside it).
void AddRestraints(Random& r, Wall& w, bool interior_slope) {
  // Candidates are added in rising station order: a head restraint (35 %), an interior deflection,
  // an interior slope and a tip restraint. The filter at the end relies on that order. Each
  // prescribed value is zero half the time, otherwise uniform within ±0.01 m for deflection or
  // ±0.002 for slope.
  const int N = w.NINC;
  auto value = [&](double scale) {
    return r.Chance(0.5) ? 0.0 : Typed(r.Uniform(-scale, scale));
  };
  const double u = r.Uniform(0, 1);
  if (u < 0.2)
    w.restraints.push_back({2, 0, 0.0, value(0.002)});
  else if (u < 0.3)
    w.restraints.push_back({1, 0, value(0.01), 0.0});
  else if (u < 0.35)
    w.restraints.push_back({3, 0, value(0.01), value(0.002)});
  if (r.Chance(0.12)) {
    const int s = r.Int(N / 5, 4 * N / 5);
    w.restraints.push_back({1, s, value(0.01), 0.0});
  }
  if (interior_slope && r.Chance(0.06)) {
    const int s = r.Int(N / 5, 4 * N / 5);
    // The interior slope is added only if it lies at least three stations past the last restraint,
    // so the list stays in ascending order.
    if (w.restraints.empty() || w.restraints.back().station + 2 < s)
      w.restraints.push_back({2, s, 0.0, value(0.002)});
  }
  const double v = r.Uniform(0, 1);
  if (v < 0.15)
    w.restraints.push_back({1, N, value(0.01), 0.0});
  else if (v < 0.25)
    w.restraints.push_back({3, N, value(0.01), value(0.002)});
  // Keep them apart.
  std::vector<Restraint> kept;
  // Of restraints closer than three stations, the first is kept. Stations 0, 2 and 10 keep 0 and
  // 10.
  for (const Restraint& x : w.restraints)
    if (kept.empty() || kept.back().station + 2 < x.station) kept.push_back(x);
  w.restraints = kept;
}

Tieback MakeTieback(Random& r, double depth) {
  Tieback t;
  t.depth = depth;
  // Rounded on a scale 1e6 finer than Typed alone. Typed on a value near 1e-3 m2 would leave only
  // four significant digits, for example 1.234567e-3 becoming 1.235e-3.
  t.area = Typed(r.Uniform(0.8e-3, 2.5e-3) * 1e6) / 1e6;
  t.modulus = Typed(r.Uniform(1.95e8, 2.05e8));
  t.length = Typed(r.Uniform(4, 12));
  t.angle = Typed(r.Uniform(0, 35));
  t.spacing = Typed(r.Uniform(1.5, 3.5));
  t.prestress = Typed(r.Uniform(50, 400));
  return t;
}

// Fills the six top values for the layer's type, following the table in the header. The base
// starts as a copy of the top, then strength (index 1) grows with depth by a drawn factor, or for
// sand the friction angle shifts by up to ±2 degrees. Strong rock keeps its top values at the
// base.
SoilLayer MakeLayer(Random& r, int type, double bottom) {
  SoilLayer l;
  l.type = type;
  l.bottom = bottom;
  auto& t = l.top;
  auto& b = l.base;
  auto vary = [&](double v, double lo, double hi) {
    return Typed(v * r.Uniform(lo, hi));
  };
  switch (type) {
    case kSoftClay:
      t = {Typed(r.Uniform(15.5, 18)),
           Typed(r.Uniform(10, 40)),
           0,
           Typed(r.Uniform(0.01, 0.02)),
           0,
           r.Chance(0.2) ? Typed(r.Uniform(0.5, 0.9)) : 0.0};
      b = t;
      b[1] = vary(t[1], 1.0, 2.0);
      break;
    case kStiffClayWithFreeWater:
    case kStiffClayWithoutFreeWater:
      t = {Typed(r.Uniform(18, 21)),
           Typed(r.Uniform(50, 200)),
           0,
           Typed(r.Uniform(0.004, 0.01)),
           Typed(r.LogUniform(1e5, 5e5)),
           r.Chance(0.15) ? Typed(r.Uniform(0.4, 0.7)) : 0.0};
      b = t;
      b[1] = vary(t[1], 1.0, 1.5);
      break;
    case kSand:
      t = {Typed(r.Uniform(16, 21)),
           0,
           Typed(r.Uniform(28, 40)),
           0,
           Typed(r.LogUniform(5e3, 6e4)),
           r.Chance(0.15) ? Typed(r.Uniform(0.3, 0.5)) : 0.0};
      b = t;
      b[2] = Typed(t[2] + r.Uniform(-2, 2));
      break;
    case kSilt:
      t = {Typed(r.Uniform(16, 20)),      Typed(r.Uniform(5, 30)),
           Typed(r.Uniform(20, 32)),      Typed(r.Uniform(0.005, 0.02)),
           Typed(r.LogUniform(1e4, 5e4)), 0};
      b = t;
      b[1] = vary(t[1], 1.0, 1.5);
      break;
    case kStrongRock:
      t = {Typed(r.Uniform(22, 26)), Typed(r.LogUniform(5e3, 5e4)), 0, 0, 0, 0};
      b = t;
      break;
    // Also takes any type code outside 1 to 6. Callers draw types with Int(1, 7).
    default:  // weak rock
      t = {Typed(r.Uniform(20, 24)),
           Typed(r.LogUniform(500, 5000)),
           0,
           Typed(r.LogUniform(5e-5, 5e-4) * 1e6) / 1e6,
           Typed(r.LogUniform(1e5, 1e6)),
           Typed(r.Uniform(0, 100))};
      b = t;
      b[1] = vary(t[1], 1.0, 1.5);
      break;
  }
  return l;
}

// Pressure per metre of wall height, as a user's table: a triangle growing
// to the foot of the table, or a shape that returns to zero.
std::vector<PressureRow> MakePressureTable(Random& r, double z_end, bool coarse,
                                           double h) {
  // 40 % give a triangle, 30 % a trapezoid that returns to zero, and 30 % a shape that is nonzero
  // at both ends.
  const double p = Typed(r.Uniform(5, 80));
  const double u = r.Uniform(0, 1);
  auto at = [&](double f) {
    // When coarse, inner depths snap to stations so that refinement keeps them on the grid. With
    // z_end 6 and h 0.25, f 0.3 gives 7.2 stations, so 1.75 m.
    return coarse ? Typed(std::round(f * z_end / h) * h) : Typed(f * z_end);
  };
  if (u < 0.4) return {{0.0, 0.0}, {z_end, p}};
  if (u < 0.7) return {{0.0, 0.0}, {at(0.3), p}, {at(0.7), p}, {z_end, 0.0}};
  return {{0.0, Typed(p * 0.3)}, {at(0.5), p}, {z_end, Typed(p * 0.6)}};
}

// Resistance that opposes the deflection, as a user's curve (p negative
// for a positive deflection, as the generated curves are).
UserPyCurve MakeUserCurve(Random& r, int station) {
  // The curve is odd, p(-y) = -p(y). It reaches half of pu at y1/4 and all of pu at y1, then holds
  // pu out to ±1 m. The first slope is 2 pu/y1 and the second is 2 pu/(3 y1). Each multiplier
  // stays 1 in 70 % of curves.
  const double y1 = Typed(r.Uniform(0.005, 0.03));
  const double pu = Typed(r.Uniform(20, 200));
  UserPyCurve c;
  c.station = station;
  c.p_multiplier = r.Chance(0.7) ? 1.0 : Typed(r.Uniform(0.5, 1.5));
  c.y_multiplier = r.Chance(0.7) ? 1.0 : Typed(r.Uniform(0.8, 1.2));
  c.points = {{-1.0, pu},
              {-y1, pu},
              {-y1 / 4, Typed(pu * 0.5)},
              {0.0, 0.0},
              {y1 / 4, Typed(-pu * 0.5)},
              {y1, -pu},
              {1.0, -pu}};
  return c;
}

}  // namespace

// A wall without soil: H is zero, there are no p-y curves, and IEPOPT is 1 only with a pressure
// table. Coarse walls are meant for refinement. They get no stiffness step, no distributed
// rotational spring, a capped bed stiffness, and tiebacks and pressure-table end depths placed on
// stations.
Wall GenerateLinearWall(uint64_t seed, const LinearOptions& o) {
  Random r(seed);
  Wall w;
  w.title = "linear wall " + std::to_string(seed);
  const Increments inc = o.coarse ? ChooseIncrements(r, 20, 100, 3, 20)
                                  : ChooseIncrements(r, 40, 200, 4, 25);
  w.NINC = inc.NINC;
  w.HINC = inc.HINC;
  const int N = w.NINC;
  const double h = w.HINC, L = w.length();
  w.YALLOW = 1.0;
  w.H = 0.0;

  const double EI0 = Typed(r.LogUniform(2e4, 1e6));
  AddStiffness(r, w, EI0, o.coarse);

  // Springs: a bed over the whole wall or its lower part (the wall always
  // rests on something), per station k h.
  double k = Typed(r.LogUniform(2e3, 2e5));
  // Refined walls resolve their characteristic length 1/lambda, lambda =
  // (k/(4 EI))^(1/4), with five stations of the coarsest mesh at least, so
  // that the error's leading term governs already there.
  if (o.coarse) k = std::min(k, Typed(4 * 0.5 * EI0 * std::pow(0.2 / h, 4)));
  // The bed starts at the head 40 % of the time, otherwise at a station from N/5 to 3N/5. It
  // always runs to the tip.
  const int bed_from = r.Chance(0.4) ? 0 : r.Int(N / 5, 3 * N / 5);
  w.springs.push_back({bed_from, N, 1, Typed(k * h), 0.0});
  // A distributed rotational restraint, per station; not on walls to be
  // refined: the half value at the end of its range acts as a couple of
  // the size of the increment, and the scheme turns first order there.
  if (r.Chance(0.2) && !o.coarse) {
    // b is at least a + 1, so the range spans at least two stations. R is a per-metre value times
    // h.
    const int a = r.Int(0, N / 2), b = r.Int(a + 1, N);
    w.springs.push_back(
        {a, b, 1, 0.0, Typed(r.Uniform(0.05, 1) * EI0 / L * h)});
  }
  if (r.Chance(0.2)) {
    const int s = r.Int(0, N / 2);
    // A concentrated spring at a single station. It is not scaled by h, and Refined leaves it
    // unchanged because from equals to.
    w.springs.push_back({s, s, 1, Typed(r.LogUniform(1e3, 1e5)), 0.0});
  }
  if (o.couples && r.Chance(0.25)) {
    // 40 % sit at the head, the rest at an interior station.
    const int s = r.Chance(0.4) ? 0 : r.Int(1, N - 1);
    w.springs.push_back({s, s, 1, 0.0, Typed(r.LogUniform(0.05, 5) * EI0 / L)});
  }

  AddRestraints(r, w, o.couples);

  // Qs sets the scale of every lateral load: a head shear (60 %), up to two point loads, a couple
  // of up to Qs L/5, and a distributed load whose total over the wall is at most Qs.
  const double Qs = Typed(r.LogUniform(10, 300));
  if (r.Chance(0.6))
    w.loads.push_back({1, 0, 0, Typed(r.Uniform(-Qs, Qs)), 0, 0});
  for (int i = r.Int(0, 2); i > 0; --i) {
    const int s = r.Int(1, N);
    w.loads.push_back({1, s, s, Typed(r.Uniform(-Qs, Qs)), 0, 0});
  }
  if (o.couples && r.Chance(0.3)) {
    const int s = r.Chance(0.6) ? 0 : r.Int(1, N);
    w.loads.push_back({1, s, s, 0, Typed(r.Uniform(-1, 1) * Qs * L / 5), 0});
  }
  if (r.Chance(0.5)) {
    // Distributed: q per metre, held per station.
    const double q = r.Uniform(-Qs, Qs) / L;
    const int a = r.Int(0, N / 2), b = r.Int(a + 1, N);
    if (r.Chance(0.5)) {
      w.loads.push_back({1, a, b, Typed(q * h), 0, 0});
    } else {
      // A code 2 row followed by a code 1 row gives a load that varies linearly over a..b.
      // PerStation marks both rows as per-station.
      w.loads.push_back({2, a, b, Typed(q * h), 0, 0});
      w.loads.push_back({1, a, b, Typed(r.Uniform(-Qs, Qs) / L * h), 0, 0});
    }
  }
  if (r.Chance(0.2))
    w.loads.push_back({1, 0, N, 0, 0, SafeAxialLoad(r, SmallestEI(w), L)});
  for (int i = r.Chance(0.35) ? r.Int(1, 2) : 0; i > 0; --i)
    w.tiebacks.push_back(MakeTieback(r, o.coarse ? StationDepth(r, 1, N / 2, h)
                                                 : PlaceDepth(r, h, L / 2, h)));
  std::sort(
      w.tiebacks.begin(), w.tiebacks.end(),
      [](const Tieback& a, const Tieback& b) { return a.depth < b.depth; });

  // pressure_table and ei_curves are probabilities taken from the options.
  if (r.Chance(o.pressure_table)) {
    w.IEPOPT = 1;
    const double z_end =
        o.coarse ? StationDepth(r, N / 4, N, h) : PlaceDepth(r, L / 4, L, h);
    w.pressures = MakePressureTable(r, z_end, o.coarse, h);
  }
  if (r.Chance(o.ei_curves)) {
    const double Mref = std::max(Qs * L / 4, 1.0);
    const int a = r.Chance(0.5) ? 0 : r.Int(0, N / 2);
    w.ei_curves.push_back(MakeEiCurve(r, a, N, EI0, Mref));
  }
  return w;
}

// A wall in one to four generated soil layers, with generated p-y curves and usually generated
// pressures. Supported walls (tiebacks or a strut) are dug deeper, to 40–65 % of L instead of
// 30–50 %. WP equals WA in 70 % of walls.
Wall GenerateSoilWall(uint64_t seed) {
  Random r(seed);
  Wall w;
  w.title = "soil wall " + std::to_string(seed);
  const Increments inc = ChooseIncrements(r, 40, 160, 5, 20);
  w.NINC = inc.NINC;
  w.HINC = inc.HINC;
  const int N = w.NINC;
  const double h = w.HINC, L = w.length();
  w.YALLOW = 1.0;

  const int ntie = r.Pick({0, 0, 0, 1, 1, 1, 2, 2, 3});
  const bool strut = r.Chance(0.15);
  const bool supported = ntie > 0 || strut;
  w.H = supported ? PlaceDepth(r, 0.4 * L, 0.65 * L, h)
                  : PlaceDepth(r, 0.3 * L, 0.5 * L, h);
  const double H = w.H;
  w.WA = r.Chance(0.7) ? 1.0 : Typed(r.Uniform(1, 3));
  w.WP = r.Chance(0.7) ? w.WA : Typed(w.WA * r.Uniform(0.3, 1));

  const double EI0 = Typed(r.LogUniform(2e4, 2e6));
  AddStiffness(r, w, EI0, false);

  // Soil: one to four layers, the last reaching below the p-y profile.
  const int nlayers = r.Int(1, 4);
  std::vector<double> bottoms;
  // Interior layer bottoms are drawn, sorted, and any bottom closer than 0.2 m to the one before
  // is dropped. So 2.0, 2.1, 3.5 become 2.0, 3.5, and the count of layers can fall below nlayers.
  for (int i = 1; i < nlayers; ++i) bottoms.push_back(PlaceDepth(r, 0.5, L, h));
  std::sort(bottoms.begin(), bottoms.end());
  bottoms.erase(std::unique(bottoms.begin(), bottoms.end(),
                            [](double a, double b) { return b - a < 0.2; }),
                bottoms.end());
  bottoms.push_back(Typed(L + 2 * h + r.Uniform(0.5, 3)));
  for (double b : bottoms) w.layers.push_back(MakeLayer(r, r.Int(1, 7), b));

  // Water: dry, on the backfill side only, or on both sides.
  const double deep = Typed(L + 50);
  w.ZWB = w.ZWE = deep;
  if (r.Chance(0.65)) {
    w.ZWB = PlaceDepth(r, 0, L, h);
    if (r.Chance(0.5)) w.ZWE = PlaceDepth(r, std::max(0.0, H - 1), L, h);
  }
  w.IWATER = r.Chance(0.5) ? 1 : 0;
  if (r.Chance(0.2)) w.BETA = Typed(r.Uniform(5, 20));
  if (r.Chance(0.2)) w.MODFAC = Typed(r.Uniform(0.8, 1.2));
  if (r.Chance(0.4)) w.QPRE = Typed(r.Uniform(5, 30));
  for (int i = r.Chance(0.4) ? r.Int(1, 2) : 0; i > 0; --i) {
    Surcharge s;
    s.type = r.Int(1, 3);
    // Type 1 is a point load in kN, type 2 a line load in kN/m, and type 3 a strip in kPa. Only
    // strips get a width.
    s.magnitude = s.type == 1   ? Typed(r.Uniform(20, 200))
                  : s.type == 2 ? Typed(r.Uniform(5, 50))
                                : Typed(r.Uniform(10, 50));
    s.x = Typed(r.Uniform(0.5, 8));
    s.width = s.type == 3 ? Typed(r.Uniform(1, 4)) : 0.0;
    w.surcharges.push_back(s);
  }

  std::vector<double> depths;
  // Every tieback lies between 0.5 m and 0.3 m above the excavation, sorted by depth.
  for (int i = 0; i < ntie; ++i)
    depths.push_back(PlaceDepth(r, 0.5, H - 0.3, h));
  std::sort(depths.begin(), depths.end());
  for (double d : depths) w.tiebacks.push_back(MakeTieback(r, d));

  if (r.Chance(0.1)) {
    // A soft distributed spring near the top (a berm or a capping beam),
    // first of the spring records.
    const int a = r.Int(0, N / 4), b = r.Int(a + 1, N / 2);
    w.springs.push_back({a, b, 1, Typed(r.LogUniform(100, 3000) * h), 0.0});
  }
  if (strut) {
    // The strut is a concentrated spring at a station in the top 0.3 H.
    const int s = StationOf(PlaceDepth(r, 0, 0.3 * H, h), h);
    w.springs.push_back({s, s, 1, Typed(r.LogUniform(5e3, 1e5)), 0.0});
  }
  if (r.Chance(0.1))
    w.springs.push_back({0, 0, 1, 0.0, Typed(r.LogUniform(1e3, 1e5))});

  // There is a 10 % chance of a fixed tip, 8 % of zero slope at the head, and 5 % of a prescribed
  // head deflection.
  const double u = r.Uniform(0, 1);
  if (u < 0.1)
    w.restraints.push_back({1, N, 0.0, 0.0});
  else if (u < 0.18)
    w.restraints.push_back({2, 0, 0.0, 0.0});
  else if (u < 0.23)
    w.restraints.push_back({1, 0, Typed(r.Uniform(0, 0.02)), 0.0});

  if (r.Chance(0.3))
    w.loads.push_back({1, 0, 0, Typed(r.Uniform(-100, 100)), 0, 0});
  if (r.Chance(0.1))
    w.loads.push_back({1, 0, 0, 0, Typed(r.Uniform(-100, 100)), 0});
  if (r.Chance(0.15))
    w.loads.push_back({1, 0, N, 0, 0, SafeAxialLoad(r, SmallestEI(w), L)});

  // Trapezoidal pressure (3) is chosen only for supported walls: 45 % of tied walls, and 40 % of
  // strutted walls that would otherwise get option 2. A pressure table ends at H.
  if (ntie > 0 && r.Chance(0.45))
    w.IEPOPT = 3;
  else if (r.Chance(0.12))
    w.IEPOPT = 1;
  else
    w.IEPOPT = 2;
  if (strut && w.IEPOPT == 2 && r.Chance(0.4)) w.IEPOPT = 3;
  if (w.IEPOPT == 1) w.pressures = MakePressureTable(r, H, false, h);
  w.IPYOPT = 2;

  if (r.Chance(0.15)) {
    // Two modifier rows below the excavation, in ascending depth.
    const double a = PlaceDepth(r, H, L, h), b = PlaceDepth(r, H, L, h);
    w.py_modifiers.push_back(
        {std::min(a, b), Typed(r.Uniform(0.5, 1)), Typed(r.Uniform(1, 1.5))});
    w.py_modifiers.push_back(
        {std::max(a, b), Typed(r.Uniform(0.5, 1)), Typed(r.Uniform(1, 1.5))});
  }
  if (r.Chance(0.15)) {
    // User curves begin one station below the excavation. There are one or two, 1 to 5 stations
    // apart, and none goes past N.
    const int first = StationOf(H, h) + 1;
    for (int i = r.Int(1, 2), s = r.Int(first, N); i > 0 && s <= N;
         --i, s += r.Int(1, 5))
      w.py_curves.push_back(MakeUserCurve(r, s));
  }
  if (r.Chance(0.2)) {
    // Roughly the moment of a cantilever of height H under active pressure.
    const double Mref = std::max(6.0 * H * H * H * w.WA, 1.0);
    w.ei_curves.push_back(
        MakeEiCurve(r, r.Chance(0.6) ? 0 : StationOf(H, h), N, EI0, Mref));
  }
  return w;
}

// Every stage copies the soil wall of the same seed. Stage i of n is dug to between (i - 0.6)/n
// and i/n of the final H, so the depths rise. With n 3 and H 6, stage 1 is at 0.8–2 m, stage 2 at
// 2.8–4 m, and stage 3 at 6 m. The seed is XORed with a constant so these draws differ from the
// soil wall's.
Project GenerateStagedWall(uint64_t seed) {
  Random r(seed ^ 0x5bd1e995u);
  Wall final = GenerateSoilWall(seed);
  final.title = "staged wall " + std::to_string(seed);
  const int n = r.Int(2, 4);
  Project p;
  const double h = final.HINC;
  for (int i = 1; i <= n; ++i) {
    Wall s = final;
    if (i < n) s.H = PlaceDepth(r, final.H * (i - 0.6) / n, final.H * i / n, h);
    // Tiebacks are in place once the excavation has passed them.
    s.tiebacks.clear();
    for (const Tieback& t : final.tiebacks)
      if (t.depth <= s.H - 0.3) s.tiebacks.push_back(t);
    bool support = !s.tiebacks.empty();
    for (const SpringRow& sp : s.springs)
      support = support || (sp.from == sp.to && sp.S > 0);
    const double u = r.Uniform(0, 1);
    // Support means installed tiebacks or a concentrated translational spring. Supported stages
    // get 3 when u is below 0.5. All other stages get 2 up to 0.85, a table up to 0.95, and no
    // pressure above that.
    s.IEPOPT = support && u < 0.5 ? 3 : u < 0.85 ? 2 : u < 0.95 ? 1 : 0;
    s.pressures.clear();
    if (s.IEPOPT == 1) s.pressures = MakePressureTable(r, s.H, false, h);
    // User curves stay below this stage's excavation.
    std::vector<UserPyCurve> curves;
    for (const UserPyCurve& c : s.py_curves)
      if (c.station * h > s.H + h) curves.push_back(c);
    s.py_curves = curves;
    p.stages.push_back(s);
  }
  return p;
}

Project GenerateWall(uint64_t seed) {
  Random r(seed ^ 0x9e3779b97f4a7c15ull);
  const double u = r.Uniform(0, 1);
  // 35 % linear walls with default options, 45 % soil walls, 20 % staged projects.
  if (u < 0.35) return {{GenerateLinearWall(seed, {})}};
  if (u < 0.8) return {{GenerateSoilWall(seed)}};
  return GenerateStagedWall(seed);
}

// A uniform wall on a uniform bed with one head load: a moment, a free-head shear, or a shear with
// zero head slope.
HetenyiWall GenerateHetenyiWall(uint64_t seed) {
  Random r(seed);
  HetenyiWall p;
  p.head = static_cast<HeadCase>(r.Int(0, 2));
  p.EI = Typed(r.LogUniform(1e4, 1e6));
  p.k = Typed(r.LogUniform(1e4, 1e6));
  p.lambda = std::pow(p.k / (4 * p.EI), 0.25);
  // lambda h from 0.04 to 0.1 keeps the mesh error below 0.5 % (it is
  // about (lambda h)^2 / 2 for the head moment's deflection), lambda L of
  // 7.5 or more the far end's influence below e^-7.5.
  const double lh = r.Uniform(0.04, 0.1);
  Wall& w = p.wall;
  w.title = "Hetenyi pile " + std::to_string(seed);
  // Spacing is rounded to 0.1 mm. Example: EI and k both 1e5 give lambda 0.707; with lh 0.07, h is
  // 0.099 and NINC is ceil(107.1) = 108.
  w.HINC = std::round(lh / p.lambda * 1e4) / 1e4;
  w.NINC =
      std::min(200, static_cast<int>(std::ceil(7.5 / (p.lambda * w.HINC))));
  // A very large allowed deflection.
  w.YALLOW = 1e3;
  w.stiffness.push_back({0, w.NINC, 1, p.EI});
  // The per-station spring is k h, left unrounded so that lambda matches the bed exactly.
  w.springs.push_back({0, w.NINC, 1, p.k * w.HINC, 0.0});
  if (p.head == HeadCase::FreeHeadMoment) {
    p.load = Typed(r.Uniform(10, 500)) * (r.Chance(0.5) ? 1 : -1);
    w.loads.push_back({1, 0, 0, 0, p.load, 0});
  } else {
    p.load = Typed(r.Uniform(10, 500)) * (r.Chance(0.5) ? 1 : -1);
    w.loads.push_back({1, 0, 0, p.load, 0, 0});
  }
  if (p.head == HeadCase::FixedHeadLoad)
    w.restraints.push_back({2, 0, 0.0, 0.0});
  return p;
}

namespace {

// Whether each record of a group holds a value per station (a range or a
// chain) rather than a concentrated one.
template <class Row>
std::vector<bool> PerStation(const std::vector<Row>& rows) {
  // A row counts per station if it spans a range, has code 2, or follows a code 2 row, whose
  // interpolation runs to this row's end. Rows {2, 0..N}, {1, 0..N} and {1, s..s} give true, true,
  // false.
  std::vector<bool> per(rows.size());
  bool continued = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    per[i] = continued || rows[i].code == 2 || rows[i].from != rows[i].to;
    continued = rows[i].code == 2;
  }
  return per;
}

}  // namespace

// Multiplies stations by f and divides the spacing by f. Values held per station are divided by f,
// so they stay the same per metre, while concentrated ones stay as they are. Example, f 2: a
// spring of 1e4 per station at h 0.1 becomes 5e3 per station at h 0.05. EI, axial P, depths in
// metres and restraint values are unchanged.
Wall Refined(const Wall& wall, int f) {
  Wall w = wall;
  w.NINC *= f;
  w.HINC /= f;
  for (Restraint& r : w.restraints) r.station *= f;
  for (StiffnessRow& s : w.stiffness) {
    s.from *= f;
    s.to *= f;
  }
  // The flags come from the unrefined rows. Scaling from and to changes no comparison between
  // them.
  const std::vector<bool> load_per = PerStation(wall.loads);
  for (size_t i = 0; i < w.loads.size(); ++i) {
    LoadRow& l = w.loads[i];
    l.from *= f;
    l.to *= f;
    if (load_per[i]) {
      l.Q /= f;
      l.T /= f;
    }
  }
  const std::vector<bool> spring_per = PerStation(wall.springs);
  for (size_t i = 0; i < w.springs.size(); ++i) {
    SpringRow& s = w.springs[i];
    s.from *= f;
    s.to *= f;
    if (spring_per[i]) {
      s.S /= f;
      s.R /= f;
    }
  }
  return w;
}

// Moves each length that decides station rounding by a relative 1e-9, with its own random sign.
// Depths that PlaceDepth put on a station or half-station tie end up just to one side of it.
Project Perturbed(const Project& project, uint64_t seed) {
  Random r(seed ^ 0xc2b2ae3d27d4eb4full);
  Project p = project;
  auto nudge = [&](double& v) { v *= 1 + (r.Chance(0.5) ? 1e-9 : -1e-9); };
  for (Wall& w : p.stages) {
    nudge(w.HINC);
    nudge(w.H);
    nudge(w.ZWB);
    nudge(w.ZWE);
    for (SoilLayer& l : w.layers) nudge(l.bottom);
    for (Tieback& t : w.tiebacks) nudge(t.depth);
    for (PyModifier& m : w.py_modifiers) nudge(m.depth);
    for (PressureRow& row : w.pressures) nudge(row.depth);
  }
  return p;
}

// Scales lateral loads, couples, tieback prestress, prescribed deflections and slopes, and the
// pressure table. Axial P, springs, EI and soil are left alone. P multiplies the deflection in the
// bending equation, so scaling it would change the response itself and not only its size.
Wall ScaledLoads(const Wall& wall, double factor) {
  Wall w = wall;
  for (LoadRow& l : w.loads) {
    l.Q *= factor;
    l.T *= factor;
  }
  for (Tieback& t : w.tiebacks) t.prestress *= factor;
  for (Restraint& r : w.restraints) {
    r.deflection *= factor;
    r.slope *= factor;
  }
  for (PressureRow& row : w.pressures) row.pressure *= factor;
  return w;
}

namespace {

// Adds one project for each element of the given list in each stage, with that element erased. Two
// stages holding 3 tiebacks and 1 tieback give four projects.
template <class T>
void EachRemoved(const Project& p, std::vector<T> Wall::*list,
                 std::vector<Project>& out) {
  for (size_t s = 0; s < p.stages.size(); ++s)
    for (size_t i = 0; i < (p.stages[s].*list).size(); ++i) {
      Project q = p;
      auto& v = q.stages[s].*list;
      v.erase(v.begin() + static_cast<long>(i));
      out.push_back(std::move(q));
    }
}

}  // namespace

// Candidates come in this order: leading stages, each stage alone, single removals of list
// entries, layer removals, then plainer settings. The deepest layer is never removed.
std::vector<Project> Simplifications(const Project& p) {
  std::vector<Project> out;
  // Fewer stages: the first ones only, or one stage alone.
  for (size_t n = 1; n < p.stages.size(); ++n)
    out.push_back(
        {{p.stages.begin(), p.stages.begin() + static_cast<long>(n)}});
  if (p.stages.size() > 1)
    for (const Wall& w : p.stages) out.push_back({{w}});
  EachRemoved(p, &Wall::tiebacks, out);
  EachRemoved(p, &Wall::surcharges, out);
  EachRemoved(p, &Wall::loads, out);
  EachRemoved(p, &Wall::springs, out);
  EachRemoved(p, &Wall::restraints, out);
  EachRemoved(p, &Wall::py_curves, out);
  EachRemoved(p, &Wall::ei_curves, out);
  EachRemoved(p, &Wall::py_modifiers, out);
  // Layers but the last: the one below takes the place.
  for (size_t s = 0; s < p.stages.size(); ++s)
    for (size_t i = 0; i + 1 < p.stages[s].layers.size(); ++i) {
      Project q = p;
      auto& v = q.stages[s].layers;
      v.erase(v.begin() + static_cast<long>(i));
      out.push_back(std::move(q));
    }
  // Plainer settings, in every stage at once.
  auto each = [&](auto change) {
    Project q = p;
    for (Wall& w : q.stages) change(w);
    // A change that leaves the SI input text identical adds nothing, so no candidate repeats p.
    if (InputText(q, Units::SI) != InputText(p, Units::SI))
      out.push_back(std::move(q));
  };
  each([](Wall& w) { w.ZWB = w.ZWE = Typed(w.length() + 50); });
  each([](Wall& w) { w.ZWE = Typed(w.length() + 50); });
  each([](Wall& w) { w.IWATER = 0; });
  each([](Wall& w) { w.QPRE = 0; });
  each([](Wall& w) { w.BETA = 0; });
  each([](Wall& w) { w.MODFAC = 1; });
  each([](Wall& w) { w.WP = w.WA; });
  each([](Wall& w) {
    if (w.IEPOPT == 3) w.IEPOPT = 2;
  });
  each([](Wall& w) {
    if (!w.stiffness.empty())
      w.stiffness = {{0, w.NINC, 1, w.stiffness.front().EI}};
  });
  return out;
}

// One line summing up the wall. kSoils is indexed by soil type and pressure by IEPOPT, so types
// must be 1 to 7 and IEPOPT 0 to 3. The head text is cut off at 95 characters.
std::string Describe(const Wall& w) {
  static const char* const kSoils[] = {
      "",     "soft clay", "stiff clay (water)", "stiff clay (dry)",
      "sand", "silt",      "strong rock",        "weak rock"};
  char head[96];
  std::snprintf(head, sizeof head, "NINC %d, h %g m, H %g m", w.NINC, w.HINC,
                w.H);
  std::string d = head;
  if (!w.layers.empty()) {
    d += "; soils:";
    for (const SoilLayer& l : w.layers)
      d += std::string(" ") + kSoils[l.type] + ",";
    // Removes the trailing comma left by the last soil.
    d.pop_back();
    if (w.ZWB < w.length()) d += "; water behind";
    if (w.ZWE < w.length()) d += ", in front";
    if (w.QPRE > 0) d += "; uniform surcharge";
    if (!w.surcharges.empty())
      d += "; " + std::to_string(w.surcharges.size()) + " surcharges";
    if (w.BETA > 0) d += "; sloping backfill";
  }
  const char* const pressure[] = {
      "", "; pressure table", "; generated pressure", "; trapezoidal pressure"};
  d += pressure[w.IEPOPT];
  if (!w.tiebacks.empty())
    d += "; " + std::to_string(w.tiebacks.size()) + " tiebacks";
  bool rot = false, spring = false;
  for (const SpringRow& s : w.springs) {
    rot = rot || s.R != 0;
    spring = spring || s.S != 0;
  }
  if (spring) d += "; springs";
  if (rot) d += "; rotational springs";
  for (const Restraint& r : w.restraints) {
    const char* what = r.code == 1   ? "deflection"
                       : r.code == 2 ? "slope"
                                     : "deflection and slope";
    d += std::string("; ") + what + " at " + std::to_string(r.station);
  }
  bool torque = false, axial = false;
  for (const LoadRow& l : w.loads) {
    torque = torque || l.T != 0;
    axial = axial || l.P != 0;
  }
  if (torque) d += "; torque";
  if (axial) d += "; axial load";
  if (!w.ei_curves.empty()) d += "; moment-EI curve";
  if (!w.py_curves.empty()) d += "; user p-y curves";
  if (!w.py_modifiers.empty()) d += "; p-y modifiers";
  return d;
}

std::string Describe(const Project& p) {
  // For several stages: the count, each stage's pressure option, then the last stage, such as "3
  // stages (pressure options 2 2 3), last: …".
  if (p.stages.size() == 1) return Describe(p.stages.front());
  std::string d = std::to_string(p.stages.size()) + " stages (pressure options";
  for (const Wall& w : p.stages) d += " " + std::to_string(w.IEPOPT);
  return d + "), last: " + Describe(p.stages.back());
}

}  // namespace kestra::property
