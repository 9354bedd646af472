/*
 * Checks InputTables, the set of grid tables that holds a project's input. It covers catalogue
 * entries, the two registries, new-project defaults, unit-dependent headers, column types, help
 * texts, agreement with the schema and change tracking. Case tables reach each TGridTable through
 * a member pointer. Soil layer and curve set tables own sub-tables, chosen by a cell value and
 * reached with SubTable(column, row). Data tables and chart tables have separate registries, so
 * one identifier can name a table in each.
 */
#include "input_tables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "enum_column.h"
#include "float_column.h"
#include "int_column.h"

namespace kestra {
namespace {

class InputTablesTest : public ::testing::Test {
 protected:
  // Reset before each test gives the tables a new project's defaults.
  void SetUp() override { tables.Reset(); }
  InputTables tables;
};

// A member pointer to one table plus the catalogue values expected for it.
struct TableCase {
  TGridTable InputTables::*table;
  const char* name;
  int identifier;
  const char* caption;
  int min_rows;
  int max_rows;
  const char* top_left;
  int columns;
};

TEST_F(InputTablesTest, Catalogue) {
  using T = InputTables;
  // clang-format off
  const TableCase cases[] = {
      {&T::PileSect,       "PileSect",       15,  "Wall Stiffness",                       1, 10,  "Section", 4},
      {&T::SoilLayer,      "SoilLayer",      0,   "Specify Deflection and Slope on Wall", 1, 10,  "No",      4},
      {&T::BoundCond,      "BoundCond",      123, "Concentrated Loads on Wall",           1, 20,  "",        6},
      {&T::SoilStrength,   "SoilStrength",   4,   "Lateral Spring and Rotation Spring",   1, 20,  "Point",   5},
      {&T::TiebackTable1,  "TiebackTable1",  77,  "Tieback (ground anchor) Table",        1, 20,  "",        7},
      {&T::PYMod,          "PYMod",          16,  "p-y Modification Factors",             2, 30,  "",        3},
      {&T::DistLoad,       "DistLoad",       22,  "Distributed Loads",                    2, 100, "",        2},
      {&T::LongDist,       "LongDist",       104, "Distributed Load (Long-Term)",         1, 0,   "",        2},
      {&T::SurchargeTable, "SurchargeTable", 23,  "Surcharge Loads",                      1, 20,  "",        4},
      {&T::NewSoil,        "NewSoil",        19,  "Soil Layers",                          1, 10,  "",        3},
      {&T::LongSoil,       "LongSoil",       44,  "Soil Layers (Long-Term)",              1, 10,  "",        3},
      {&T::TblClay1,       "TblClay1",       18,  "Clay",                                 2, 2,   "",        5},
      {&T::TblSand1,       "TblSand1",       17,  "Sand",                                 2, 2,   "",        4},
      {&T::TblSilt1,       "TblSilt1",       29,  "Silt",                                 2, 2,   "",        6},
      {&T::TblRock1,       "TblRock1",       30,  "Strong Rock",                          2, 2,   "",        2},
      {&T::TblRock2,       "TblRock2",       31,  "Weak Rock",                            2, 2,   "",        5},
  };
  // clang-format on
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Applies the case's member pointer to this fixture's tables.
    const TGridTable& t = tables.*c.table;
    EXPECT_EQ(t.Identifier(), c.identifier);
    EXPECT_EQ(t.Caption(), c.caption);
    EXPECT_EQ(t.MinRows(), c.min_rows);
    EXPECT_EQ(t.MaxRows(), c.max_rows);
    EXPECT_EQ(t.TopLeft(), c.top_left);
    EXPECT_EQ(t.ColumnCount(), c.columns);
    EXPECT_EQ(t.RowGroup(), 1);
    // Find must return the table's own address, not a copy.
    EXPECT_EQ(tables.DataRegistry().Find(c.identifier), &t);
  }
}

TEST_F(InputTablesTest, ChartTablesHaveTheirOwnIdentifiers) {
  // Identifier 0 names Rows2 among chart tables and SoilLayer among data tables.
  EXPECT_EQ(tables.ChartRegistry().Find(0), &tables.Rows2);
  EXPECT_EQ(tables.DataRegistry().Find(0), &tables.SoilLayer);
  EXPECT_EQ(tables.ChartRegistry().Find(37), &tables.PYCurves2);
  EXPECT_EQ(tables.ChartRegistry().Find(36), &tables.MEICurves2);
  EXPECT_EQ(tables.ChartRegistry().Find(38), &tables.PYCurve2);
  // PYCurve2 shows its chart and MEICurves2 does not.
  EXPECT_TRUE(tables.PYCurve2.Chart().show_chart);
  EXPECT_TRUE(tables.Rows2.GetDataFromFile());
  EXPECT_FALSE(tables.MEICurves2.Chart().show_chart);
  EXPECT_EQ(tables.PYCurve2.MaxRows(), 17);
  EXPECT_EQ(tables.Rows2.MaxRows(), 100);
}

TEST_F(InputTablesTest, NewProjectDefaults) {
  const TGridTable& pile = tables.PileSect;
  ASSERT_EQ(pile.RowCount(), 1);
  // Arguments are column, then row. Row 0 holds 0, 1, 1, 0.
  EXPECT_EQ(pile.CellText(0, 0), "0");
  EXPECT_EQ(pile.CellText(1, 0), "1");
  EXPECT_EQ(pile.CellText(2, 0), "1");
  EXPECT_EQ(pile.CellText(3, 0), "0");

  ASSERT_EQ(tables.PYMod.RowCount(), 2);
  // Column 1 of both rows defaults to a multiplier of 1.
  EXPECT_EQ(tables.PYMod.CellFloat(1, 1), 1.0);
  EXPECT_EQ(tables.PYMod.CellFloat(2, 1), 1.0);

  // Column 2 of a soil layer row holds its parameter sub-table. The default soil type, 1, selects
  // Clay.
  const TGridTable* clay = tables.NewSoil.SubTable(2, 0);
  ASSERT_NE(clay, nullptr);
  EXPECT_EQ(tables.NewSoil.CellInteger(0, 0), 1);
  EXPECT_EQ(clay->Caption(), "Clay");
  EXPECT_EQ(clay->RowCount(), 2);
  for (int c = 0; c < clay->ColumnCount(); ++c) {
    EXPECT_EQ(clay->CellFloat(c, 0), 0);
    EXPECT_EQ(clay->CellFloat(c, 1), 0);
  }
  // The window title is the caption, two blanks and the layer number.
  EXPECT_EQ(clay->WindowTitle(), "Clay  1");

  // External p-y curve sets: two sets of two points each.
  ASSERT_EQ(tables.PYCurves2.RowCount(), 2);
  // Column 1, row 1 is the second curve set's curve.
  const TGridTable* curve = tables.PYCurves2.SubTable(1, 1);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->Caption(), "External p-y Curve");
  EXPECT_EQ(curve->RowCount(), 2);
  EXPECT_EQ(tables.MEICurves2.SubTable(2, 0)->Caption(), "Moment and EI data");
  EXPECT_EQ(tables.MEICurves2.SubTable(2, 0)->RowCount(), 1);
  // Filling in the defaults does not count as a change.
  EXPECT_FALSE(tables.Modified());
}

