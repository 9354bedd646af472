// The 3D scene's quantities from the project, its extents, the deflected
// wall's outline and the deformation factor's steps.
#include "scene3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "scene3d_shapes.h"

namespace kestra::view3d {
namespace {

// Feet per metre, about 3.2808; DeflectionFactor uses it when the graph and the project differ
// between English and metric units.
constexpr double kFootPerMetre = 1.0 / 0.3048;

// NaN and infinities read as 0, so later sums, extents and box sizes stay finite.
double Finite(Extended value) {
  const double v = static_cast<double>(value);
  return std::isfinite(v) ? v : 0.0;
}

// A cell that yields no value reads as 0, and so does a non-finite one.
double Float(const TGridTable& t, int col, int row) {
  return Finite(t.CellFloat(col, row).value_or(0));
}

int Integer(const TGridTable& t, int col, int row) {
  return t.CellInteger(col, row).value_or(0);
}

// Length in the engine's unit (inches for English) to world units.
double EngineLengthFactor(int units) { return units == 1 ? 1.0 / 12.0 : 1.0; }

// Surcharge distances and widths are small lengths: inches or millimetres.
double SmallLengthFactor(int units) {
  // Code 1 divides by 12 (24 in → 2 ft), code 2 divides by 1000 (500 mm → 0.5 m), and any other
  // code leaves the value unchanged.
  return units == 1 ? 1.0 / 12.0 : units == 2 ? 1.0 / 1000.0 : 1.0;
}

// Deflections as the graph holds them (inches, metres or L) to the
// project's world unit, in case the units were switched after the run.
double DeflectionFactor(int graph_units, int project_units) {
  // Code 3 on either side means no conversion at all.
  if (graph_units == 3 || project_units == 3) return 1.0;
  const double to_world = graph_units == 1 ? 1.0 / 12.0 : 1.0;
  // With the same units on both sides, the only step left is inches to feet, or nothing for
  // metres.
  if (graph_units == project_units) return to_world;
  // Graph in inches but project metric: 12 in → 1 ft → 1 / 3.2808 = 0.3048 m. Graph in metres but
  // project English: metres × 3.2808 gives feet.
  return graph_units == 1 ? to_world / kFootPerMetre : kFootPerMetre;
}

// Node rows with a constant-or-interpolate code, distributed over the nodes
// as the analysis does: a constant row over its nodes, an interpolating row
// linearly to the end node of the next row, the end nodes of a range taking
// half values so that ranges meeting at a node add up. Nodes outside the
// wall are dropped.
struct NodeRow {
  // Any code other than kInterpolateCode is treated as constant.
  int code = kConstantCode;
  int from = 0, to = 0;
  // Up to three quantities per row, spread independently; the spring rows fill only the first two.
  std::array<double, 3> values{};
};

// Returns the summed values per node, keyed by node in ascending order, so duplicate and
// overlapping rows add up. Example: a constant row 0..4 with value 10 gives nodes 1..3 the value
// 10 and nodes 0 and 4 the value 5; a further row 4..8 adds another 5 at node 4.
std::map<int, std::array<double, 3>> Distribute(const std::vector<NodeRow>& rows,
                                                int nodes) {
  std::map<int, std::array<double, 3>> out;
  auto spread = [&](int a, int b, const std::array<double, 3>& u,
                    const std::array<double, 3>& w) {
    if (b < a) return;  // the analysis rejects such rows
    if (a == b) {
      // A single-node row adds its full value, but only when the node lies within 0..nodes.
      if (a < 0 || a > nodes) return;
      for (size_t k = 0; k < 3; ++k) out[a][k] += u[k];
      return;
    }
    // Clipping to 0..nodes only limits which nodes are written; s below still uses the unclipped a
    // and b, so the slope of the interpolation is unchanged.
    const int first = std::max(a, 0), last = std::min(b, nodes);
    for (int j = first; j <= last; ++j) {
      const double s = (static_cast<double>(j) - a) / (static_cast<double>(b) - a);
      const double weight = j == a || j == b ? 0.5 : 1.0;
      for (size_t k = 0; k < 3; ++k) {
        out[j][k] += weight * (u[k] + (w[k] - u[k]) * s);
      }
    }
  };
  // previous_kont records whether the last row interpolated; start and start_values hold the open
  // start of an interpolation that waits for the next row's end node.
  int previous_kont = 0, start = 0;
  std::array<double, 3> start_values{};
  for (const NodeRow& r : rows) {
    const int kont = r.code == kInterpolateCode ? 1 : 0;
    // The cases are 1: constant after constant; 2: interpolate after constant, which only opens a
    // start; 3: constant after interpolate, which closes it at this row's end; 4: interpolate
    // after interpolate, which closes it and reopens it at this row's end. An interpolating final
    // row after a constant row therefore adds nothing.
    switch (2 * previous_kont + kont + 1) {
      case 1:
        spread(r.from, r.to, r.values, r.values);
        break;
      case 2:
        start = r.from;
        start_values = r.values;
        break;
      case 3:
        spread(start, r.to, start_values, r.values);
        break;
      default:
        spread(start, r.to, start_values, r.values);
        start = r.to;
        start_values = r.values;
        break;
    }
    previous_kont = kont;
  }
  return out;
}

// Used to drop nodes whose summed values all cancel to zero.
bool AnyNonZero(const std::array<double, 3>& v) {
  return v[0] != 0 || v[1] != 0 || v[2] != 0;
}

// True when every column reads 0, with missing or non-finite cells counting as 0.
bool RowIsEmpty(const TGridTable& t, int row) {
  for (int col = 0; col < t.ColumnCount(); ++col) {
    if (Float(t, col, row) != 0) return false;
  }
  return true;
}

}  // namespace

SceneInput ReadSceneInput(const TProgramData& data, const InputTables& tables,
                          const TGraphPlot& deflection) {
  SceneInput in;
  // Unit codes outside 1..3 fall back to 1.
  in.units = data.Units < 1 || data.Units > 3 ? 1 : data.Units;
  const double f = EngineLengthFactor(in.units);
  in.increments = std::max(data.IncrementCount, 0);
  in.increment = std::max(Finite(data.IncrementLength) * f, 0.0);
  // Example: 40 increments of 6 in give 0.5 ft × 40 = 20 ft.
  in.length = in.increments * in.increment;
  // Without a positive, finite length, GetMaxDims returns zeros and BuildScene returns an empty
  // scene.
  in.has_project = in.length > 0 && std::isfinite(in.length);

  const double active = Finite(data.WidthActive) * f;
  const double py = Finite(data.WidthPY) * f;
  in.width = active > 0 ? active : in.length / 10;
  in.pile_width = py > 0 ? py : in.length / 10;
  // Example: W = 2 ft and Wp = 1 ft give t = 0.25 ft; with W = Wp = 2 ft, t = 0.2 ft.
  in.thickness = in.pile_width != in.width ? in.pile_width / 4 : in.width / 10;

  in.free_height = Finite(data.FreeHeight) * f;
  in.water_backfill = Finite(data.WaterDepthBackfill) * f;
  in.water_excavation = Finite(data.WaterDepthExcavation) * f;
  // The slope stays in degrees and the surcharge stays in the project's load units; neither is
  // scaled.
  in.backfill_slope = Finite(data.BackfillSlope);
  in.uniform_surcharge = Finite(data.UniformSurcharge);

  // Depths of the tables' "L2" columns are already feet or metres.
  in.soil_data = data.GeneratePYCurves != 0 || data.KeepGeneratedPressure != 0;
  const TGridTable& soil = tables.NewSoil;
  for (int r = 0; r < soil.RowCount(); ++r) {
    in.layers.push_back({Integer(soil, soil_layers::kSoilType, r),
                         Float(soil, soil_layers::kBottomDepth, r)});
  }

  in.apply_surcharge = data.ApplySurcharge;
  const TGridTable& sur = tables.SurchargeTable;
  const double small = SmallLengthFactor(in.units);
  for (int r = 0; r < sur.RowCount(); ++r) {
    SceneSurcharge s;
    s.type = Integer(sur, surcharges::kLoadType, r);
    s.magnitude = Float(sur, surcharges::kMagnitude, r);
    s.distance = Float(sur, surcharges::kDistance, r) * small;
    s.width = Float(sur, surcharges::kWidth, r) * small;
    // Rows with a type outside point..strip, or with zero magnitude, are skipped; the rows that
    // are kept stay in table order.
    if (s.type < surcharges::kPointLoad || s.type > surcharges::kStripLoad ||
        s.magnitude == 0) {
      continue;
    }
    in.surcharges.push_back(s);
  }

  // This same cap bounds the load and spring nodes Distribute keeps, the restraint nodes, and the
  // deflections read.
  const int nodes = std::min(in.increments, kMaxDrawnIncrements);
  in.apply_loads = data.ApplyConcentratedLoads;
  {
    using namespace concentrated_loads;
    const TGridTable& b = tables.BoundCond;
    std::vector<NodeRow> rows;
    for (int r = 0; r < b.RowCount(); ++r) {
      // Field order follows NodeRow: code, from node, to node, then lateral, moment and axial as
      // values 0, 1 and 2.
      rows.push_back({Integer(b, kInterpolate, r),
                      Integer(b, kFromNode, r),
                      Integer(b, kToNode, r),
                      {Float(b, kLateralLoad, r), Float(b, kMoment, r),
                       Float(b, kAxialLoad, r)}});
    }
    for (const auto& [node, v] : Distribute(rows, nodes)) {
      if (AnyNonZero(v)) in.loads.push_back({node, v[0], v[1], v[2]});
    }
  }

  in.apply_springs = data.ApplySprings;
  {
    using namespace springs;
    const TGridTable& s = tables.SoilStrength;
    std::vector<NodeRow> rows;
    for (int r = 0; r < s.RowCount(); ++r) {
      rows.push_back({Integer(s, kInterpolate, r),
                      Integer(s, kFromNode, r),
                      Integer(s, kToNode, r),
                      {Float(s, kLateralStiffness, r),
                       Float(s, kRotationalStiffness, r), 0.0}});
    }
    for (const auto& [node, v] : Distribute(rows, nodes)) {
      if (AnyNonZero(v)) in.springs.push_back({node, v[0], v[1]});
    }
  }

  in.apply_restraints = data.ApplyRestraints;
  const TGridTable& res = tables.SoilLayer;
  for (int r = 0; r < res.RowCount(); ++r) {
    const int node = Integer(res, restraints::kNode, r);
    // Restraints at nodes outside 0..nodes are skipped, without any further check.
    if (node < 0 || node > nodes) continue;
    in.restraints.push_back(
        {Integer(res, restraints::kCase, r) == restraints::kSlopeCase, node});
  }

  in.apply_tiebacks = data.ApplyTiebacks;
  const TGridTable& tb = tables.TiebackTable1;
  for (int r = 0; r < tb.RowCount(); ++r) {
    if (RowIsEmpty(tb, r)) continue;  // the blank row of a new table
    // These values are stored as read, with no unit factor applied.
    in.tiebacks.push_back({Float(tb, tiebacks::kDepth, r),
                           Float(tb, tiebacks::kAngle, r),
                           Float(tb, tiebacks::kUnbondedLength, r),
                           Float(tb, tiebacks::kSpacing, r)});
  }

  // Only the first curve is read; the X of its points are the deflections, node 0 first.
  if (deflection.LineCount(CurveGroup::Lines) > 0) {
    const TLine& curve = deflection.Line(CurveGroup::Lines, 0);
    const double k = DeflectionFactor(deflection.Units(), in.units);
    // At most one value per drawn node, 0..nodes.
    const size_t count =
        std::min(curve.Points.size(), static_cast<size_t>(nodes) + 1);
    for (size_t j = 0; j < count; ++j) {
      in.deflections.push_back(Finite(curve.Points[j].X) * k);
    }
  }
  return in;
}

SceneExtents GetMaxDims(const SceneInput& in) {
  SceneExtents e;
  if (!in.has_project) return e;
  // The half-width across starts at 12.5 W; a surcharge whose reach exceeds it can widen it.
  // Example: W = 2 gives d = 25, and a strip at distance 40 with width 10 reaches 45, so d becomes
  // 40.5.
  double d = 2.5 * (5 * in.width);
  if (in.apply_surcharge) {
    for (const SceneSurcharge& s : in.surcharges) {
      const double reach = s.type == 3 ? s.distance + s.width / 2 : s.distance;
      d = std::max(d, 0.9 * reach);
    }
  }
  double depth = in.length;
  // The depth is the deeper of the wall's toe and the deepest layer bottom.
  for (const SceneLayer& layer : in.layers) depth = std::max(depth, layer.bottom);
  e.across = 2 * d;
  e.along = 2 * (5 * in.width);
  e.bottom = -depth;
  // A sloped backfill rises above the wall top across the scene.
  const double beta = in.backfill_slope;
  // Example: d = 25 and a 45° slope give top = 25; slopes of 0°, 90° and over leave the top at 0.
  e.top = beta > 0 && beta < 90 ? d * std::tan(beta * std::numbers::pi / 180) : 0.0;
  e.largest = std::max({e.across, e.along, e.top - e.bottom});
  // The centre sits on the wall axis, halfway between top and bottom.
  e.centre = {0.0, 0.0, (e.top + e.bottom) / 2};
  return e;
}

Extended StepFactor(Extended factor, bool up) {
  // Non-positive, NaN or infinite factors reset to 1.
  if (!(factor > 0) || !std::isfinite(factor)) return 1.0;
  // Factors strictly between 0.1 and 1 are stepped as ten times themselves and scaled back
  // afterwards: 0.5 steps to 0.6 or 0.4, and 0.15 steps to 0.2 or 0.09.
  const bool scaled = factor > 0.1 && factor < 1.0;
  const Extended f = scaled ? factor * 10 : factor;
  Extended g = std::pow(10.0, std::floor(std::log10(f)));
  // Powers of ten may come out a hair off; keep f / g within 1..10.
  if (f / g >= 10.0 * (1 - 1e-15)) g *= 10;
  if (f / g < 1.0 * (1 - 1e-15)) g /= 10;
  // m is the leading digit, nudged up so that a quotient like 2.9999… still floors to 3.
  const Extended m = std::floor(f / g * (1 + 1e-15));
  // Down from a leading 1 goes to 9 of the decade below (10 → 9), and up from 9 goes to the next
  // decade (90 → 100). Fractional parts are dropped: 35 steps to 40 or to 20.
  const Extended mantissa = up ? m + 1 : m == 1 ? 0.9 : m - 1;
  Extended result = g * mantissa;
  if (scaled) result /= 10;
  // When the result is non-finite or not positive, the input factor is returned unchanged.
  return std::isfinite(result) && result > 0 ? result : factor;
}

Rgba SoilLayerColour(int k) {
  static constexpr std::array<Rgba, 10> kColours = {{
      {0.8f, 0.55f, 0.0f, 1.0f},
      {0.55f, 0.4f, 0.2f, 1.0f},
      {0.4f, 0.4f, 0.2f, 1.0f},
      {0.4f, 0.4f, 0.55f, 1.0f},
      {0.0f, 0.5f, 0.5f, 1.0f},
      {0.2f, 0.2f, 0.55f, 1.0f},
      {0.8f, 0.0f, 0.8f, 1.0f},
      {0.4f, 0.4f, 0.55f, 1.0f},
      {0.15f, 0.15f, 0.45f, 1.0f},
      {0.65f, 0.4f, 0.2f, 1.0f},
  }};
  // Any k wraps into 0..9, negatives too: -1 gives 9 and 12 gives 2.
  const int i = ((k % 10) + 10) % 10;
  return kColours[static_cast<size_t>(i)];
}

std::vector<double> PanelCentres(double width) {
  std::vector<double> y;
  // Example: W = 2 gives -19, -17, …, -1, then 1, …, 19, which spans ±10 W.
  for (int i = 9; i >= 0; --i) y.push_back(-width * (i + 0.5));
  for (int i = 0; i <= 9; ++i) y.push_back(width * (i + 0.5));
  return y;
}

std::vector<WallSection> DeformedProfile(const SceneInput& in,
                                         Extended factor) {
  // The profile needs at least two deflections; n is capped by them, by the increments and by
  // kMaxDrawnIncrements.
  const int n = std::min({in.increments, kMaxDrawnIncrements,
                          static_cast<int>(in.deflections.size()) - 1});
  if (n < 1 || !(in.increment > 0) || !(in.thickness > 0)) return {};
  std::vector<Vec3> axis;
  for (int j = 0; j <= n; ++j) {
    double x = static_cast<double>(in.deflections[static_cast<size_t>(j)] * factor);
    if (!std::isfinite(x)) x = 0;
    // The node's axis point is shifted in x by its scaled deflection; z is its depth below the
    // top, j·dL.
    axis.push_back({x, 0.0, -j * in.increment});
  }
  // Normal of each segment, toward the excavation side.
  std::vector<Vec3> normal;
  for (int i = 1; i <= n; ++i) {
    const Vec3 d = Normalised(axis[static_cast<size_t>(i)] - axis[static_cast<size_t>(i - 1)]);
    // Rotating the segment direction (dx, 0, dz) to (-dz, 0, dx) maps a straight downward segment
    // to (1, 0, 0), the excavation side; a segment of zero length falls back to that same normal.
    normal.push_back(Length(d) > 0 ? Vec3{-d.z, 0.0, d.x} : Vec3{1, 0, 0});
  }
  const double half = in.thickness / 2;
  std::vector<WallSection> out;
  for (int j = 0; j <= n; ++j) {
    // Node j joins segment j-1 above and segment j below; at the top and toe both indices name the
    // one segment there, so the end faces are square.
    const Vec3 above = normal[static_cast<size_t>(std::max(j - 1, 0))];
    const Vec3 below = normal[static_cast<size_t>(std::min(j, n - 1))];
    // The mitre bisects the two segments; its faces stay t/2 from both.
    Vec3 m = Normalised(above + below);
    if (Length(m) == 0) m = above;
    // c is the cosine between the mitre and a segment's normal; dividing by it keeps the faces t/2
    // from both segments. The 0.1 floor caps the offset at 10 × t/2 on sharp bends.
    const double c = std::max(Dot(m, above), 0.1);
    const Vec3 offset = m * (half / c);
    const Vec3 p = axis[static_cast<size_t>(j)];
    // back lies toward -x, the backfill; front lies toward +x, the excavation.
    out.push_back({p, p - offset, p + offset});
  }
  return out;
}

}  // namespace kestra::view3d
