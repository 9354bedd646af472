#include "run_checks.h"

#include <cmath>

#include "input_tables.h"
#include "number_text.h"
#include "program_data.h"
#include "units.h"

namespace kestra {
namespace {

constexpr int kFromNode = 0;
constexpr int kToNode = 1;
constexpr int kFrictionAngle = 1;  // of the sand and silt parameter tables
constexpr int kSand = 4;
constexpr int kSilt = 5;

std::string Real(Extended value) { return FormatGeneral(value, 15); }

std::optional<std::string> StiffnessMessage(const TProgramData& data) {
  const TGridTable& table = data.Tables().PileSect;
  for (int row = 0; row < table.RowCount(); ++row) {
    for (const auto& [col, which] :
         {std::pair{kFromNode, "Initial Node, "}, {kToNode, "End Node, "}}) {
      const int node = table.CellInteger(col, row).value_or(0);
      if (node > data.IncrementCount) {
        return which + std::to_string(node) + " in row " +
               std::to_string(row + 1) + " of Wall Stiffness definition\n" +
               "is greater than number of nodes defined, " +
               std::to_string(data.IncrementCount) + ".\n" +
               "Please check on Wall Properties Windows and Wall Stiffness "
               "Table";
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> SlopeMessage(const TProgramData& data) {
  if (!(data.BackfillSlope > 0)) return std::nullopt;
  const TGridTable& soil = data.Tables().NewSoil;
  for (int row = 0; row < soil.RowCount(); ++row) {
    const int type = soil.CellInteger(soil_columns::kSoilType, row).value_or(0);
    if (type != kSand && type != kSilt) continue;
    const TGridTable* params = soil.SubTable(soil_columns::kParameters, row);
    if (!params) continue;
    const std::optional<Extended> angle = params->CellFloat(kFrictionAngle, 0);
    if (!angle || !(*angle < data.BackfillSlope)) continue;
    const std::string layer = std::to_string(row + 1);
    if (type == kSand) {
      return "Slope of the Backfill: " + Real(data.BackfillSlope) +
             " deg.\nis greater than friction angle, " + Real(*angle) +
             " deg.,\nin layer " + layer +
             "\nPlease check on Wall Configuration and Soil Layers Windows";
    }
    return "Slope of the Backfill: " + Real(data.BackfillSlope) +
           "\nis greater than friction angle, " + Real(*angle) +
           ",\nin layer " + layer + "\nPlease check Soil Layers";
  }
  return std::nullopt;
}

std::optional<std::string> DepthMessage(const TProgramData& data) {
  if (data.KeepGeneratedPressure == 0 && data.GeneratePYCurves != 1) {
    return std::nullopt;
  }
  const TGridTable& soil = data.Tables().NewSoil;
  if (soil.RowCount() == 0) return std::nullopt;
  const bool english = data.Units == 1;
  Extended length = data.IncrementCount * data.IncrementLength;
  if (english) length /= 12;
  const Extended depth =
      soil.CellFloat(soil_columns::kBottomDepth, soil.RowCount() - 1)
          .value_or(0);
  // Lengths typed in other units than the depths need not meet exactly.
  const Extended slack = 1e-9L * std::fabs(length);
  if (!(depth < length - slack)) return std::nullopt;
  const std::string unit = english ? " ft" : " m";
  return "Depth of Bottom of Soil Layering: " + Real(depth) + unit +
         "\nshould extend at least below Depth of Wall: " + Real(length) +
         unit + "\nPlease check Soil Layer Data and/or Wall Properties Windows";
}

// A new project has both widths 0: the generated pressures and p-y curves
// would then be zero, which the user did not mean.
std::optional<std::string> WidthMessage(const TProgramData& data) {
  const std::string unit = " " + FieldUnitLabel("L", data.Units);
  const bool pressure_generated = data.PressureDistribution > 1;
  if ((pressure_generated || data.ApplyTiebacks) && !(data.WidthActive > 0)) {
    return "Width for Active Earth Press. Calculation, Wa: " +
           Real(data.WidthActive) + unit + "\nshould be greater than 0 " +
           (pressure_generated ? "to generate the earth pressure"
                               : "to share the tieback loads") +
           ".\nPlease check on Wall Configuration Window";
  }
  if (data.GeneratePYCurves == 1 && !(data.WidthPY > 0)) {
    return "Width for Generating p-y Soil Resistance, Wp: " +
           Real(data.WidthPY) + unit +
           "\nshould be greater than 0 to generate the p-y curves." +
           "\nPlease check on Wall Configuration Window";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ValidateInputMessage(const TProgramData& data) {
  if (auto message = StiffnessMessage(data)) return message;
  if (auto message = SlopeMessage(data)) return message;
  if (auto message = DepthMessage(data)) return message;
  return WidthMessage(data);
}

namespace {

constexpr int kContinuation = 2;  // of the stiffness table
constexpr int kInterpolate = 2;   // its code for "interpolate to the next"

// Nodes a range of stiffness rows spreads its EI over, and the rows whose
// from-node and to-node bound it.
struct StiffnessRange {
  int from_node, to_node;
  int from_row, to_row;
};

// The ranges in the order the engine distributes them: a row with
// "interpolate" reaches to the to-node of the next, and the last row never
// continues.
std::vector<StiffnessRange> StiffnessRanges(const TGridTable& table) {
  std::vector<StiffnessRange> ranges;
  bool continued = false;
  StiffnessRange open{};
  for (int row = 0; row < table.RowCount(); ++row) {
    const int from = table.CellInteger(kFromNode, row).value_or(0);
    const int to = table.CellInteger(kToNode, row).value_or(0);
    const bool continues =
        row + 1 < table.RowCount() &&
        table.CellInteger(kContinuation, row).value_or(0) == kInterpolate;
    if (!continued) open = {from, from, row, row};
    if (continued || !continues) {
      open.to_node = to;
      open.to_row = row;
      ranges.push_back(open);
      open = {to, to, row, row};
    }
    continued = continues;
  }
  return ranges;
}

// Each range gives its end nodes half its EI, so that ranges meeting at a
// node add up: a range that starts after the node where the one before
// ends leaves both end nodes at half their EI.
void StiffnessGapWarnings(const TProgramData& data,
                          std::vector<std::string>& warnings) {
  const std::vector<StiffnessRange> ranges =
      StiffnessRanges(data.Tables().PileSect);
  for (size_t i = 1; i < ranges.size(); ++i) {
    const StiffnessRange& a = ranges[i - 1];
    const StiffnessRange& b = ranges[i];
    if (b.from_node <= a.to_node) continue;
    const std::string ra = std::to_string(a.to_row + 1);
    const std::string rb = std::to_string(b.from_row + 1);
    const std::string na = std::to_string(a.to_node);
    const std::string nb = std::to_string(b.from_node);
    warnings.push_back(
        "Rows " + ra + " and " + rb +
        " of Wall Stiffness definition share no node:\nrow " + ra +
        " ends at node " + na + " and row " + rb + " starts at node " + nb +
        ",\nso nodes " + na + " and " + nb + " get only half of their EI" +
        (b.from_node > a.to_node + 1 ? " and the nodes between none" : "") +
        ".\nPlease let row " + rb + " start at node " + na +
        " in the Wall Stiffness Table");
  }
}

// Units other than English and SI still weigh water in pounds per cubic
// inch; it acts wherever the backfill water table lies above the tip.
std::optional<std::string> WaterWeightWarning(const TProgramData& data) {
  if (data.Units == kEnglishUnits || data.Units == kSIUnits) return std::nullopt;
  const bool soil_data =
      data.GeneratePYCurves != 0 ||
      (!data.UserPressure && data.KeepGeneratedPressure != 0 &&
       data.PressureDistribution > 1);
  const Extended tip = data.IncrementCount * data.IncrementLength;
  if (!soil_data || !(data.WaterDepthBackfill < tip)) return std::nullopt;
  const std::string unit = " " + FieldUnitLabel("L", data.Units);
  return "Units F, L: the unit weight of water is taken as 0.036, pounds per "
         "cubic inch,\nwhatever F and L stand for, and the water table at the "
         "backfill, " +
         Real(data.WaterDepthBackfill) + unit +
         ",\nlies above the tip of the wall, " + Real(tip) + unit +
         ".\nPlease use English or SI units for a wall in water";
}

// Columns of the concentrated loads.
constexpr int kLoadCode = 0;  // 2: interpolated to the next row's end node
constexpr int kLoadFrom = 1;
constexpr int kLoadTo = 2;
constexpr int kAxialLoad = 5;

// The analysis takes the axial force in the wall from the axial loads
// entered at each node, not from the loads above: one entered at a single
// node (the top, say) acts on no part of the wall. Rows are followed as the
// engine distributes them, interpolated chains included.
std::optional<std::string> IsolatedAxialLoadMessage(const TProgramData& data) {
  if (!data.ApplyConcentratedLoads) return std::nullopt;
  const TGridTable& loads = data.Tables().BoundCond;
  bool continued = false;  // the row before runs on into this one
  int start = 0;
  Extended value = 0;
  for (int row = 0; row < loads.RowCount(); ++row) {
    const bool continues = loads.CellInteger(kLoadCode, row).value_or(1) == 2;
    const int to = loads.CellInteger(kLoadTo, row).value_or(0);
    const Extended axial = loads.CellFloat(kAxialLoad, row).value_or(0);
    if (!continued) {
      start = loads.CellInteger(kLoadFrom, row).value_or(0);
      value = axial;
    }
    if (!continues || continued) {  // this row ends a range
      if (start == to && value != 0) {
        return "Axial Load: " + Real(value) + " " +
               FieldUnitLabel("F", data.Units) + " in row " +
               std::to_string(row + 1) +
               " of Concentrated Loads\nacts at node " + std::to_string(start) +
               " alone. The analysis takes the axial force in the wall\nfrom "
               "the loads entered at each node: enter it on every node it acts "
               "on\n(From Node at the top, To Node where it is carried off)."
               "\nPlease check Concentrated Loads Table";
      }
      start = to;
      value = axial;
    }
    continued = continues;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> RunWarnings(const TProgramData& data) {
  std::vector<std::string> warnings;
  StiffnessGapWarnings(data, warnings);
  if (auto warning = WaterWeightWarning(data)) warnings.push_back(*warning);
  if (auto message = IsolatedAxialLoadMessage(data))
    warnings.push_back(*message);
  return warnings;
}

}  // namespace kestra