TEST_F(InputTablesTest, SoilTypesSelectTheirParameterTables) {
  // Indexed by type minus one: types 1 to 3 are clay, 4 is sand, 5 is silt, 6 is strong rock and 7
  // is weak rock.
  const char* captions[] = {"Clay", "Clay",        "Clay",     "Sand",
                            "Silt", "Strong Rock", "Weak Rock"};
  for (TGridTable* soil : {&tables.NewSoil, &tables.LongSoil}) {
    for (int type = 1; type <= 7; ++type) {
      SCOPED_TRACE(soil->Caption() + " type " + std::to_string(type));
      // Writing the type cell swaps the parameter sub-table, and both soil tables must behave the
      // same.
      soil->SetCellText(soil_layers::kSoilType, 0, std::to_string(type));
      const TGridTable* sub = soil->SubTable(soil_layers::kParameters, 0);
      ASSERT_NE(sub, nullptr);
      EXPECT_EQ(sub->Caption(), captions[type - 1]);
      // Each newly selected sub-table starts with two rows.
      EXPECT_EQ(sub->RowCount(), 2);
    }
  }
}

// One header cell, given by column and header line, with its text in the default units and in
// units system 2.
struct HeaderCase {
  TGridTable InputTables::*table;
  int column;
  int line;
  const char* english;
  const char* si;
};

