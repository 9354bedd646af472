// The data-entry tables of the program, under their component names, with
// their columns, captions, limits, defaults and help texts. The main window
// owns one InputTables; the project model, the file writer and readers, the
// dialogs and the stage management reach the tables through it.
#pragma once

#include <string>
#include <vector>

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

// Column positions other modules rely on.
namespace surcharge_columns {
inline constexpr int kLoadType = 0;  // 1 point, 2 line, 3 strip load
inline constexpr int kMagnitude = 1;
inline constexpr int kDistance = 2;
inline constexpr int kWidth = 3;
}  // namespace surcharge_columns

namespace soil_columns {
inline constexpr int kSoilType = 0;
inline constexpr int kBottomDepth = 1;
inline constexpr int kParameters = 2;
}  // namespace soil_columns

// Soil type codes with parameters of their own kind; 1 to 3 are clays.
namespace soil_types {
inline constexpr int kSand = 4;
inline constexpr int kSilt = 5;
}  // namespace soil_types

// Every soil parameter table starts with the unit weight; sand and silt
// follow it with the friction angle.
namespace soil_parameter_columns {
inline constexpr int kUnitWeight = 0;
inline constexpr int kFrictionAngle = 1;
}  // namespace soil_parameter_columns

// The restraint table's case: beyond its two choices, code 3 specifies
// both the deflection and the slope at the node.
namespace restraint_columns {
inline constexpr int kCase = 0;
inline constexpr int kBothCase = 3;
}  // namespace restraint_columns

// The constant-or-interpolate code that runs a row on to the next.
inline constexpr int kInterpolateCode = 2;

namespace stiffness_columns {
inline constexpr int kFromNode = 0;
inline constexpr int kToNode = 1;
inline constexpr int kContinuation = 2;
inline constexpr int kEI = 3;
}  // namespace stiffness_columns

namespace load_columns {
inline constexpr int kContinuation = 0;
inline constexpr int kFromNode = 1;
inline constexpr int kToNode = 2;
inline constexpr int kAxialLoad = 5;
}  // namespace load_columns

namespace spring_columns {
inline constexpr int kFromNode = 1;
}  // namespace spring_columns

// The depth comes first in the tieback, p-y modification and distributed
// load tables.
inline constexpr int kDepthColumn = 0;

class InputTables {
  // Declared first: every table registers itself on construction.
  TableRegistry data_registry_;
  TableRegistry chart_registry_;

 public:
  InputTables();
  InputTables(const InputTables&) = delete;
  InputTables& operator=(const InputTables&) = delete;

  // Top-level data-entry tables.
  TGridTable PileSect{data_registry_};
  TGridTable SoilLayer{data_registry_};
  TGridTable BoundCond{data_registry_};
  TGridTable SoilStrength{data_registry_};
  TGridTable TiebackTable1{data_registry_};
  TGridTable PYMod{data_registry_};
  TGridTable DistLoad{data_registry_};
  TGridTable LongDist{data_registry_};
  TGridTable SurchargeTable{data_registry_};
  TGridTable NewSoil{data_registry_};
  TGridTable LongSoil{data_registry_};
  // Templates of the soil parameter sub-tables.
  TGridTable TblClay1{data_registry_};
  TGridTable TblSand1{data_registry_};
  TGridTable TblSilt1{data_registry_};
  TGridTable TblRock1{data_registry_};
  TGridTable TblRock2{data_registry_};
  // Chart tables: two top-level, two templates.
  TGridTableChart PYCurves2{chart_registry_};
  TGridTableChart MEICurves2{chart_registry_};
  TGridTableChart PYCurve2{chart_registry_};
  TGridTableChart Rows2{chart_registry_};

  TableRegistry& DataRegistry() { return data_registry_; }
  TableRegistry& ChartRegistry() { return chart_registry_; }

  // The tables a project edits, data-entry and chart, without templates.
  std::vector<TGridTable*> TopLevelTables();
  // Every table, templates included (they follow the unit system too).
  std::vector<TGridTable*> AllTables();

  // The name a table goes by in the program and its files ("PileSect"); a
  // sub-table goes by its template's. Empty for a table not of this set.
  std::string ComponentName(const TGridTable& table) const;

  // A new project: every top-level table first to no rows, then to its
  // minimum, so every cell holds its column's default.
  void Reset();
  bool Modified();
  void ResetChanged();
};

}  // namespace kestra
