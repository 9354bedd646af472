/*
 * Implements the p-y curve models: soft clay, stiff clay with and without free water, sand, silt,
 * strong rock and weak rock. Each model takes a PyPointInput and checks its inputs. It returns a
 * PyCurve of kCurvePoints y and p pairs with the ultimate resistance pu and the shift the caller
 * applies; on bad input it sets an error text and leaves the points unset. Sand and silt share
 * SandResistance for the wedge and flow terms, SandFactorA and SandFactorB for the depth factors,
 * and SandShape for the line, parabola and line construction. SandUltimate also serves the
 * equivalent-depth integration.
 */
#include "py_models.h"

#include <algorithm>
#include <cmath>

namespace kestra {
namespace {

constexpr double kPi = 3.1416;  // the constant the criteria were coded with

double Table(const double (&xs)[10], const double (&vs)[10], int n, double x) {
  if (x <= xs[0]) return vs[0];
  for (int i = 1; i < n; ++i)
    if (x <= xs[i])
      return vs[i - 1] + (vs[i] - vs[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
  // Beyond the table the last segment goes on.
  return vs[n - 2] + (vs[n - 1] - vs[n - 2]) * (x - xs[n - 2]) / (xs[n - 1] - xs[n - 2]);
}

// Input check for the clay models: positive width first, then positive E50. A NaN fails either
// test.
bool WidthAndStrainOk(const PyPointInput& in, PyCurve& c) {
  if (!(in.b > 0.0)) {
    c.error = "THE WIDTH FOR SOIL RESISTANCE, WP, MUST BE POSITIVE";
    return false;
  }
  if (!(in.e50 > 0.0)) {
    c.error = "E50 MUST BE POSITIVE FOR A CLAY OR SILT LAYER";
    return false;
  }
  return true;
}

// Example: b = 2, SIGV_LP = 10 and c = 3 give 20 − 12 = 8. A result at or below 1e-10 becomes 0,
// so cohesion large enough to cancel the stress leaves no shift.
double ClayShift(const PyPointInput& in) {
  const double s = in.b * in.SIGV_LP - 2 * in.c * in.b;
  return s <= 1.0e-10 ? 0.0 : s;
}

// The generator keeps RWA at 1 or above. Below 1.1 the elements are treated as a continuous wall.
bool ContinuousWall(const PyPointInput& in) { return in.RWA < 1.1; }

struct SandTerms {
  double pst, psd, Ka;
};

// pst is the wedge resistance at depth x, with K0 fixed at 0.4, α = φ/2 and β = π/4 + φ/2. psd is
// the flow-around term, which grows with tan β to the eighth power. φ is in radians, and Ka =
// tan²(π/4 − φ/2).
SandTerms SandResistance(const PyPointInput& in, double x) {
  const double phi = in.phi, alpha = phi / 2, beta = kPi / 4 + phi / 2;
  const double K0 = 0.4;
  const double Ka = std::pow(std::tan(kPi / 4 - phi / 2), 2);
  const double g = in.gamma, b = in.b;
  const double tb = std::tan(beta), tbp = std::tan(beta - phi);
  const double pst =
      g * x *
      (K0 * x * std::tan(phi) * std::sin(beta) / (tbp * std::cos(alpha)) +
       tb / tbp * (b + x * tb * std::tan(alpha)) +
       K0 * x * tb * (std::tan(phi) * std::sin(beta) - std::tan(alpha)) - Ka * b);
  const double psd = Ka * b * g * x * (std::pow(tb, 8) - 1) +
                     K0 * b * g * x * std::tan(phi) * std::pow(tb, 4);
  return {pst, psd, Ka};
}

// Passive resistance of a continuous wall with wall friction phi/2.
double ContinuousSand(const PyPointInput& in, double x) {
  const double phi = in.phi, d = phi / 2;
  // The square root's argument is clamped at 0, so a negative product gives Kpc = cos²φ/cos δ
  // instead of NaN.
  const double root = std::sqrt(std::max(0.0, std::sin(phi + d) * std::sin(phi) / std::cos(d)));
  const double Kpc = std::pow(std::cos(phi), 2) / (std::cos(d) * std::pow(1 - root, 2));
  return in.b * Kpc * in.gamma * x;
}

}  // namespace

double SandFactorA(double r) {
  static const double xs[10] = {0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
  static const double vs[10] = {2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88, 0.88};
  return Table(xs, vs, 10, r);
}

// Gives factor B for pm from x/b. It stays 0.50 beyond x/b = 6.
double SandFactorB(double r) {
  static const double xs[10] = {0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
  static const double vs[10] = {2.14, 1.83, 1.54, 1.27, 1.05, 0.86, 0.71, 0.53, 0.50, 0.50};
  return Table(xs, vs, 10, r);
}

// Only the first six entries are read; the rest are zero padding. Beyond x/b = 5 the last segment
// continues with slope 0.01, so As(6) = 0.61.
double StiffClayAs(double r) {
  static const double xs[10] = {0, 1, 2, 3, 4, 5};
  static const double vs[10] = {0.0, 0.223, 0.46, 0.55, 0.59, 0.6};
  return Table(xs, vs, 6, r);
}

// Np = 3 + γxe/c + 0.5xe/b, capped at 9 and taken at the equivalent depth. Example: c = 5, γ =
// 0.5, b = 2, xe = 4 give Np = 4.4 and pu = 44. A continuous wall uses 2cb + γxb at the actual
// depth instead. At 8 y50 the cube-root law reaches pu, and the last point, at 9.6 y50, holds
// there.
PyCurve SoftClayCurve(const PyPointInput& in) {
  PyCurve cv;
  if (!WidthAndStrainOk(in, cv)) return cv;
  const double c = in.c, b = in.b, g = in.gamma;
  // Zero or negative cohesion gives Np = 0 and therefore pu = 0.
  const double Np = c > 0 ? 3 + g * in.xe / c + 0.5 * in.xe / b : 0.0;
  double pu = std::min(Np, 9.0) * c * b;
  if (ContinuousWall(in)) pu = 2 * c * b + in.x * g * b;
  const double y50 = 2.5 * in.e50 * b;
  static const double f[kCurvePoints] = {0,    0.00025, 0.0025, 0.0075, 0.02, 0.04,
                                         0.06, 0.1,     0.15,   0.225,  0.3,  0.4,
                                         0.5,  0.65,    0.8,    1.0,    1.2};
  // K0 is the secant slope of the cube-root law at y = 1e-14. It is used only for points below
  // that, so p rises from 0 at y = 0 without the cube root's infinite slope.
  cv.K0 = 0.5 * pu * std::pow(y50 / 1.0e-14, 2.0 / 3.0) / y50;
  for (int k = 0; k < kCurvePoints; ++k) {
    const double y = 8 * y50 * f[k];
    cv.y[k] = y;
    if (y < 1.0e-14)
      cv.p[k] = y * cv.K0;
    else
      cv.p[k] = y <= 8 * y50 ? 0.5 * pu * std::cbrt(y / y50) : pu;
  }
  cv.pu = pu;
  cv.shift = ClayShift(in);
  return cv;
}

// Stiff clay below water: pc is the smaller of the wedge and flow values, the wedge using the
// average strength ca, and As comes from x/b. The y points are As·y50 times gk. The branch is
// chosen by comparing y with multiples of a = As·y50: root law, then a softening term, then a
// linear drop from 6a to 18a, then the residual.
PyCurve StiffClayWithFreeWaterCurve(const PyPointInput& in) {
  PyCurve cv;
  if (!WidthAndStrainOk(in, cv)) return cv;
  const double c = in.c, ca = in.ca, b = in.b, g = in.gamma, x = in.x;
  const double pct = 2 * ca * b + g * b * x + 2.83 * ca * x;
  const double pcd = 11 * c * b;
  double pc = std::min(pct, pcd);
  if (ContinuousWall(in)) pc = x * g * b + 2 * c * b;
  const double As = StiffClayAs(x / b);
  const double y50 = in.e50 * b;
  static const double gk[kCurvePoints] = {0,   0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0,
                                          4.5, 5.0, 5.5, 6.0, 10,  14,  18,  200};
  const double kx = in.k * x;
  for (int k = 0; k < kCurvePoints; ++k) {
    const double y = As * y50 * gk[k];
    const double a = As * y50;
    double p;
    if (y <= a)
      p = 0.5 * pc * std::sqrt(y / y50);
    else if (y <= 6 * a)
      p = 0.5 * pc * std::sqrt(y / y50) - 0.055 * pc * std::pow(y / a - 1, 1.25);
    else if (y <= 18 * a)
      p = 0.5 * pc * std::sqrt(6 * As) - 0.411 * pc - 0.0625 / y50 * pc * (y - 6 * a);
    else
      p = 0.5 * pc * std::sqrt(6 * As) - 0.411 * pc - 0.75 * pc * As;
    cv.y[k] = y;
    // Never above the initial straight line; without a modulus there is none.
    cv.p[k] = kx > 0.0 ? std::min(p, kx * y) : p;
  }
  cv.pu = pc;
  cv.shift = ClayShift(in);
  return cv;
}

PyCurve StiffClayWithoutFreeWaterCurve(const PyPointInput& in) {
  PyCurve cv;
  if (!WidthAndStrainOk(in, cv)) return cv;
  const double c = in.c, ca = in.ca, b = in.b, g = in.gamma, x = in.x;
  double pu = std::min(3 * ca * b + g * b * x + 0.5 * ca * x, 9 * c * b);
  if (ContinuousWall(in)) pu = x * g * b + 2 * c * b;
  const double y50 = 2.5 * in.e50 * b;
  static const double h[15] = {0,     1.0e-5, 5.0e-5, 1.0e-4, 5.0e-4, 0.001, 0.005, 0.01,
                               0.025, 0.05,   0.075,  0.1,    0.25,   0.5,   1.0};
  for (int k = 0; k < kCurvePoints; ++k) {
    // The first fifteen points span up to 16 y50, and the last two sit at 18 and 20 y50. At 16 y50
    // the quarter-power law gives 0.5·pu·2 = pu, so the curve joins pu without a step.
    const double y = k < 15 ? 16 * y50 * h[k] : (k == 15 ? 18 : 20) * y50;
    cv.y[k] = y;
    cv.p[k] = y <= 16 * y50 ? 0.5 * pu * std::pow(y / y50, 0.25) : pu;
  }
  cv.pu = pu;
  cv.shift = ClayShift(in);
  return cv;
}

// Gives the ultimate sand resistance at depth x: the continuous-wall value, or factor A times the
// smaller of the wedge and flow terms. The factor reads in.x, so callers set in.x to the same
// depth.
double SandUltimate(const PyPointInput& in, double x) {
  if (ContinuousWall(in)) return ContinuousSand(in, x);
  const SandTerms t = SandResistance(in, x);
  return SandFactorA(in.x / in.b) * std::min(t.pst, t.psd);
}

namespace {

// The parabola C y^(1/n) through (ym, pm) and the slope m of the straight
// part on to (yu, pu); yk where the parabola meets the initial line.
struct ParabolaShape {
  double m, n, C, yk;
};

// yk, or 2 b at the surface and where the constants leave it undefined.
double InitialLineMeetsParabola(double C, double n, double kx, double x,
                                double b) {
  // Solving kx·y = C·y^(1/n) gives y = (C/kx)^(n/(n−1)). At the surface, without a modulus, with n
  // = 1 or with C ≤ 0, it returns 2b, which for positive b exceeds yu = 3b/80.
  if (x > 0 && kx > 0 && n != 1.0 && C > 0) return std::pow(C / kx, n / (n - 1));
  return 2 * b;
}

// The sand construction: initial line k x y, parabola C y^(1/n) up to ym,
// straight to (yu, pu). `pm` is the resistance at ym; the shape constants
// are the caller's, as sand and silt define them differently.
void SandShape(double pu, double pm, double b, double kx,
               const ParabolaShape& shape, PyCurve& cv) {
  // Example: for b = 60, ym is 1 and yu is 2.25.
  double ym = b / 60, yu = 3 * b / 80;
  const double m = shape.m, n = shape.n, C = shape.C;
  // Without an initial modulus the initial line sets no limit.
  const bool has_k = kx > 0.0;
  double yk = has_k ? shape.yk : 0.0;
  // When the initial line would meet the parabola past yu, yu moves to where the line reaches pu,
  // and ym is scaled by the same ratio. yk is then set to ym/10, so the initial line governs the
  // early points.
  if (has_k && yk > yu) {
    ym = ym / yu * (pu / kx);
    yu = pu / kx;
    yk = ym / 10;
  }
  // The break point yb is yk when yk lies within ym/5, otherwise ym/10, so the first three points
  // trace the initial line.
  const double yb = yk <= ym / 5 ? yk : ym / 10;
  double ys[kCurvePoints] = {0, yb / 2, yb};
  // The 17 points are 0, yb/2, yb, nine even steps from yb toward ym, ym, the two thirds between
  // ym and yu, yu and 1.2 yu.
  for (int j = 1; j <= 9; ++j) ys[2 + j] = yb + j * (ym - yb) / 10;
  ys[12] = ym;
  ys[13] = (2 * ym + yu) / 3;
  ys[14] = (ym + 2 * yu) / 3;
  ys[15] = yu;
  ys[16] = 1.2 * yu;
  for (int k = 0; k < kCurvePoints; ++k) {
    const double y = ys[k];
    double p;
    if (has_k && y <= yk && y < ym)
      p = kx * y;
    else if (y < ym)
      p = C * std::pow(y, 1 / n);
    else if (y < yu)
      p = pm + m * (y - ym);
    else
      p = pu;
    // Caps every point by the initial line, so no branch rises above kx·y.
    if (has_k) p = std::min(p, kx * y);
    cv.y[k] = y;
    cv.p[k] = p;
  }
}

bool FrictionOk(const PyPointInput& in, PyCurve& cv) {
  if (!(in.b > 0.0)) {
    cv.error = "THE WIDTH FOR SOIL RESISTANCE, WP, MUST BE POSITIVE";
    return false;
  }
  if (!(in.phi > 0.0)) {
    cv.error = "THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT";
    return false;
  }
  return true;
}

}  // namespace

// Sand at the equivalent depth: pu = A·ps and pm = B·ps, with A and B read at the actual x/b. The
// exponent n and constant C make the parabola pass through (ym, pm) with the straight part's slope
// m there. The shift is the active pressure from SIGV_LP and becomes 0 below 1e-5.
PyCurve SandCurve(const PyPointInput& in) {
  PyCurve cv;
  if (!FrictionOk(in, cv)) return cv;
  const SandTerms t = SandResistance(in, in.xe);
  cv.pst = t.pst;
  cv.psd = t.psd;
  double ps = std::min(t.pst, t.psd);
  if (ContinuousWall(in)) ps = ContinuousSand(in, in.xe);
  cv.A = SandFactorA(in.x / in.b);
  cv.B = SandFactorB(in.x / in.b);
  const double pu = cv.A * ps, pm = cv.B * ps;
  const double ym = in.b / 60, yu = 3 * in.b / 80, kx = in.k * in.x;
  ParabolaShape shape;
  shape.m = (pu - pm) / (yu - ym);
  // A zero product m·ym sets n to 1, and InitialLineMeetsParabola then returns 2b.
  shape.n = shape.m * ym != 0.0 ? pm / (shape.m * ym) : 1.0;
  shape.C = shape.n != 0.0 ? pm / std::pow(ym, 1 / shape.n) : 0.0;
  shape.yk = InitialLineMeetsParabola(shape.C, shape.n, kx, in.x, in.b);
  SandShape(pu, pm, in.b, kx, shape, cv);
  cv.pu = pu;
  cv.ps = ps;
  const double s = in.SIGV_LP * t.Ka * in.b;
  cv.shift = s < 1.0e-5 ? 0.0 : s;
  return cv;
}

// Silt combines sand resistance ps, used only with a positive φ, and clay resistance pc. pu =
// A·ps, and the parabola runs through pk = 1.5 ps + pc at ym. Unlike sand, a zero friction angle
// passes here, leaving ps and Ka at 0.
PyCurve SiltCurve(const PyPointInput& in) {
  PyCurve cv;
  if (!(in.b > 0.0)) {
    cv.error = "THE WIDTH FOR SOIL RESISTANCE, WP, MUST BE POSITIVE";
    return cv;
  }
  const double b = in.b, c = in.c, g = in.gamma, x = in.x;
  double ps = 0.0, Ka = 0.0;
  if (in.phi > 0.0) {
    const SandTerms t = SandResistance(in, in.xe);
    ps = std::min(t.pst, t.psd);
    Ka = t.Ka;
    if (ContinuousWall(in)) ps = ContinuousSand(in, in.xe);
  }
  double pc = 0.0;
  if (c > 0) pc = c * std::min(3 + g * in.xe / c + 0.5 * in.xe / b, 9.0) * b;
  if (ContinuousWall(in)) pc = x * g * b + 2 * c * b;
  cv.A = SandFactorA(x / b);
  cv.B = SandFactorB(x / b);
  cv.pc = pc;
  cv.ps = ps;
  const double pu = cv.A * ps;
  const double pk = 1.5 * ps + pc;
  const double ym = b / 60, yu = 3 * b / 80;
  const double m = (pu - pk) / (yu - ym);
  // Taking |m| keeps n positive when pk exceeds pu and the straight part falls.
  const double n = m != 0.0 ? pk / (std::fabs(m) * ym) : 1.0;
  const double C = n != 0.0 ? pk / std::pow(ym, 1 / n) : 0.0;
  const double kx = in.k * x;
  const double yk = InitialLineMeetsParabola(C, n, kx, x, b);
  // Arrangement 1 is the line, parabola and line shape. When the initial line misses the parabola
  // and a modulus exists, arrangement 2 applies if the line meets the straight part at y2 between
  // ym and yu. Arrangement 3 applies if the line reaches pu at or after yu; otherwise arrangement
  // 1 stays.
  int arrangement = 1;
  double y2 = 0.0, y3 = 0.0;
  if (!(yk >= 0 && yk < ym) && kx > 0) {
    // y2 solves kx·y = pk + m(y − ym). Equal slopes give −1, so the range test fails.
    y2 = kx != m ? (pk - m * ym) / (kx - m) : -1.0;
    if (y2 >= ym && y2 < yu) {
      arrangement = 2;
    } else {
      y3 = pu / kx;
      if (y3 >= yu) arrangement = 3;
    }
  }
  if (arrangement == 1) {
    SandShape(pu, pk, b, kx, {m, n, C, yk}, cv);
  } else if (arrangement == 2) {
    // Arrangement 2 puts points along the initial line up to y2, then five steps on to yu along
    // the straight part, then yu, 1.1 yu and 1.2 yu at pu.
    const double f[9] = {0, 1, 2, 3, 4, 5, 7, 8, 8};
    for (int k = 0; k < 9; ++k) cv.y[k] = y2 * f[k] / 8;
    for (int j = 1; j <= 5; ++j) cv.y[8 + j] = y2 + j * (yu - y2) / 6;
    cv.y[14] = yu;
    cv.y[15] = 1.1 * yu;
    cv.y[16] = 1.2 * yu;
    for (int k = 0; k < kCurvePoints; ++k) {
      const double y = cv.y[k];
      cv.p[k] = y <= y2 ? kx * y : y <= yu ? kx * y2 + m * (y - y2) : pu;
    }
  } else {
    // Arrangement 3 follows the initial line toward pu at y3 in twelve even steps, then holds pu
    // from y3 to 1.2 y3.
    for (int j = 0; j <= 11; ++j) cv.y[j] = j * y3 / 12;
    const double tail[5] = {1.0, 1.05, 1.1, 1.15, 1.2};
    for (int j = 0; j < 5; ++j) cv.y[12 + j] = tail[j] * y3;
    for (int k = 0; k < kCurvePoints; ++k)
      cv.p[k] = cv.y[k] <= y3 ? kx * cv.y[k] : pu;
  }
  if (kx > 0)
    for (int k = 0; k < kCurvePoints; ++k) cv.p[k] = std::min(cv.p[k], kx * cv.y[k]);
  cv.pu = pu;
  // The shift is the active pressure from SIGV_LP less the cohesion term 2c√Ka·b, and becomes 0
  // below 1e-5. With zero φ, Ka is 0 and so is the shift.
  const double s = in.SIGV_LP * Ka * b - 2 * c * std::sqrt(Ka) * b;
  cv.shift = s < 1.0e-5 ? 0.0 : s;
  return cv;
}

// su = c/2 and Es = 2000 su. The initial line ends at y1 = 0.0004 b with p1 = 0.8 su·b, then rises
// at slope 100 su to pu = su·b at y2 = 0.0024 b. The caller's multiplier pm is applied here, hence
// multiplied = true.
PyCurve StrongRockCurve(const PyPointInput& in, double pm) {
  PyCurve cv;
  cv.multiplied = true;
  if (!(in.b > 0.0)) {
    cv.error = "THE WIDTH FOR SOIL RESISTANCE, WP, MUST BE POSITIVE";
    return cv;
  }
  const double su = in.c / 2;
  if (!(su > 1.0e-10)) {
    cv.error = "THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT";
    return cv;
  }
  const double Es = 2000 * su, y1 = 0.0004 * in.b, p1 = Es * y1, pu = su * in.b;
  const double y2 = (pu - p1) / (100 * su) + y1;
  for (int k = 0; k < kCurvePoints; ++k) {
    // Points are y2/15 apart, so point 15 falls on y2 and point 16 lies beyond it at the residual.
    const double y = k * y2 / 15;
    cv.y[k] = y;
    if (y < y1)
      cv.p[k] = pm * Es * y;
    else if (y < y2)
      cv.p[k] = pm * (p1 + 100 * su * (y - y1));
    else
      cv.p[k] = 0.5 * in.gamma * in.b * in.x;  // residual, without multiplier
  }
  cv.su = su;
  cv.pu = pu;
  return cv;
}

PyCurve WeakRockCurve(const PyPointInput& in) {
  PyCurve cv;
  if (!(in.b > 0.0) || !(in.e50 > 0.0) || !(in.k > 0.0)) {
    cv.error = "KRM, THE ROCK MASS MODULUS AND WP MUST BE POSITIVE FOR WEAK ROCK";
    return cv;
  }
  const double b = in.b, qu = in.c;
  const double alpha = 1 - in.six * 0.006667;
  // xr is the depth below the layer top.
  const double xr = in.x - in.layer_top + 1.0e-8;
  double pur, Kir;
  // Within 3b of the layer top, pur and Kir grow with depth, and below that they hold. At xr = 3b
  // both forms give 5.2·alpha·qu·b and 500·k, so they join without a step.
  if (xr <= 3 * b) {
    pur = alpha * qu * (b + 1.4 * xr);
    Kir = in.k * (100 + (400 * xr / 3) / b);
  } else {
    pur = 5.2 * alpha * qu * b;
    Kir = 500 * in.k;
  }
  const double yrm = in.e50 * b;
  // yA is where the initial line Kir·y meets 0.5·pur·(y/yrm)^0.25, from y^0.75 =
  // pur/(2·yrm^0.25·Kir).
  const double yA = std::pow(pur / (2 * std::pow(yrm, 0.25) * Kir), 1 / (1 - 0.25));
  static const double f[kCurvePoints] = {0.0005, 0.001, 0.003, 0.006, 0.009, 0.02,
                                         0.04,   0.06,  0.08,  0.1,   0.25,  0.5,
                                         0.75,   1.0,   4.0,   8.0,   12.0};
  for (int k = 0; k < kCurvePoints; ++k) {
    const double y = yrm * f[k];
    cv.y[k] = y;
    // Below yA the curve follows the initial line; above it, the quarter-power law capped at pur.
    cv.p[k] = y < yA ? Kir * y : std::min(0.5 * pur * std::pow(y / yrm, 0.25), pur);
  }
  cv.pu = pur;
  // The shift is b times SIGV_LP less qu, and becomes 0 below 1e-5.
  const double s = b * (in.SIGV_LP - qu);
  cv.shift = s < 1.0e-5 ? 0.0 : s;
  return cv;
}

}  // namespace kestra
