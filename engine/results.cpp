#include "results.h"

#include <cmath>
#include <initializer_list>

#include "beam_solver.h"

namespace kestra {

void ExtrapolateFictitious(int NINC, StationArray& Y) {
  Y[StationIndex(-2)] = 2 * Y[StationIndex(-1)] - Y[StationIndex(0)];
  Y[StationIndex(NINC + 2)] =
      2 * Y[StationIndex(NINC + 1)] - Y[StationIndex(NINC)];
}

namespace {

// A concentrated moment J at a station: the moment below it is J larger than
// above it. The difference scheme's moment at that station lies halfway.
struct Jump {
  int station;
  double J;
};

// One term of a difference formula over the moments: the station, its
// weight, and whether the wall's own moment is meant at an end station (the
// moment inside the wall) or the difference scheme's (halfway through the
// step from zero outside the wall).
struct Term {
  int station;
  double weight;
  bool own = true;
};

class Moments {
 public:
  Moments(const StationModel& m, const StationArray& Y) : m_(m) {
    const double h2 = m.HINC * m.HINC;
    for (int s = -1; s <= m.NINC + 2; ++s) {
      const int i = StationIndex(s);
      M_[i] = m.EI[i] * (Y[i - 1] - 2 * Y[i] + Y[i + 1]) / h2;
    }
    // The axial force at an end station enters its equations as a couple, h P
    // times the slope, that the wall's end does not carry: an axial load
    // bends no free end.
    const int t = StationIndex(0), n = StationIndex(m.NINC);
    top_axial_ = -m.P[t] * (Y[t + 1] - Y[t - 1]) / 2;
    tip_axial_ = m.P[n] * (Y[n + 1] - Y[n - 1]) / 2;
  }

  // The wall's own stiffness at s against the share the scheme holds there.
  double Factor(int s) const { return 1.0 / StiffnessShare(m_.EI, m_.NINC, s); }
  double Value(const Term& t) const {
    const double v = M_[StationIndex(t.station)];
    return t.own ? v * Factor(t.station) : v;
  }
  // The moment printed: at an end, without the axial force's couple (the
  // differences of the moments keep it, as the equations hold it).
  double Printed(int s) const {
    const double v = Value({s, 1.0});
    return s == 0 ? v + top_axial_ : s == m_.NINC ? v + tip_axial_ : v;
  }
  // How much of the jump at `at` the moment of term t carries.
  double Share(const Term& t, int at) const {
    if (t.station < at) return 0.0;
    if (t.station > at) return 1.0;
    if (t.own && at == 0) return 1.0;  // the moment just below the head
    if (t.own && at == m_.NINC) return 0.0;  // just above the tip
    return 0.5;
  }
  double Apply(std::initializer_list<Term> terms, double over,
               const std::vector<Jump>& jumps) const {
    double v = 0.0;
    for (const Term& t : terms) v += t.weight * Value(t);
    for (const Jump& j : jumps) {
      double carried = 0.0;
      for (const Term& t : terms) carried += t.weight * Share(t, j.station);
      v -= carried * j.J;
    }
    return v / over;
  }

 private:
  const StationModel& m_;
  StationArray M_{};
  double top_axial_ = 0.0, tip_axial_ = 0.0;
};

// What is left of the difference equation at station i when the solved
// deflections are put in: a restraint that replaced equations shows here.
double Residual(const StationModel& m, const StationArray& QW,
                const StationArray& SW, const StationArray& Y, int i) {
  const EquationRow e = EquationAt(m, QW, SW, i);
  return e.a * Y[i - 2] + e.b * Y[i - 1] + e.c * Y[i] + e.d * Y[i + 1] +
         e.e * Y[i + 2] - e.f;
}

}  // namespace

bool ComputeResults(const StationModel& m, const StationArray& Y,
                    const std::vector<TorqueEntry>& torques,
                    std::vector<StationResult>& rows, const StationArray* QW,
                    const StationArray* SW) {
  const double h = m.HINC, h2 = h * h;
  const int N = m.NINC;
  const Moments M(m, Y);

  std::vector<Jump> jumps;
  for (const TorqueEntry& t : torques) jumps.push_back({t.station, 2 * h * t.tau});
  // Restraints inside the wall act as concentrated moments: a rotational
  // spring with its stiffness times the slope, a specified slope with the
  // moment that holds it (the imbalance of the equations it replaced). At
  // the ends the wall's own moment already holds them.
  const StationArray& qw = QW ? *QW : m.Q;
  const StationArray& sw = SW ? *SW : m.S;
  for (int s = 1; s < N; ++s) {
    const int i = StationIndex(s);
    if (m.R[i] != 0.0) jumps.push_back({s, m.R[i] * (Y[i + 1] - Y[i - 1]) / (2 * h)});
    if (m.KCASE[i - 1] == kBeforeSpecifiedSlope &&
        m.KCASE[i + 1] == kAfterSpecifiedSlope) {
      const double above = Residual(m, qw, sw, Y, i - 1);
      const double below = Residual(m, qw, sw, Y, i + 1);
      jumps.push_back({s, (above - below) / h2});
    }
  }

  rows.assign(N + 2, StationResult{});
  bool finite = true;
  for (int s = 0; s <= N + 1; ++s) {
    const int i = StationIndex(s);
    StationResult& r = rows[s];
    r.x = h * s;
    r.deflection = Y[i];
    r.slope = (Y[i + 1] - Y[i - 1]) / (2 * h);
    if (s <= N) {
      r.moment = M.Printed(s);
      r.ei = m.EI[i] * M.Factor(s);
      // The station's own balance: at an end, that of its half increment.
      r.reaction =
          M.Apply({{s - 1, 1.0}, {s, -2.0, false}, {s + 1, 1.0}}, h, jumps);
      if (s == 0 || s == N) {
        // The shear just inside an end is what acts there concentrated: the
        // half increment's balance less its share of the spread loads and
        // of the soil.
        const double spread = (qw[i] - m.Qc[i]) - (sw[i] - m.Sc[i]) * Y[i];
        r.shear = (s == 0 ? 1.0 : -1.0) * (r.reaction - spread);
      } else {
        r.shear = M.Apply({{s + 1, 1.0}, {s - 1, -1.0}}, 2 * h, jumps);
      }
    }
    for (double v : {r.deflection, r.slope, r.moment, r.shear, r.reaction})
      if (!std::isfinite(v)) finite = false;
  }
  return finite;
}

}  // namespace kestra
