// The input schema and the data-entry tables of the program, under their
// component names, with their columns, captions, limits, defaults and help
// texts. The main window owns one InputTables; the project model, the file
// writer and readers, the dialogs and the stage management reach the tables
// through it, and their cells through the schema's names.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "soil_input.h"  // the engine's SoilType: the file's soil codes
#include "table.h"
#include "table_chart.h"
#include "table_registry.h"

namespace kestra {

// What the concentrated-loads table and dialog say of axial loads: the
// analysis takes the axial force in the wall from the loads at each node.
inline constexpr char kAxialLoadNote[] =
    "An axial load acts only at the nodes it is entered on: the analysis "
    "takes the axial force in the wall from the loads entered at each node, "
    "not from the loads above. Enter a load on top of the wall on every node "
    "from the top down to where it is carried off; at a single node it acts "
    "on no part of the wall.";

// The input schema: each table's columns by name, as the file reader and
// writer, the views, the checks and the Python package reach them, with the
// name a script gives each column and its unit's dimension string (see
// units.h; empty for codes, node numbers, plain numbers and sub-tables).
// The tables keep their component names (PileSect ...) as the files and the
// help know them; the schema gives each its descriptive name beside.

struct ColumnSchema {
  int column;  // the column's enumerator, checked against its place
  const char* name;
  const char* dimension;
};

struct TableSchema {
  const char* component;
  const char* name;
  std::span<const ColumnSchema> columns;
};

// Each enumerator names its own place and the list holds every column.
template <size_t N>
consteval bool InOrder(const ColumnSchema (&columns)[N], int count) {
  if (static_cast<int>(N) != count) return false;
  for (size_t i = 0; i < N; ++i) {
    if (columns[i].column != static_cast<int>(i)) return false;
  }
  return true;
}

// Codes of the constant-or-interpolate columns: an interpolating row runs
// on to the end node of the next.
enum InterpolateCode : int { kConstantCode = 1, kInterpolateCode = 2 };

// clang-format off
// PileSect: the wall's flexural stiffness, by ranges of nodes.
namespace wall_stiffness {
enum Column : int { kFromNode, kToNode, kInterpolate, kEI, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kFromNode, "from_node", ""},
    {kToNode, "to_node", ""},
    {kInterpolate, "interpolate", ""},
    {kEI, "ei", "F-L^2"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace wall_stiffness

// SoilLayer: deflections and slopes specified at nodes.
namespace restraints {
enum Column : int { kCase, kNode, kDeflection, kSlope, kColumnCount };
// Beyond the column's two choices, code 3 specifies both at the node.
enum Case : int { kDeflectionCase = 1, kSlopeCase = 2, kBothCase = 3 };
inline constexpr ColumnSchema kColumns[] = {
    {kCase, "case", ""},
    {kNode, "node", ""},
    {kDeflection, "deflection", "L"},
    {kSlope, "slope", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace restraints

// BoundCond: concentrated loads at nodes.
namespace concentrated_loads {
enum Column : int {
  kInterpolate,
  kFromNode,
  kToNode,
  kLateralLoad,
  kMoment,
  kAxialLoad,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kInterpolate, "interpolate", ""},
    {kFromNode, "from_node", ""},
    {kToNode, "to_node", ""},
    {kLateralLoad, "lateral_load", "F"},
    {kMoment, "moment", "F-L"},
    {kAxialLoad, "axial_load", "F"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace concentrated_loads

// SoilStrength: lateral and rotational springs at nodes.
namespace springs {
enum Column : int {
  kInterpolate,
  kFromNode,
  kToNode,
  kLateralStiffness,
  kRotationalStiffness,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kInterpolate, "interpolate", ""},
    {kFromNode, "from_node", ""},
    {kToNode, "to_node", ""},
    {kLateralStiffness, "lateral_stiffness", "F/L"},
    {kRotationalStiffness, "rotational_stiffness", "F-L/RAD."},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace springs

// TiebackTable1: tiebacks (ground anchors), one row each.
namespace tiebacks {
enum Column : int {
  kDepth,
  kArea,
  kModulus,
  kUnbondedLength,
  kAngle,
  kSpacing,
  kPrestress,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kDepth, "depth", "L2"},
    {kArea, "area", "L1^2"},
    {kModulus, "modulus", "F/L^2"},
    {kUnbondedLength, "unbonded_length", "L2"},
    {kAngle, "angle", "DEG."},
    {kSpacing, "spacing", "L2"},
    {kPrestress, "prestress", "F"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace tiebacks

// PYMod: multipliers of the p-y curves by depth.
namespace py_modifiers {
enum Column : int { kDepth, kPMultiplier, kYMultiplier, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kDepth, "depth", "L2"},
    {kPMultiplier, "p_multiplier", ""},
    {kYMultiplier, "y_multiplier", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace py_modifiers

// DistLoad and LongDist: the earth pressure the user gives by depth.
namespace distributed_loads {
enum Column : int { kDepth, kLoad, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kDepth, "depth", "L2"},
    {kLoad, "load", "F/L2"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace distributed_loads

// SurchargeTable: point, line and strip loads on the backfill.
namespace surcharges {
enum Column : int { kLoadType, kMagnitude, kDistance, kWidth, kColumnCount };
enum LoadType : int { kPointLoad = 1, kLineLoad = 2, kStripLoad = 3 };
// The magnitude's unit depends on the row's load type; SetUnits converts it.
inline constexpr ColumnSchema kColumns[] = {
    {kLoadType, "load_type", ""},
    {kMagnitude, "magnitude", "SEE NOTES"},
    {kDistance, "distance", "L1"},
    {kWidth, "width", "L1"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace surcharges

// NewSoil and LongSoil: the soil layers from the top down, each with a
// sub-table of parameters of its soil type.
namespace soil_layers {
enum Column : int { kSoilType, kBottomDepth, kParameters, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kSoilType, "soil_type", ""},
    {kBottomDepth, "bottom_depth", "L2"},
    {kParameters, "parameters", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace soil_layers

// The soil parameter tables (TblClay1 ...): row 1 holds the values at the
// top of the layer, row 2 at its bottom.
namespace clay_parameters {
enum Column : int {
  kUnitWeight,
  kCohesion,
  kE50,
  kKpy,
  kEarthPressureCoefficient,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kUnitWeight, "unit_weight", "F/L2^3"},
    {kCohesion, "cohesion", "F/L2^2"},
    {kE50, "e50", ""},
    {kKpy, "k_py", "F/L^3"},
    {kEarthPressureCoefficient, "earth_pressure_coefficient", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace clay_parameters

namespace sand_parameters {
enum Column : int {
  kUnitWeight,
  kFrictionAngle,
  kKpy,
  kEarthPressureCoefficient,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kUnitWeight, "unit_weight", "F/L2^3"},
    {kFrictionAngle, "friction_angle", ""},
    {kKpy, "k_py", "F/L^3"},
    {kEarthPressureCoefficient, "earth_pressure_coefficient", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace sand_parameters

namespace silt_parameters {
enum Column : int {
  kUnitWeight,
  kFrictionAngle,
  kCohesion,
  kE50,
  kKpy,
  kEarthPressureCoefficient,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kUnitWeight, "unit_weight", "F/L2^3"},
    {kFrictionAngle, "friction_angle", ""},
    {kCohesion, "cohesion", "F/L2^2"},
    {kE50, "e50", ""},
    {kKpy, "k_py", "F/L^3"},
    {kEarthPressureCoefficient, "earth_pressure_coefficient", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace silt_parameters

namespace strong_rock_parameters {
enum Column : int { kUnitWeight, kCompressiveStrength, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kUnitWeight, "unit_weight", "F/L2^3"},
    {kCompressiveStrength, "compressive_strength", "F/L^2"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace strong_rock_parameters

namespace weak_rock_parameters {
enum Column : int {
  kUnitWeight,
  kCompressiveStrength,
  kKrm,
  kModulus,
  kRQD,
  kColumnCount
};
inline constexpr ColumnSchema kColumns[] = {
    {kUnitWeight, "unit_weight", "F/L2^3"},
    {kCompressiveStrength, "compressive_strength", "F/L^2"},
    {kKrm, "krm", ""},
    {kModulus, "modulus", "F/L^2"},
    {kRQD, "rqd", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace weak_rock_parameters

// What every parameter table shares: the unit weight comes first, and sand
// and silt follow it with the friction angle.
namespace soil_parameters {
inline constexpr int kUnitWeight = clay_parameters::kUnitWeight;
inline constexpr int kFrictionAngle = sand_parameters::kFrictionAngle;
static_assert(kUnitWeight == sand_parameters::kUnitWeight &&
              kUnitWeight == silt_parameters::kUnitWeight &&
              kUnitWeight == strong_rock_parameters::kUnitWeight &&
              kUnitWeight == weak_rock_parameters::kUnitWeight &&
              kFrictionAngle == silt_parameters::kFrictionAngle);
}  // namespace soil_parameters

// PYCurves2: sets of external p-y curves, one per node.
namespace py_curve_sets {
enum Column : int { kNode, kCurves, kPMultiplier, kYMultiplier, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kNode, "node", ""},
    {kCurves, "curves", ""},
    {kPMultiplier, "p_multiplier", ""},
    {kYMultiplier, "y_multiplier", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace py_curve_sets

// PYCurve2: the points of one external p-y curve.
namespace py_curve {
enum Column : int { kDeflection, kResistance, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kDeflection, "y", "L"},
    {kResistance, "p", "F/L"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace py_curve

// MEICurves2: moment-EI curves, each over a range of nodes.
namespace ei_curves {
enum Column : int { kFromNode, kToNode, kCurve, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kFromNode, "from_node", ""},
    {kToNode, "to_node", ""},
    {kCurve, "curve", ""},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace ei_curves

// Rows2: the points of one moment-EI curve.
namespace moment_ei {
enum Column : int { kMoment, kEI, kColumnCount };
inline constexpr ColumnSchema kColumns[] = {
    {kMoment, "moment", "F-L"},
    {kEI, "ei", "F-L^2"},
};
static_assert(InOrder(kColumns, kColumnCount));
}  // namespace moment_ei

inline constexpr TableSchema kWallStiffness{"PileSect", "wall_stiffness", wall_stiffness::kColumns};
inline constexpr TableSchema kRestraints{"SoilLayer", "restraints", restraints::kColumns};
inline constexpr TableSchema kConcentratedLoads{"BoundCond", "concentrated_loads", concentrated_loads::kColumns};
inline constexpr TableSchema kSprings{"SoilStrength", "springs", springs::kColumns};
inline constexpr TableSchema kTiebacks{"TiebackTable1", "tiebacks", tiebacks::kColumns};
inline constexpr TableSchema kPYModifiers{"PYMod", "py_modifiers", py_modifiers::kColumns};
inline constexpr TableSchema kDistributedLoads{"DistLoad", "distributed_loads", distributed_loads::kColumns};
inline constexpr TableSchema kLongTermDistributedLoads{"LongDist", "long_term_distributed_loads", distributed_loads::kColumns};
inline constexpr TableSchema kSurcharges{"SurchargeTable", "surcharges", surcharges::kColumns};
inline constexpr TableSchema kSoilLayers{"NewSoil", "soil_layers", soil_layers::kColumns};
inline constexpr TableSchema kLongTermSoilLayers{"LongSoil", "long_term_soil_layers", soil_layers::kColumns};
inline constexpr TableSchema kClayParameters{"TblClay1", "clay_parameters", clay_parameters::kColumns};
inline constexpr TableSchema kSandParameters{"TblSand1", "sand_parameters", sand_parameters::kColumns};
inline constexpr TableSchema kSiltParameters{"TblSilt1", "silt_parameters", silt_parameters::kColumns};
inline constexpr TableSchema kStrongRockParameters{"TblRock1", "strong_rock_parameters", strong_rock_parameters::kColumns};
inline constexpr TableSchema kWeakRockParameters{"TblRock2", "weak_rock_parameters", weak_rock_parameters::kColumns};
inline constexpr TableSchema kPYCurveSets{"PYCurves2", "py_curve_sets", py_curve_sets::kColumns};
inline constexpr TableSchema kEICurves{"MEICurves2", "ei_curves", ei_curves::kColumns};
inline constexpr TableSchema kPYCurve{"PYCurve2", "py_curve", py_curve::kColumns};
inline constexpr TableSchema kMomentEI{"Rows2", "moment_ei", moment_ei::kColumns};
// clang-format on

// The soil types are the input data file's codes (the engine's SoilType),
// each with the name a script gives it and the table of its parameters.
struct SoilTypeSchema {
  SoilType type;
  const char* name;
  const TableSchema* parameters;
};

// clang-format off
inline constexpr SoilTypeSchema kSoilTypes[] = {
    {SoilType::SoftClay,                  "soft clay",                     &kClayParameters},
    {SoilType::StiffClayWithFreeWater,    "stiff clay with free water",    &kClayParameters},
    {SoilType::StiffClayWithoutFreeWater, "stiff clay without free water", &kClayParameters},
    {SoilType::Sand,                      "sand",                          &kSandParameters},
    {SoilType::Silt,                      "silt",                          &kSiltParameters},
    {SoilType::StrongRock,                "strong rock",                   &kStrongRockParameters},
    {SoilType::WeakRock,                  "weak rock",                     &kWeakRockParameters},
};
// clang-format on

// A soil layer's type as stored in its table; codes outside the list are
// none of the types.
constexpr int Code(SoilType type) { return static_cast<int>(type); }
constexpr bool IsSoilType(int code) {
  return code >= Code(SoilType::SoftClay) && code <= Code(SoilType::WeakRock);
}
consteval bool SoilTypesInOrder() {
  int code = 0;
  for (const SoilTypeSchema& s : kSoilTypes) {
    if (Code(s.type) != ++code) return false;
  }
  return code == Code(SoilType::WeakRock);
}
static_assert(SoilTypesInOrder());

class InputTables {
  // Declared first: every table registers itself on construction.
  TableRegistry data_registry_;
  TableRegistry chart_registry_;

 public:
  InputTables();
  InputTables(const InputTables&) = delete;
  InputTables& operator=(const InputTables&) = delete;

  // Top-level data-entry tables, each beside its schema.
  TGridTable PileSect{data_registry_};        // kWallStiffness
  TGridTable SoilLayer{data_registry_};       // kRestraints
  TGridTable BoundCond{data_registry_};       // kConcentratedLoads
  TGridTable SoilStrength{data_registry_};    // kSprings
  TGridTable TiebackTable1{data_registry_};   // kTiebacks
  TGridTable PYMod{data_registry_};           // kPYModifiers
  TGridTable DistLoad{data_registry_};        // kDistributedLoads
  TGridTable LongDist{data_registry_};        // kLongTermDistributedLoads
  TGridTable SurchargeTable{data_registry_};  // kSurcharges
  TGridTable NewSoil{data_registry_};         // kSoilLayers
  TGridTable LongSoil{data_registry_};        // kLongTermSoilLayers
  // Templates of the soil parameter sub-tables.
  TGridTable TblClay1{data_registry_};  // kClayParameters
  TGridTable TblSand1{data_registry_};  // kSandParameters
  TGridTable TblSilt1{data_registry_};  // kSiltParameters
  TGridTable TblRock1{data_registry_};  // kStrongRockParameters
  TGridTable TblRock2{data_registry_};  // kWeakRockParameters
  // Chart tables: two top-level, two templates.
  TGridTableChart PYCurves2{chart_registry_};   // kPYCurveSets
  TGridTableChart MEICurves2{chart_registry_};  // kEICurves
  TGridTableChart PYCurve2{chart_registry_};    // kPYCurve
  TGridTableChart Rows2{chart_registry_};       // kMomentEI

  TableRegistry& DataRegistry() { return data_registry_; }
  TableRegistry& ChartRegistry() { return chart_registry_; }

  // The tables a project edits, data-entry and chart, without templates.
  std::vector<TGridTable*> TopLevelTables();
  // Every table, templates included (they follow the unit system too).
  std::vector<TGridTable*> AllTables();

  // A table's schema; a sub-table has its template's. Null for a table not
  // of this set.
  const TableSchema* Schema(const TGridTable& table) const;
  // The name a table goes by in the program and its files ("PileSect").
  // Empty for a table not of this set.
  std::string ComponentName(const TGridTable& table) const;

  // A new project: every top-level table first to no rows, then to its
  // minimum, so every cell holds its column's default.
  void Reset();
  bool Modified();
  void ResetChanged();
};

}  // namespace kestra
