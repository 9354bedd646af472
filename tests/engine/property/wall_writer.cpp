/*
 * Turns a Project into the text of an input deck, one problem per stage, with each SI value
 * multiplied into the chosen unit system. ScaleFor picks the factors, Writer appends
 * space-separated lines to a caller's string, and WriteProblem writes a line of counts and
 * options. It follows with restraints, stiffness, loads, springs, tiebacks, p-y modifiers, the
 * pressure table, soil data, user p-y curves and moment-EI curves in that order, ending with a
 * terminator integer.
 */
#include <cstdio>
#include <initializer_list>

#include "wall.h"

namespace kestra::property {
namespace {

// An inch is exactly 0.0254 m and a pound-force 4.4482216152605 N, so these are about 39.37 in per
// metre and 224.8 lb per kilonewton.
constexpr double kInchesPerMetre = 1.0 / 0.0254;
constexpr double kPoundsPerKilonewton = 1000.0 / 4.4482216152605;

// What each written value is multiplied by, from SI.
struct Scale {
  double L = 1.0;            // length
  double F = 1.0;            // force
  double tieback_L = 1.0;    // tieback depth, unbonded length, spacing
  double surcharge_L = 1.0;  // surcharge distance and strip width

  // In English units this turns kN/m2 into psi, and weight() turns kN/m3 into lb/in3.
  double stress() const { return F / (L * L); }
  double weight() const { return F / (L * L * L); }
};

// Units::Consistent, and any value outside the three, falls out of the switch and gets inches and
// pounds for all lengths, tieback and surcharge ones included.
Scale ScaleFor(Units u) {
  switch (u) {
    case Units::English:
      // Tieback lengths are entered in feet.
      return {kInchesPerMetre, kPoundsPerKilonewton, kInchesPerMetre / 12,
              kInchesPerMetre};
    case Units::SI:
      // Surcharge distances and widths are entered in millimetres.
      return {1.0, 1.0, 1.0, 1000.0};
    case Units::Consistent:
      break;
  }
  return {kInchesPerMetre, kPoundsPerKilonewton, kInchesPerMetre,
          kInchesPerMetre};
}

std::string Real(double v) {
  char buf[40];
  // 17 significant digits let every double read back exactly as generated.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

class Writer {
 public:
  // Holds a reference, so the string must outlive the Writer, which only ever appends to it.
  explicit Writer(std::string& out) : out_(out) {}

  void Line(std::initializer_list<double> reals) {
    const char* sep = "";
    for (double v : reals) {
      out_ += sep + Real(v);
      sep = " ";
    }
    out_ += '\n';
  }
  void Ints(std::initializer_list<int> ints) {
    const char* sep = "";
    for (int v : ints) {
      out_ += sep;
      out_ += std::to_string(v);
      sep = " ";
    }
  }
  void IntsLine(std::initializer_list<int> ints) {
    Ints(ints);
    out_ += '\n';
  }
  // Integers then reals on one line.
  void Mixed(std::initializer_list<int> ints,
             std::initializer_list<double> reals) {
    Ints(ints);
    out_ += ' ';
    Line(reals);
  }
  void Text(const std::string& s) { out_ += s + "\n"; }

 private:
  std::string& out_;
};

// NSTAGE and terminator are written as given: InputText passes 0 and 0 for a single problem, and
// the stage count and the stage number for a staged one.
void WriteProblem(const Wall& w, Units units, int NSTAGE, int terminator,
                  const std::string& title, std::string& out) {
  const Scale s = ScaleFor(units);
  Writer o(out);
  o.Text(title);
  o.IntsLine({static_cast<int>(units), static_cast<int>(w.restraints.size()),
              static_cast<int>(w.stiffness.size()),
              static_cast<int>(w.py_modifiers.size()), w.IEPOPT, w.IPYOPT,
              static_cast<int>(w.py_curves.size()), NSTAGE,
              static_cast<int>(w.ei_curves.size()),
              static_cast<int>(w.tiebacks.size())});
  o.Mixed({w.NINC}, {w.HINC * s.L, w.YALLOW * s.L, w.YCLOSE * s.L, w.H * s.L,
                     w.WA * s.L});
  for (const Restraint& r : w.restraints)
    o.Mixed({r.code, r.station}, {r.deflection * s.L, r.slope});
  // Slopes, angles, multipliers, MODFAC, BETA and soil columns v[2], v[3] and v[5] go unscaled;
  // other values take the powers of length and force in their unit, e.g. EI takes F·L², spring S
  // takes F/L and rotational R takes F·L.
  for (const StiffnessRow& r : w.stiffness)
    o.Mixed({r.from, r.to, r.code}, {r.EI * s.F * s.L * s.L});
  o.IntsLine({static_cast<int>(w.loads.size())});
  for (const LoadRow& r : w.loads)
    o.Mixed({r.code, r.from, r.to}, {r.Q * s.F, r.T * s.F * s.L, r.P * s.F});
  o.IntsLine({static_cast<int>(w.springs.size())});
  for (const SpringRow& r : w.springs)
    o.Mixed({r.from, r.to, r.code}, {r.S * s.F / s.L, r.R * s.F * s.L});
  for (const Tieback& t : w.tiebacks)
    o.Line({t.depth * s.tieback_L, t.area * s.L * s.L, t.modulus * s.stress(),
            t.length * s.tieback_L, t.angle, t.spacing * s.tieback_L,
            t.prestress * s.F});
  for (const PyModifier& m : w.py_modifiers) o.Line({m.depth * s.L, m.p, m.y});
  // The pressure table is written only when IEPOPT is 1, whatever pressures holds.
  if (w.IEPOPT == 1) {
    o.IntsLine({static_cast<int>(w.pressures.size())});
    for (const PressureRow& r : w.pressures)
      o.Line({r.depth * s.L, r.pressure * s.F / s.L});
  }
  if (w.has_soil_data()) {
    // Built by hand because IWATER, an integer, sits among the reals.
    o.Text(Real(w.H * s.L) + " " + Real(w.WA * s.L) + " " + Real(w.WP * s.L) +
           " " + Real(w.ZWB * s.L) + " " + Real(w.ZWE * s.L) + " " +
           Real(w.MODFAC) + " " + std::to_string(w.IWATER) + " " +
           Real(w.BETA));
    o.Line({w.QPRE * s.stress(), 0, 0, 0, 0, 0});
    o.IntsLine({static_cast<int>(w.surcharges.size())});
    for (const Surcharge& c : w.surcharges) {
      // Type 1 magnitudes are forces, type 2 forces per length, and any other type a stress; in
      // English units a 10 kN type 1 load becomes about 2248 lb.
      const double m = c.type == 1   ? c.magnitude * s.F
                       : c.type == 2 ? c.magnitude * s.F / s.L
                                     : c.magnitude * s.stress();
      o.Mixed({c.type}, {m, c.x * s.surcharge_L, c.width * s.surcharge_L});
    }
    o.IntsLine({static_cast<int>(w.layers.size())});
    for (const SoilLayer& l : w.layers) {
      o.Mixed({l.type}, {l.bottom * s.L});
      // The fifth value is a subgrade modulus, for weak rock a modulus.
      const double fifth = l.type == kWeakRock ? s.stress() : s.weight();
      // Each layer takes two six-value lines, its values at the top and at the base.
      for (const auto& v : {l.top, l.base})
        o.Line({v[0] * s.weight(), v[1] * s.stress(), v[2], v[3], v[4] * fifth,
                v[5]});
    }
  }
  for (const UserPyCurve& c : w.py_curves) {
    o.Mixed({c.station, static_cast<int>(c.points.size())},
            {c.p_multiplier, c.y_multiplier});
    for (const auto& [y, p] : c.points) o.Line({y * s.L, p * s.F / s.L});
  }
  for (const MomentEiCurve& c : w.ei_curves) {
    o.IntsLine({c.from, c.to, static_cast<int>(c.points.size())});
    for (const auto& [m, ei] : c.points)
      o.Line({m * s.F * s.L, ei * s.F * s.L * s.L});
  }
  o.IntsLine({terminator});
}

}  // namespace

const char* UnitsName(Units u) {
  switch (u) {
    case Units::English:
      return "English";
    case Units::SI:
      return "SI";
    case Units::Consistent:
      return "consistent (lbs, in)";
  }
  return "?";
}

double LengthFactor(Units u) { return ScaleFor(u).L; }
double ForceFactor(Units u) { return ScaleFor(u).F; }

std::string InputText(const Project& project, Units units) {
  std::string out;
  const int n = static_cast<int>(project.stages.size());
  // A single stage gets NSTAGE 0 and terminator 0; three stages get NSTAGE 3 and terminators 1, 2
  // and 3, and stages after the first take the title " Stage No : k". An empty project gives an
  // empty string.
  if (n == 1) {
    const Wall& w = project.stages.front();
    WriteProblem(w, units, 0, 0, w.title, out);
    return out;
  }
  for (int i = 0; i < n; ++i) {
    const Wall& w = project.stages[i];
    const std::string title =
        i == 0 ? w.title : " Stage No : " + std::to_string(i + 1);
    WriteProblem(w, units, n, i + 1, title, out);
  }
  return out;
}

std::string InputText(const Wall& wall, Units units) {
  // Wraps the wall as a one-stage project, so it takes the single-problem path.
  return InputText(Project{{wall}}, units);
}

}  // namespace kestra::property
