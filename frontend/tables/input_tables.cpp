/*
 * Builds the program's data-entry and chart tables and maps each one back to its schema. Define
 * sets a table's identifier, caption, row limits and corner label. A Columns helper then adds the
 * columns in schema order, checks each column's place and takes float units from the schema. Flex
 * columns name sub-table templates by the identifiers Define gave them. Schema matches a table to
 * its entry, and a sub-table to its template by caption and column count. TopLevelTables and
 * AllTables list the tables that Reset, Modified and ResetChanged walk over.
 */
#include "input_tables.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "enum_column.h"
#include "float_column.h"
#include "int_column.h"
#include "table_column.h"

namespace kestra {
namespace {

using Header = std::vector<std::string>;

// The minimum is written as -kIntMax - 1 so the expression stays within int; the literal
// 2147483648 does not fit in a 32-bit int.
constexpr int kIntMax = 2147483647;
constexpr int kIntMin = -kIntMax - 1;
// The from-node columns stop a little short of the 32-bit limit.
constexpr int kNodeMax = 2147483600;

// The setters run between BeginDefinition and EndDefinition in this order. The constructor calls
// Define for each table before any Columns call adds a column to it.
void Define(TGridTable& table, int identifier, std::string caption,
            int min_rows, int max_rows, std::string top_left = "") {
  table.BeginDefinition();
  table.SetIdentifier(identifier);
  table.SetCaption(std::move(caption));
  table.SetMinRows(min_rows);
  table.SetMaxRows(max_rows);
  table.SetTopLeft(std::move(top_left));
  table.EndDefinition();
}

// Adds a table's columns in the order of its schema, each by its name:
// a column out of its place is a fault of the definitions. Float columns
// take their dimension from the schema.
class Columns {
 public:
  // Holds references only, so a Columns must not outlive its table or schema; the constructor
  // keeps each one inside a block of its own.
  Columns(TGridTable& table, const TableSchema& schema)
      : table_(table), schema_(schema) {}

  // The items are offered in the order given. In DefineSoilLayers that order follows kSoilTypes,
  // whose codes run from 1.
  void Choice(int col, Header header, std::vector<std::string> items) {
    Place(col);
    table_.AddColumn(
        std::make_unique<TEnumColumn>(std::move(header), std::move(items)));
  }

  void Int(int col, Header header, int default_value, int minimum,
           int maximum) {
    Place(col);
    table_.AddColumn(std::make_unique<TIntColumn>(
        std::move(header), default_value, minimum, maximum));
  }

  // Place runs while the arguments are evaluated, before AddColumn is called, so a misplaced
  // column throws before anything is added; its dimension string becomes the column's unit.
  void Float(int col, Header header, Extended default_value = 0) {
    table_.AddColumn(std::make_unique<TFloatColumn>(
        std::move(header), Place(col).dimension, default_value));
  }

  // The templates hold table identifiers; for example, {38} for PYCurves2 matches the identifier
  // Define gives PYCurve2.
  void Flex(int col, Header header, std::vector<std::optional<int>> templates) {
    Place(col);
    table_.AddColumn(std::make_unique<TTableColumn>(std::move(header),
                                                    std::move(templates)));
  }

 private:
  // Columns must be added strictly as 0, 1, 2 and so on. For example, calling Int(kToNode) (1) on
  // a fresh PileSect, whose ColumnCount is 0, throws "column out of place in PileSect". A column
  // past the schema's end throws the same way.
  const ColumnSchema& Place(int col) const {
    if (col != table_.ColumnCount() ||
        col >= static_cast<int>(schema_.columns.size())) {
      throw std::logic_error(std::string("column out of place in ") +
                             schema_.component);
    }
    // Returns a reference into the schema's static column array, so it stays valid after the call.
    return schema_.columns[static_cast<size_t>(col)];
  }