TEST_F(InputTablesTest, HeadersWithUnits) {
  using T = InputTables;
  // clang-format off
  const HeaderCase cases[] = {
      {&T::PileSect,       3, 0, "Flexural Stiffness (EI) (lbs-in^2)  ",   "Flexural Stiffness (EI) (kN-m^2)  "},
      {&T::TblClay1,       0, 1, "Weight, (lbs/ft^3)  ",                   "Weight, (kN/m^3)  "},
      {&T::TblClay1,       1, 1, "Strength, (lbs/ft^2)  ",                 "Strength, (kN/m^2)  "},
      {&T::TblClay1,       3, 0, "k(py) (lbs/in^3)  ",                     "k(py) (kN/m^3)  "},
      {&T::TblRock1,       1, 1, "Strength, (lbs/in^2)  ",                 "Strength, (kN/m^2)  "},
      {&T::DistLoad,       1, 0, "Lateral distributed line load,  (lbs/ft)  ", "Lateral distributed line load,  (kN/m)  "},
      {&T::LongDist,       1, 0, "Lateral distributed line load, (lbs/ft)  ",  "Lateral distributed line load, (kN/m)  "},
      {&T::TiebackTable1,  1, 1, "of steel rod, (in^2)  ",                 "of steel rod, (mm^2)  "},
      {&T::TiebackTable1,  4, 1, "horizontal, (DEG.)  ",                   "horizontal, (DEG.)  "},
      {&T::SoilStrength,   4, 1, "Stiff. (lbs-in/RAD.)  ",                 "Stiff. (kN-m/RAD.)  "},
      {&T::SurchargeTable, 1, 0, "Load Magnitude (SEE NOTES)  ",           "Load Magnitude (SEE NOTES)  "},
      {&T::SoilStrength,   1, 1, "     (Start)",                           "     (Start)"},
      {&T::NewSoil,        0, 0, "Soil ",                                  "Soil "},
      {&T::LongSoil,       0, 0, "Soil",                                   "Soil"},
      {&T::PYMod,          1, 0, "p-Multiplier",                           "p-Multiplier"},
  };
  // clang-format on
  for (const HeaderCase& c : cases) {
    const TGridTable& t = tables.*c.table;
    SCOPED_TRACE(t.Caption() + " column " + std::to_string(c.column));
    // Headers keep their trailing blanks. The DistLoad and LongDist texts differ by one blank, and
    // a literal dimension such as SEE NOTES or DEG. stays the same in both unit systems.
    EXPECT_EQ(t.HeaderText(c.column, c.line), c.english);
  }
  // Switching every table to units system 2 must turn the same headers into SI text.
  for (TGridTable* t : tables.AllTables()) t->SetTableUnits(2);
  for (const HeaderCase& c : cases) {
    const TGridTable& t = tables.*c.table;
    SCOPED_TRACE(t.Caption() + " column " + std::to_string(c.column));
    EXPECT_EQ(t.HeaderText(c.column, c.line), c.si);
  }
}

TEST_F(InputTablesTest, ColumnDetails) {
  // Column returns the base column type, so the casts reach the enum, integer and float accessors.
  const auto& choices =
      static_cast<const TEnumColumn&>(tables.SoilStrength.Column(0)).Choices();
  EXPECT_EQ(choices.at(0), "Use Constant Values for all Nodes on this Line  ");
  EXPECT_EQ(static_cast<const TEnumColumn&>(tables.LongSoil.Column(0))
                .Choices()
                .at(1),
            "Stiff Clay with Free water");
  const auto& to_node =
      static_cast<const TIntColumn&>(tables.SoilStrength.Column(2));
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
  EXPECT_EQ(to_node.Min(), -2147483647 - 1);
  EXPECT_EQ(to_node.Max(), 2147483647);
  const auto& mei = static_cast<const TIntColumn&>(tables.MEICurves2.Column(1));
  EXPECT_EQ(mei.Max(), 1000);
  // Column 2 of MEICurves2 has an empty header.
  EXPECT_TRUE(tables.MEICurves2.Column(2).Header().empty());
  EXPECT_EQ(static_cast<const TFloatColumn&>(tables.SurchargeTable.Column(1))
                .Dimension(),
            "SEE NOTES");
}

TEST_F(InputTablesTest, HelpTexts) {
  // The help text is compared character for character.
  EXPECT_EQ(tables.TblRock2.Comments(),
            "* krm is a strain constant that seve to establish the overall "
            "stiffness of the curves");
  // The first 41 characters, where a CR separates lines within the help text.
  EXPECT_EQ(tables.SurchargeTable.Comments().substr(0, 41),
            "The unit for point load is lbs or kN \rThe");
  // Sub-tables carry their template's help.
  EXPECT_EQ(tables.NewSoil.SubTable(2, 0)->Comments(),
            tables.TblClay1.Comments());
  const std::string& pile = tables.PileSect.Comments();
  // Only the first line, up to the first CR, is compared.
  EXPECT_EQ(pile.substr(0, pile.find('\r')),
            "The nodal number at the top of the wall is set to be 0.");
  EXPECT_NE(pile.find("all nodes of the wall.\rLinear interpolation"),
            std::string::npos);
  // TiebackTable1 has no help text.
  EXPECT_TRUE(tables.TiebackTable1.Comments().empty());
  EXPECT_FALSE(tables.DistLoad.HelpPicture().empty());
  // A load entered at the top alone acts on no part of the wall.
  EXPECT_NE(tables.BoundCond.Comments().find(
                "(including the specified START and END nodes).\rAn axial load acts "
                "only at the nodes it is entered on"),
            std::string::npos);
}

