/*
 * Turns one problem's soil profile into p-y curves for the wall. GeneratePyCurves walks each
 * layer's curve depths and looks up strength, friction angle, E50, unit weight and the other
 * properties there. It then picks the model by soil type and builds one curve for the excavation
 * side and one for the backfill side, applying multipliers and the shift before storing the points
 * in a PyCurveFile. Lower layers of sand, silt and soft clay use an equivalent depth, so the
 * resistance of the layers above carries down. PyCurveFileText then writes the count line, the
 * user curves and the generated curves, in that order.
 */
#include "py_generation.h"

#include <cmath>
#include <vector>

#include "layout.h"
#include "plot_writer.h"
#include "py_models.h"
#include "py_profile.h"
#include "report_writer.h"
#include "soil_profile.h"
#include "unit_labels.h"

namespace kestra {
namespace {

// Maps the layer type to its report line. Type 1 and any value outside 2 to 7 read as soft clay,
// the same fallback the generator uses when it picks a curve model.
const char* Description(int type) {
  switch (type) {
    case 2: return "THE SOIL IS A STIFF CLAY BELOW THE WATER TABLE";
    case 3: return "THE SOIL IS A STIFF CLAY ABOVE THE WATER TABLE";
    case 4: return "THE SOIL IS A SAND";
    case 5: return "THE SOIL IS A SILT";
    case 6: return "THE LAYER IS ROCK";
    case 7: return "THE LAYER IS WEAK ROCK";
    default: return "THE SOIL IS A SOFT CLAY";
  }
}

// Writes the soil input part of the report: the surface level, the layer list, and the unit weight
// and strength tables. Profile depths are measured from the excavation-side surface, so each
// printed depth adds the free height H to give X from the backfill surface.
void WriteSections(std::string& out, const PyProfile& prof, const ProblemInput& p,
                   const UnitLabels& u) {
  const double H = p.soil.wall.H;
  WriteBanner(out, "*        SOIL LAYERS AND STRENGTH DATA           *");
  const auto& layers = prof.layers();
  // With no layers the surface reads as H alone, so an empty vector is never indexed.
  AppendLayout(out,
               R"(/ 9X "X AT THE SURFACE OF EXCAVATION SIDE     = " F10.2 A3)",
               {H + (layers.empty() ? 0.0 : layers.front().top), u.L3});
  AppendLayout(out, R"(/ 9X I1 " LAYER(S) OF SOIL")",
               {static_cast<int>(layers.size())});
  for (size_t i = 0; i < layers.size(); ++i)
    AppendLayout(out, R"(/ 9X "LAYER" I3 / 9X A)",
                 {static_cast<int>(i + 1), Description(layers[i].type)});

  AppendLayout(
      out,
      R"(/ / 9X "DISTRIBUTION OF EFFECTIVE UNIT WEIGHT WITH DEPTH" / 27X I2 " POINTS" / / 21X "X," A2 3X "WEIGHT," A3 A1 A2 A2 A1)",
      {static_cast<int>(prof.unit_weight().size()), u.L2, u.F3, "/", u.L2, "**",
       "3"});
  for (const DepthValue& g : prof.unit_weight())
    AppendLayout(out, "10X F15.4 D15.4", {g.depth + H, g.value});

  AppendLayout(
      out,
      R"(/ / 9X "DISTRIBUTION OF STRENGTH PARAMETERS WITH DEPTH" / 27X I2 " POINTS" / / 21X "X," A2 5X "S," A3 A1 A2 A2 A1 6X "PHI,DEGREES" 6X "E50")",
      {static_cast<int>(prof.strength().size()), u.L2, u.F3, "/", u.L2, "**",
       "2"});
  // The friction angle and E50 lists are read at the strength list's index, so all three must hold
  // the same number of points.
  for (size_t i = 0; i < prof.strength().size(); ++i) {
    const double depth = prof.strength()[i].depth + H;
    const double c = prof.strength()[i].value;
    // The angle is stored in radians and converted with the same 3.1416 the curve models use, so a
    // printed angle matches the one the silt slope check compares.
    const double phi = prof.phi()[i].value * 180 / 3.1416;
    const double e50 = prof.e50()[i].value;
    // An E50 of zero or below is printed as dashes rather than as a number.
    if (e50 <= 1.0e-6)
      AppendLayout(out, R"(10X F15.2 2X D13.4 2X F13.3 7X "-----")",
                   {depth, c, phi});
    else
      AppendLayout(out, "10X F15.2 2X D13.4 2X F13.3 D15.4",
                   {depth, c, phi, e50});
  }
  if (!p.py_modifiers.empty()) {
    AppendLayout(
        out,
        R"(/ 9X "REDUCTION FACTORS FOR CLOSELY-SPACED WALL ELEMENTS" / 7X "                                 " / 7X "      DEPTH     P-FACTOR     Y-FACTOR        " /)");
    for (const PyModifier& m : p.py_modifiers)
      AppendLayout(out, "12X F7.2 4X F6.2 6X F6.2",
                   {m.depth, m.p_multiplier, m.y_multiplier});
  }
  AppendLayout(out, R"(/ / 8X "P-Y CURVES DATA" /)");
}

// Builds the warning for the property curve that a depth fell outside of, appends it to the
// console and returns it for the caller's detail text. Any error other than strength or phi is
// reported as the unit weight curve.
std::string LookupStop(PyLookupError e, double x, std::string& console) {
  std::string text;
  switch (e) {
    case PyLookupError::BeyondStrength:
      text = FormatLayout(
          R"(/ 29X "**** WARNING ****" / 5X "THE VALUE OF X =" D9.1 "IS BEYOND THE EXTENT OF" / 5X "THE INPUT STRENGTH CURVE")",
          {x});
      break;
    case PyLookupError::BeyondPhi:
      text = FormatLayout(
          R"(/ 29X "**** WARNING ****" / 5X "THE VALUE OF X =" D9.1 " IS BEYOND THE EXTENT OF" / 5X "THE INPUT PHI CURVE")",
          {x});
      break;
    default:
      text = FormatLayout(
          R"(/ 29X "**** WARNING ****" / 5X "THE VALUE OF X =" D9.1 "IS BEYOND THE EXTENT OF" / 5X "THE INPUT UNIT WEIGHT CURVE")",
          {x});
      break;
  }
  console += text + text;
  return text;
}

// Depth in a uniform layer at which the layer's own ultimate resistance adds
// up to the force F of the layers above (layered-soil correction).
double EquivalentDepth(int type, const PyPointInput& in, double F) {
  // A zero, negative or NaN force gives depth 0, so a layer with nothing above it keeps its plain
  // depth.
  if (!(F > 0.0)) return 0.0;
  const double c = in.c, g = in.gamma, b = in.b;
  // For soft clay the resistance per unit depth is 3cb + γbz + cz/2 until the factor reaches 9 at
  // xr = 6cb/(0.5c + γb), and 9cb below that. Integrating gives Fxr. A force within Fxr is solved
  // from the quadratic, and one beyond it continues linearly. Example with c = 1, γ = 0, b = 1: xr
  // = 12 and Fxr = 45. F = 7 gives (−3 + √(9 + 7))/0.5 = 2, and 3·2 + 4/4 = 7.
  if (type == 1 || type < 1 || type > 7) {
    if (!(c > 0.0) || !(b > 0.0)) return 0.0;
    const double xr = 6 * c * b / (0.5 * c + g * b);
    const double Fxr = c * xr * xr / 4 + g * b * xr * xr / 2 + 3 * c * b * xr;
    if (F <= Fxr) {
      const double a = 0.25 * c + 0.5 * g * b, bb = 3 * c * b;
      // When a is 0 the quadratic reduces to its linear term alone.
      return a > 0 ? (-bb + std::sqrt(bb * bb + 4 * a * F)) / (2 * a) : F / bb;
    }
    return xr + (F - Fxr) / (9 * c * b);
  }
  // Sand and silt have no closed form. The resistance is integrated by the trapezoid rule in steps
  // of b/10, and the depth is interpolated inside the step that reaches F. Silt adds the clay
  // terms to the sand value. If 100000 steps never reach F, the function returns 0.
  if ((type == 4 || type == 5) && b > 0 && in.phi > 0) {
    PyPointInput probe = in;
    double force = 0.0, z = 0.0, previous = 0.0;
    const double dz = b / 10;
    for (int i = 0; i < 100000; ++i) {
      const double next = z + dz;
      // SandUltimate reads factor A's ratio from probe.x, so x must follow the integration depth.
      probe.x = next;
      double pu = SandUltimate(probe, next);
      if (type == 5) pu += 3 * c * b + g * next * b + 0.5 * c * next;
      const double step = (previous + pu) / 2 * dz;
      if (force + step >= F) return z + dz * (F - force) / step;
      force += step;
      previous = pu;
      z = next;
    }
  }
  return 0.0;  // stiff clays and rock work with the plain depth
}

}  // namespace

// Builds both curves at each depth of each layer, in layer order, into file.curves after clearing
// it. The first lookup failure, zero rock strength or model error stops the run with
// RunError::SoilData and puts the message in detail. On such a stop, file.curves holds only the
// curves built so far.
RunError GeneratePyCurves(const PyGenerationInput& gin, std::string& report,
                          PyCurveFile& file, std::string& detail,
                          std::string& console,
                          std::vector<std::string>& warnings) {
  const ProblemInput& p = *gin.problem;
  const int IUNIT = p.control.IUNIT;
  const UnitLabels u = UnitLabels::For(IUNIT);
  const WallConfiguration& w = p.soil.wall;
  const double H = w.H, b = w.WP;
  // A zero WP falls back to 1, and the ratio never drops below 1. Values under 1.1 make the models
  // treat the wall as continuous.
  const double RWA = w.WP > 0 ? std::max(w.WA / w.WP, 1.0) : 1.0;
  console += " READ SOIL DATA....\n";

  const PyProfile prof(p, WaterUnitWeight(IUNIT));
  if (gin.texts) WriteSections(report, prof, p, u);

  file.curves.clear();
  // Sums the excavation-side ultimate resistance over the layers already done; it sets each lower
  // layer's equivalent top.
  double force_above = 0.0;
  const auto& layers = prof.layers();
  for (size_t li = 0; li < layers.size(); ++li) {
    const PyLayer& layer = layers[li];
    // Out-of-range types are built as soft clay, matching Description.
    const int type = layer.type >= 1 && layer.type <= 7 ? layer.type : 1;
    const std::vector<double> depths = CurveDepths(layer, IUNIT);
    double layer_force = 0.0, equivalent_top = 0.0;
    double previous_pu = 0.0, previous_depth = 0.0;
    double c_sum = 0.0, previous_c = 0.0;
    for (size_t ci = 0; ci < depths.size(); ++ci) {
      const double depth = depths[ci];
      PyLookupError e = PyLookupError::None;
      PyPointInput in;
      in.depth = depth;
      in.b = b;
      in.RWA = RWA;
      in.BETA = w.BETA;
      in.SIGV_LP = gin.SIGV_LP;
      in.c = prof.Strength(depth, e);
      in.phi = prof.FrictionAngle(depth, e);
      in.e50 = prof.E50(depth, e);
      in.six = prof.Sixth(depth, e);
      in.gamma = prof.AverageUnitWeight(depth, e);
      in.k = layer.k;
      // The error code is shared by all six lookups and checked once after them. The depth in the
      // message is measured from the backfill surface.
      if (e != PyLookupError::None) {
        detail = LookupStop(e, depth + H, console);
        return RunError::SoilData;
      }
      if (type == 7 && ci > 0 && in.c < 1.0e-10) {
        detail = FormatLayout(
            R"(/ 7X "--------------------WARNING----------------------" / 7X "THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT" / 7X "DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.")");
        return RunError::SoilData;
      }
      // Average strength from the layer's first curve down (stiff clays).
      if (ci == 0) {
        // At the top layer's first curve, ca is the mean of the layer's first input strength and
        // the strength found at that depth. Lower layers start from the looked-up value.
        in.ca = li == 0 ? (layer.c[0] + in.c) / 2 : in.c;
        c_sum = 0.0;
      } else {
        // Keeps a running trapezoid integral of c over depth and divides it by the span from the
        // first curve. Example: depths 0 and 2 with c of 4 and 6 give c_sum = 10 and ca = 5.
        c_sum += (previous_c + in.c) / 2 * (depth - previous_depth);
        in.ca = c_sum / (depth - depths[0]);
      }
      previous_c = in.c;
      // Only a lower layer's first curve sets the equivalent top; deeper curves add their distance
      // below the layer top to it.
      if (ci == 0 && li > 0) equivalent_top = EquivalentDepth(type, in, force_above);
      const Multipliers mult =
          MultipliersAt(p.py_modifiers, RWA, depth + H, H, p.wall.HINC);
      // For silt, warns once per layer when the slope angle in degrees reaches the friction angle.
      // The curve is still built.
      if (type == 5 && w.BETA >= in.phi * 180 / 3.1416 && ci == 0) {
        const std::string text = FormatLayout(
            R"(/ / 7X "WARNING-------The Angle of the slope can not" / 7X "              be greater than the internal  " / 7X "              friction angle of the sand.   " /)");
        report += text;
        warnings.push_back(JoinLines(text));
      }
      GeneratedPyCurve& curve = file.curves.emplace_back();
      curve.depth = depth + H;
      curve.type = type;
      // Side 0 is the excavation side, with its surface at depth 0. Side 1 is the backfill side,
      // whose surface is H higher, so every depth there grows by H.
      for (int side = 0; side < 2; ++side) {
        const bool excavation = side == 0;
        const double surface = excavation ? 0.0 : H;
        in.excavation_side = excavation;
        in.x = depth + surface;
        in.layer_top = layer.top + surface;
        // The equivalent depth applies to sand, silt and soft clay below the first layer. The
        // first layer, stiff clays and rock use the actual depth.
        in.xe = (li == 0 || type == 2 || type == 3 || type >= 6)
                    ? in.x
                    : depth - layer.top + equivalent_top + surface;
        PyCurve cv;
        switch (type) {
          case 2: cv = StiffClayWithFreeWaterCurve(in); break;
          case 3: cv = StiffClayWithoutFreeWaterCurve(in); break;
          case 4: cv = SandCurve(in); break;
          case 5: cv = SiltCurve(in); break;
          case 6: cv = StrongRockCurve(in, mult.p); break;
          case 7: cv = WeakRockCurve(in); break;
          default: cv = SoftClayCurve(in); break;
        }
        // A model error stops the run. Sand's message also lists the depth, width, layer and curve
        // numbers, type and unit system.
        if (!cv.error.empty()) {
          if (type == 4)
            detail = FormatLayout(
                R"(/ 7X "--------------------WARNING----------------------" / 7X 2E10.3 4I5 / 7X A / 7X "DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.")",
                {H + depth, b, static_cast<int>(li + 1), static_cast<int>(ci + 1), type, IUNIT,
                 cv.error});
          else
            detail = FormatLayout(R"(/ 7X "--------------------WARNING----------------------" / 7X A / 7X "PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.")",
                                  {cv.error});
          return RunError::SoilData;
        }
        std::array<double, kCurvePoints>& y = curve.y[side];
        std::array<double, kCurvePoints>& pp = curve.p[side];
        // The shift is subtracted on the excavation side and added on the backfill side.
        const double sign = excavation ? -1.0 : 1.0;
        for (int k = 0; k < kCurvePoints; ++k) {
          y[k] = cv.y[k] * mult.y;
          // Strong rock receives the p multiplier and applies it itself, so its points are not
          // multiplied again here.
          pp[k] = (cv.multiplied ? cv.p[k] : cv.p[k] * mult.p) + sign * cv.shift;
        }
        if (gin.texts)
          WritePyCurveTable(report, type, in, cv, y, pp, mult.p, mult.y, u);
        // Only the excavation-side ultimate resistance feeds the force used by lower layers.
        if (excavation) {
          // Resistance of this layer for the equivalent depths below it.
          if (ci > 0) {
            const double dz = depth - previous_depth;
            // Soft clay takes the current pu over the whole step; other types average the pu at
            // both ends.
            layer_force += type == 1 ? cv.pu * dz : (previous_pu + cv.pu) / 2 * dz;
          }
          // Sand and silt carry the last pu down to the layer bottom, so the layer's full
          // thickness counts even when its last curve sits above the bottom.
          if (ci + 1 == depths.size() && (type == 4 || type == 5))
            layer_force += cv.pu * (layer.bottom - depth);
          previous_pu = cv.pu;
        }
      }
      previous_depth = depth;
    }
    force_above += layer_force;
  }

  file.count = gin.user_curves + 5 * static_cast<int>(layers.size());
  return RunError::None;
}

// Writes the count line first, then the user lines unchanged. Each generated curve follows as a
// line with its depth and 34, then the excavation-side points, then the backfill-side points.
std::string PyCurveFileText(const PyGenerationInput& gin, const PyCurveFile& file) {
  std::string text;
  WriteFreeFormatLine(text, {file.count});
  text += gin.user_lines;
  for (const GeneratedPyCurve& c : file.curves) {
    WriteFreeFormatLine(text, {c.depth, 34});
    for (int side = 0; side < 2; ++side)
      WritePyCurveFileLines(text, c.type, c.y[side], c.p[side]);
  }
  return text;
}

}  // namespace kestra