  TGridTable& table_;
  const TableSchema& schema_;
};

// A chart of the rows' y against their x, and its file commands.
void Chart(TGridTableChart& table, int x, int y) {
  // x and y are column indices of the same table, such as py_curve::kDeflection (0) against
  // kResistance (1).
  ChartParameters chart;
  chart.show_chart = true;
  chart.x_column = x;
  chart.y_column = y;
  table.SetChart(chart);
  table.SetGetDataFromFile(true);
}

// A table of curve sets shows no chart of its own.
void NoChart(TGridTableChart& table) {
  ChartParameters chart;
  chart.show_chart = false;
  chart.y_column = chart.x_column;
  table.SetChart(chart);
  table.SetGetDataFromFile(false);
}

// Appended to the comments of PileSect, BoundCond and SoilStrength, the three tables with a
// constant-or-interpolate column.
const char kInterpolationNote[] =
    "Linear interpolation (when selected) is performed from START node of "
    "previous line to END node of the following line.";

// "\r" separates the lines of every table comment in this file. This text is shared by the clay,
// sand and silt parameter tables.
const char kEarthPressureNote[] =
    "The user may optionally enter an earth pressure coefficient for "
    "generating \r"
    "lateral earth pressure that is equal to the vertical soil pressure "
    "multiplied \r"
    "by this user-specified coefficient. If the user does not intend to use "
    "this option, \r"
    "please leave the optional earth pressure coefficient as zero and the "
    "program will \r"
    "use the active earth pressure coefficient calculated internally.";

// The short-term and long-term soil tables differ only in the spellings chosen by long_term:
// "Soil" against "Soil " and the case of "Free water". Their columns are otherwise the same.
void DefineSoilLayers(TGridTable& table, const TableSchema& schema,
                      bool long_term) {
  using namespace soil_layers;
  Columns c(table, schema);
  c.Choice(
      kSoilType, {long_term ? "Soil" : "Soil ", "Type"},
      {"Soft Clay",
       long_term ? "Stiff Clay with Free water" : "Stiff Clay with Free Water",
       "Stiff Clay w/o Free Water", "Sand", "Silt (c-phi soil)", "Strong Rock",
       "Weak Rock"});
  // Gets its unit, L2, from soil_layers::kColumns.
  c.Float(kBottomDepth, {"Depth at Bottom", "of the Layer,"});
  // Soil types 1 to 3 are clays and share one parameter table.
  c.Flex(kParameters, {"Edit Soil", "Parameters"},
         {18, 18, 18, 17, 29, 30, 31});
}

// Serves DistLoad and LongDist, which share distributed_loads::kColumns. trailing_space changes
// only the load column's header text.
void DefineDistributedLoad(TGridTable& table, const TableSchema& schema,
                           bool trailing_space) {
  using namespace distributed_loads;
  Columns c(table, schema);
  c.Float(kDepth, {"Depth measured from the top of the wall,"});
  c.Float(kLoad, {trailing_space ? "Lateral distributed line load, "
                                 : "Lateral distributed line load,"});
  table.SetHelpPicture("ApparentEarthPressure");
}

}  // namespace

// Each block confines its using-directive and its Columns object to one table, so the identical
// enumerator names (kFromNode, kDepth and others) resolve to that table's schema.
InputTables::InputTables() {
  Define(PileSect, 15, "Wall Stiffness", 1, 10, "Section");
  {
    using namespace wall_stiffness;
    Columns c(PileSect, kWallStiffness);
    // From-node cells default to 0 and are capped at kNodeMax. To-node cells default to 1 and may
    // reach kIntMax.
    c.Int(kFromNode, {"From Node No. (Start)"}, 0, 0, kNodeMax);
    c.Int(kToNode, {"To Node No. (End)"}, 1, 0, kIntMax);
    c.Choice(kInterpolate, {"Constant or Interpolate?    "},
             {"Use Constant Value for all Nodes on this Line",
              "Linear Interpolate to End Node of Next Line"});
    c.Float(kEI, {"Flexural Stiffness (EI)"});
  }
  PileSect.SetComments(
      std::string("The nodal number at the top of the wall is set to be 0.\r"
                  "Values of Flexural Stiffness (EI) must be specified for "
                  "all nodes of the wall.\r") +
      kInterpolationNote);

  Define(SoilLayer, 0, "Specify Deflection and Slope on Wall", 1, 10, "No");
  {
    using namespace restraints;
    Columns c(SoilLayer, kRestraints);
    c.Choice(kCase, {"Case    "}, {"Specify Deflection", "Specify Slope"});
    c.Int(kNode, {"Nodal No."}, 0, 0, kNodeMax);
    c.Float(kDeflection, {"Deflection"});
    c.Float(kSlope, {"Slope"});
  }

  Define(BoundCond, 123, "Concentrated Loads on Wall", 1, 20);
  {
    using namespace concentrated_loads;
    Columns c(BoundCond, kConcentratedLoads);
    c.Choice(kInterpolate, {"Constant or Interpolate?"},
             {"Use Constant Values for all Nodes on this Line",
              "Linear Interpolate to End Node of Next Line"});
    c.Int(kFromNode, {"From Node No.", "(Start)"}, 0, 0, kNodeMax);
    c.Int(kToNode, {"To Node No.", "(End)"}, 1, 0, kIntMax);
    c.Float(kLateralLoad, {"Lateral Load"});
    c.Float(kMoment, {"Moment"});
    c.Float(kAxialLoad, {"Axial Load"});
  }
  // Joins the load note, the shared axial-load note from the header and the interpolation note,
  // each on its own line.
  BoundCond.SetComments(
      std::string("The concentrated loads are applied at nodal points only "
                  "(including the specified START and END nodes).\r") +
      kAxialLoadNote + "\r" + kInterpolationNote);

  Define(SoilStrength, 4, "Lateral Spring and Rotation Spring", 1, 20, "Point");
  {
    using namespace springs;
    Columns c(SoilStrength, kSprings);
    c.Choice(kInterpolate, {"Constant or Interpolate?"},
             {"Use Constant Values for all Nodes on this Line  ",
              "Linear Interpolate to End Node of Next Line"});
    // Unlike the other node ranges, this table's from-node goes up to kIntMax, and its to-node
    // accepts values down to kIntMin.
    c.Int(kFromNode, {"From Node No.", "     (Start)"}, 0, 0, kIntMax);
    c.Int(kToNode, {"To Node No.", "   (End)"}, 0, kIntMin, kIntMax);
    c.Float(kLateralStiffness, {"Lateral Spring", "Stiffness"});
    c.Float(kRotationalStiffness, {"Rotational Spr.", "Stiff."});
  }
  SoilStrength.SetComments(
      std::string("The spring stiffnesses are applied at nodal points only "
                  "(including the specified START and END nodes).\r") +
      kInterpolationNote);
  SoilStrength.SetHelpPicture("TiebackSpringPlan");

  Define(TiebackTable1, 77, "Tieback (ground anchor) Table", 1, 20);
  {
    using namespace tiebacks;
    Columns c(TiebackTable1, kTiebacks);
    c.Float(kDepth, {"Depth from top", "of wall,"});
    c.Float(kArea, {"Cross sectional area", "of steel rod,"});
    c.Float(kModulus, {"Elastic modulus", "of steel,"});
    c.Float(kUnbondedLength, {"Unbonded anchor", "length,"});
    c.Float(kAngle, {"Angle from", "horizontal,"});
    c.Float(kSpacing, {"Anchor spacing", "in each row,"});
    c.Float(kPrestress, {"Prestressing Force"});
  }

  // At least two rows are required, up to 30. Both multipliers default to 1.0, so a new row scales
  // the curves by one.
  Define(PYMod, 16, "p-y Modification Factors", 2, 30);
  {
    using namespace py_modifiers;
    Columns c(PYMod, kPYModifiers);
    c.Float(kDepth, {"Depth"});
    c.Float(kPMultiplier, {"p-Multiplier"}, 1.0);
    c.Float(kYMultiplier, {"y-Multiplier"}, 1.0);
  }

  // Both distributed-load tables are defined first and then get their columns from the shared
  // helper; the long-term one takes the other schema.
  Define(DistLoad, 22, "Distributed Loads", 2, 100);
  DefineDistributedLoad(DistLoad, kDistributedLoads, true);
  Define(LongDist, 104, "Distributed Load (Long-Term)", 1, 0);
  DefineDistributedLoad(LongDist, kLongTermDistributedLoads, false);

  Define(SurchargeTable, 23, "Surcharge Loads", 1, 20);
  {
    using namespace surcharges;
    Columns c(SurchargeTable, kSurcharges);
    c.Choice(kLoadType, {"Load Types"},
             {"Point Load", "Line Load", "Strip Load"});
    c.Float(kMagnitude, {"Load Magnitude"});
    c.Float(kDistance, {"Distance, X"});
    c.Float(kWidth, {"Width of Strip Load, W"});
  }
  SurchargeTable.SetComments(
      "The unit for point load is lbs or kN \r"
      "The unit for line load is lbs/in. or kN/m \r"
      "The unit for strip load is lbs/in^2 or kN/m^2 \r"
      "For strip load, Distance X goes from the wall to the middle of the "
      "strip width");

  // Both soil-layer tables point their parameter column at the same five template tables.
  Define(NewSoil, 19, "Soil Layers", 1, 10);
  DefineSoilLayers(NewSoil, kSoilLayers, false);
  Define(LongSoil, 44, "Soil Layers (Long-Term)", 1, 10);
  DefineSoilLayers(LongSoil, kLongTermSoilLayers, true);

  // A parameter table has exactly two rows, since its minimum and maximum are both 2; the loop
  // below labels them.
  Define(TblClay1, 18, "Clay", 2, 2);
  {
    using namespace clay_parameters;
    Columns c(TblClay1, kClayParameters);
    c.Float(kUnitWeight, {"Total Unit", "Weight,"});
    c.Float(kCohesion, {"Cohesive", "Strength,"});
    c.Float(kE50, {"E50"});
    c.Float(kKpy, {"k(py)"});
    c.Float(kEarthPressureCoefficient,
            {"Optional Earth", "Pressure Coefficient"});
  }
  TblClay1.SetComments(kEarthPressureNote);

  Define(TblSand1, 17, "Sand", 2, 2);
  {
    using namespace sand_parameters;
    Columns c(TblSand1, kSandParameters);
    c.Float(kUnitWeight, {"Total Unit", "Weight,"});
    c.Float(kFrictionAngle, {"Friction", "Angle, deg."});
    c.Float(kKpy, {"k(py)"});
    c.Float(kEarthPressureCoefficient,
            {"Optional Earth", "Pressure Coefficient"});
  }
  TblSand1.SetComments(kEarthPressureNote);

  Define(TblSilt1, 29, "Silt", 2, 2);
  {
    using namespace silt_parameters;
    Columns c(TblSilt1, kSiltParameters);
    c.Float(kUnitWeight, {"Total Unit ", "Weight,"});
    c.Float(kFrictionAngle, {"Friction", "Angle, deg."});
    c.Float(kCohesion, {"Cohesive", "Strength,"});
    c.Float(kE50, {"E50"});
    c.Float(kKpy, {"K(py)"});
    c.Float(kEarthPressureCoefficient,
            {"Optional Earth", "Pressure Coefficient"});
  }
  TblSilt1.SetComments(kEarthPressureNote);

  Define(TblRock1, 30, "Strong Rock", 2, 2);
  {
    using namespace strong_rock_parameters;
    Columns c(TblRock1, kStrongRockParameters);
    c.Float(kUnitWeight, {"Total Unit", "Weight,"});
    c.Float(kCompressiveStrength, {"Uniaxial Compressive", "Strength,"});
  }

  Define(TblRock2, 31, "Weak Rock", 2, 2);
  {
    using namespace weak_rock_parameters;
    Columns c(TblRock2, kWeakRockParameters);
    c.Float(kUnitWeight, {"Total Unit", "Weight,"});
    c.Float(kCompressiveStrength, {"Uniaxial Compressive", "Strength,"});
    c.Float(kKrm, {"krm *"});
    c.Float(kModulus, {"Elastic", "Modulus,"});
    c.Float(kRQD, {"RQD", "%"});
  }
  TblRock2.SetComments(
      "* krm is a strain constant that seve to establish the overall "
      "stiffness of the curves");

  // Row 1 holds the values at the top of the layer, row 2 at its bottom.
  for (TGridTable* layer :
       {&TblClay1, &TblSand1, &TblSilt1, &TblRock1, &TblRock2}) {
    // The templates are labelled here; a sub-table copied from a template carries its labels
    // along.
    layer->SetRowLabels({"Top of Layer", "Bottom of Layer"});
  }

  // Its curve-set column names template 38 (PYCurve2), and NoChart turns off the chart and file
  // loading for this table.
  Define(PYCurves2, 37, "Sets of Ext. p-y Curves", 2, 30);
  {
    using namespace py_curve_sets;
    Columns c(PYCurves2, kPYCurveSets);
    c.Int(kNode, {"Node # "}, 0, kIntMin, kIntMax);
    c.Flex(kCurves, {"Curve Sets"}, {38});
    c.Float(kPMultiplier, {"Multiplier for p-value"}, 1.0);
    c.Float(kYMultiplier, {"Multiplier for y-value"}, 1.0);
  }
  NoChart(PYCurves2);

  Define(PYCurve2, 38, "External p-y Curve", 2, 17, "Point");
  {
    using namespace py_curve;
    Columns c(PYCurve2, kPYCurve);
    c.Float(kDeflection, {"Lateral Deflection, y (*)"});
    c.Float(kResistance, {"Soil Resistance, p"});
    // Runs inside the block so the py_curve enumerators give the axis columns.
    Chart(PYCurve2, kDeflection, kResistance);
  }
  PYCurve2.SetComments(
      "* Use negative (-) values for deflections to the left (to backfill)\r"
      "     and positive (+) to the right (to excavation).\r"
      "Lateral movement (y) should start from negative deflection\r"
      "     (towards backfill) and gradually increase to positive\r"
      "     deflection (towards excavation) for the range of the response.\r"
      "Positive soil resistance (p) should correspond to the negative\r"
      "     soil movement (-y) and negative soil resistance (-p) should\r"
      "     correspond to the positive soil movement (y).");

  Define(MEICurves2, 36, "Nonlinear Moment vs EI Curves", 1, 20, "Section");
  {
    using namespace ei_curves;
    Columns c(MEICurves2, kEICurves);
    // Both node columns are limited to 0..1000 and default to 0.
    c.Int(kFromNode, {"From Node No. (Start)"}, 0, 0, 1000);
    c.Int(kToNode, {"To Node No. (End)"}, 0, 0, 1000);
    // The header is empty, and template 0 is the identifier given to Rows2. SoilLayer also has
    // identifier 0.
    c.Flex(kCurve, {}, {0});
  }
  NoChart(MEICurves2);

  Define(Rows2, 0, "Moment and EI data", 1, 100, "Point");
  {
    using namespace moment_ei;
    Columns c(Rows2, kMomentEI);
    c.Float(kMoment, {"Bending moment"});
    c.Float(kEI, {"Flexural rigidity"});
    Chart(Rows2, kMoment, kEI);
  }
}

// Returns 13 tables: the 11 plain data-entry tables plus PYCurves2 and MEICurves2, converted to
// their TGridTable base. The seven templates are left out.
std::vector<TGridTable*> InputTables::TopLevelTables() {
  return {&PileSect, &SoilLayer, &BoundCond, &SoilStrength,   &TiebackTable1,
          &PYMod,    &DistLoad,  &LongDist,  &SurchargeTable, &NewSoil,
          &LongSoil, &PYCurves2, &MEICurves2};
}

std::vector<TGridTable*> InputTables::AllTables() {
  std::vector<TGridTable*> tables = TopLevelTables();
  // Each casts to TGridTable* so the braced list deduces a single element type; without the casts,
  // mixing TGridTable* and TGridTableChart* would fail to compile.
  for (TGridTable* t : {static_cast<TGridTable*>(&TblClay1),
                        static_cast<TGridTable*>(&TblSand1),
                        static_cast<TGridTable*>(&TblSilt1),
                        static_cast<TGridTable*>(&TblRock1),
                        static_cast<TGridTable*>(&TblRock2),
                        static_cast<TGridTable*>(&PYCurve2),
                        static_cast<TGridTable*>(&Rows2)}) {
    tables.push_back(t);
  }
  return tables;
}

// The pair list is rebuilt on every call and searched in order, so an exact address match always
// wins over the caption fallback.
const TableSchema* InputTables::Schema(const TGridTable& table) const {
  const std::pair<const TGridTable*, const TableSchema*> tables[] = {
      {&PileSect, &kWallStiffness},
      {&SoilLayer, &kRestraints},
      {&BoundCond, &kConcentratedLoads},
      {&SoilStrength, &kSprings},
      {&TiebackTable1, &kTiebacks},
      {&PYMod, &kPYModifiers},
      {&DistLoad, &kDistributedLoads},
      {&LongDist, &kLongTermDistributedLoads},
      {&SurchargeTable, &kSurcharges},
      {&NewSoil, &kSoilLayers},
      {&LongSoil, &kLongTermSoilLayers},
      {&TblClay1, &kClayParameters},
      {&TblSand1, &kSandParameters},
      {&TblSilt1, &kSiltParameters},
      {&TblRock1, &kStrongRockParameters},
      {&TblRock2, &kWeakRockParameters},
      {&PYCurves2, &kPYCurveSets},
      {&MEICurves2, &kEICurves},
      {&PYCurve2, &kPYCurve},
      {&Rows2, &kMomentEI}};
  for (const auto& [t, schema] : tables) {
    if (t == &table) return schema;
  }
  // A sub-table is a copy of its template, caption and all; the templates'
  // captions differ.
  if (table.Owner()) {
    for (const auto& [t, schema] : tables) {
      if (t->Caption() == table.Caption() &&
          t->ColumnCount() == table.ColumnCount()) {
        return schema;
      }
    }
  }
  return nullptr;
}

std::string InputTables::ComponentName(const TGridTable& table) const {
  const TableSchema* schema = Schema(table);
  // Returns an empty string when Schema finds nothing.
  return schema ? schema->component : std::string();
}

void InputTables::Reset() {
  // Clearing to zero rows first drops every old row before refilling. For example, DistLoad ends
  // with 2 default rows and PileSect with 1. Templates are not reset.
  for (TGridTable* table : TopLevelTables()) {
    table->SetRowCount(0);
    table->SetRowCount(table->MinRows());
  }
}

bool InputTables::Modified() {
  // Stops at the first changed table. Templates are not checked.
  for (TGridTable* table : TopLevelTables()) {
    if (table->Changed()) return true;
  }
  return false;
}

void InputTables::ResetChanged() {
  // Clears the changed state of the same 13 tables that Modified reads.
  for (TGridTable* table : TopLevelTables()) table->ResetChanged();
}

}  // namespace kestra