// The schema and the tables cannot drift apart: every table, sub-tables
// included, has a schema whose columns are its own, float columns with the
// schema's dimension and no other column with one; the names are unique.
TEST_F(InputTablesTest, SchemaDescribesEveryTableColumnByColumn) {
  // Seven rows, one per entry of kSoilTypes, so each parameter schema is reached through a
  // sub-table.
  tables.NewSoil.SetRowCount(7);
  for (int row = 0; row < 7; ++row) {
    tables.NewSoil.SetCellInteger(soil_layers::kSoilType, row,
                                  Code(kSoilTypes[row].type));
  }
  const std::vector<TGridTable*> every = tables.AllTables();
  std::vector<const TGridTable*> all(every.begin(), every.end());
  for (int row = 0; row < 7; ++row) {
    // The sub-tables are added by hand: one for each soil type, plus one curve from each curve set
    // table.
    all.push_back(tables.NewSoil.SubTable(soil_layers::kParameters, row));
  }
  all.push_back(tables.PYCurves2.SubTable(py_curve_sets::kCurves, 0));
  all.push_back(tables.MEICurves2.SubTable(ei_curves::kCurve, 0));
  std::set<std::string> components, names;
  for (const TGridTable* t : all) {
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(t->WindowTitle());
    const TableSchema* schema = tables.Schema(*t);
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(tables.ComponentName(*t), schema->component);
    // Sub-tables share a schema with others of their kind, so only tables without an owner must
    // have a unique component and name.
    if (!t->Owner()) {
      EXPECT_TRUE(components.insert(schema->component).second);
      EXPECT_TRUE(names.insert(schema->name).second);
    }
    ASSERT_EQ(t->ColumnCount(), static_cast<int>(schema->columns.size()));
    std::set<std::string> columns;
    for (int col = 0; col < t->ColumnCount(); ++col) {
      const ColumnSchema& c = schema->columns[static_cast<size_t>(col)];
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.column, col);
      EXPECT_TRUE(columns.insert(c.name).second);
      const auto* f = dynamic_cast<const TFloatColumn*>(&t->Column(col));
      // Columns that are not float columns must have an empty dimension in the schema.
      EXPECT_EQ(f ? f->Dimension() : "", c.dimension);
    }
  }
  // Equal counts show that each table from AllTables has no owner and a component of its own.
  EXPECT_EQ(components.size(), every.size());
}

// Each soil type picks the parameter table its schema names, and the layer
// table offers exactly the soil types.
TEST_F(InputTablesTest, SoilTypesOfTheSchemaPickTheirParameterTables) {
  for (const TGridTable* soil : {&tables.NewSoil, &tables.LongSoil}) {
    const auto& choices =
        static_cast<const TEnumColumn&>(soil->Column(soil_layers::kSoilType))
            .Choices();
    // The soil type column offers exactly one choice per entry of kSoilTypes.
    EXPECT_EQ(choices.size(), std::size(kSoilTypes));
  }
  for (const SoilTypeSchema& s : kSoilTypes) {
    SCOPED_TRACE(s.name);
    tables.NewSoil.SetCellInteger(soil_layers::kSoilType, 0, Code(s.type));
    const TGridTable* sub =
        tables.NewSoil.SubTable(soil_layers::kParameters, 0);
    ASSERT_NE(sub, nullptr);
    // The selected sub-table's schema must be the parameter schema the soil type names.
    EXPECT_EQ(tables.Schema(*sub), s.parameters);
  }
  // 0 and the code after WeakRock are not soil type codes.
  EXPECT_FALSE(IsSoilType(0));
  EXPECT_TRUE(IsSoilType(Code(SoilType::WeakRock)));
  EXPECT_FALSE(IsSoilType(Code(SoilType::WeakRock) + 1));
}

TEST_F(InputTablesTest, ModifiedReachesSubTables) {
  // A change flag set only on a sub-table must show in Modified, and ResetChanged must clear it
  // there too.
  tables.NewSoil.SubTable(2, 0)->SetChanged();
  EXPECT_TRUE(tables.Modified());
  tables.ResetChanged();
  EXPECT_FALSE(tables.Modified());
}

}  // namespace
}  // namespace kestra
