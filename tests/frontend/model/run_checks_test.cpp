/*
 * Tests the checks made before a run. ValidateInputMessage gives the message of the first failing
 * check, or no value when all pass. RunWarnings lists warnings that do not stop the run. The cases
 * cover stiffness end nodes, soil depth against wall depth, backfill slope against friction angle,
 * zero widths, gaps between stiffness rows, water in F, L units and axial loads at a single node.
 */
#include "run_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_tables.h"
#include "program_data.h"

namespace kestra {
namespace {

TEST(RunChecks, FirstFailingCheckGivesItsMessage) {
  InputTables tables;
  TProgramData data(tables);
  data.IncrementCount = 80;
  data.IncrementLength = 6;
  data.WidthActive = 12;
  data.WidthPY = 12;
  TGridTable& stiffness = tables.PileSect;
  stiffness.SetRowCount(2);
  stiffness.SetCellInteger(1, 0, 40);
  stiffness.SetCellInteger(0, 1, 40);
  stiffness.SetCellInteger(1, 1, 90);
  // Row 2's end node of 90 exceeds the 80 nodes that IncrementCount gives.
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "End Node, 90 in row 2 of Wall Stiffness definition\n"
            "is greater than number of nodes defined, 80.\n"
            "Please check on Wall Properties Windows and Wall Stiffness Table");
  // The end node is corrected so the next check can be reached.
  stiffness.SetCellInteger(1, 1, 80);

  TGridTable& soil = tables.NewSoil;
  soil.SetRowCount(3);
  for (int row = 0; row < 3; ++row) {
    soil.SetCellInteger(soil_columns::kSoilType, row, 1);
    // Layer bottoms at 20, 30 and 40 ft; the wall is 80 × 6 in = 480 in = 40 ft deep.
    soil.SetCellFloat(soil_columns::kBottomDepth, row, 10.0L * (row + 1) + 10);
  }
  // 80 increments of 6 in: a wall of 40 ft, layers to 40 ft.
  EXPECT_FALSE(ValidateInputMessage(data).has_value());
  // A bottom of 39 ft is above the wall's 40 ft tip.
  soil.SetCellFloat(soil_columns::kBottomDepth, 2, 39);
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Depth of Bottom of Soil Layering: 39 ft\n"
            "should extend at least below Depth of Wall: 40 ft\n"
            "Please check Soil Layer Data and/or Wall Properties Windows");
  soil.SetCellFloat(soil_columns::kBottomDepth, 2, 40);

  data.BackfillSlope = 35;
  EXPECT_FALSE(ValidateInputMessage(data).has_value()) << "clay passes";
  soil.SetCellInteger(soil_columns::kSoilType, 2, 4);
  // Cell (1, 0) of the layer's parameter sub-table is the friction angle the message quotes.
  soil.SubTable(soil_columns::kParameters, 2)->SetCellFloat(1, 0, 30);
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Slope of the Backfill: 35 deg.\nis greater than friction angle, 30 deg.,\n"
            "in layer 3\nPlease check on Wall Configuration and Soil Layers Windows");
  // Type 5 gives the same check with a message that has no units and a different hint.
  soil.SetCellInteger(soil_columns::kSoilType, 2, 5);
  soil.SubTable(soil_columns::kParameters, 2)->SetCellFloat(1, 0, 30);
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Slope of the Backfill: 35\nis greater than friction angle, 30,\n"
            "in layer 3\nPlease check Soil Layers");
}

// A width used by the chosen options may not be 0 (a new project's value).
TEST(RunChecks, WidthsUsedByTheOptionsMustNotBeZero) {
  InputTables tables;
  TProgramData data(tables);
  data.IncrementCount = 10;
  data.Units = 2;
  data.GeneratePYCurves = 0;
  // With distribution 1 and generation off, neither width is used.
  data.PressureDistribution = 1;
  EXPECT_FALSE(ValidateInputMessage(data).has_value()) << "neither used";
  data.PressureDistribution = 2;
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Width for Active Earth Press. Calculation, Wa: 0 m\n"
            "should be greater than 0 to generate the earth pressure.\n"
            "Please check on Wall Configuration Window");
  data.PressureDistribution = 1;
  // Tiebacks also need the active width, so this check fails as well.
  data.ApplyTiebacks = true;
  EXPECT_NE(ValidateInputMessage(data).value_or("").find("tieback"),
            std::string::npos);
  data.WidthActive = 1;
  data.GeneratePYCurves = 1;
  data.Units = 1;
  // p-y generation needs Wp; with Units 1 the width shows in inches.
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Width for Generating p-y Soil Resistance, Wp: 0 in\n"
            "should be greater than 0 to generate the p-y curves.\n"
            "Please check on Wall Configuration Window");
  data.WidthPY = 0.5L;
  EXPECT_FALSE(ValidateInputMessage(data).has_value());
}

// Warnings name what the data does that the user may not have meant; they
// do not stop the run.
TEST(RunChecks, StiffnessRowsThatShareNoNodeWarn) {
  InputTables tables;
  TProgramData data(tables);
  // 100 increments give nodes 0 to 100.
  data.IncrementCount = 100;
  data.IncrementLength = 0.1L;
  TGridTable& stiffness = tables.PileSect;
  struct Row {
    int from, to, code;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    // Only the first pair of rows that share no node is reported. A gap of one node halves the EI
    // of both end nodes, and a wider gap also leaves the nodes between without any.
    const char* warning;  // empty: none
  };
  // clang-format off
  const Case cases[] = {
      {"0-50, 50-100",         {{0, 50, 1}, {50, 100, 1}},              ""},
      {"0-100",                {{0, 100, 1}},                           ""},
      {"0-50, 51-100",         {{0, 50, 1}, {51, 100, 1}},
       "Rows 1 and 2 of Wall Stiffness definition share no node:\n"
       "row 1 ends at node 50 and row 2 starts at node 51,\n"
       "so nodes 50 and 51 get only half of their EI.\n"
       "Please let row 2 start at node 50 in the Wall Stiffness Table"},
      {"chain ends at 50",     {{0, 30, 2}, {30, 50, 1}, {51, 100, 1}},
       "Rows 2 and 3 of Wall Stiffness definition share no node:\n"
       "row 2 ends at node 50 and row 3 starts at node 51,\n"
       "so nodes 50 and 51 get only half of their EI.\n"
       "Please let row 3 start at node 50 in the Wall Stiffness Table"},
      {"chain through 50",     {{0, 30, 2}, {30, 50, 2}, {50, 100, 1}}, ""},
      {"0-50, 53-100",         {{0, 50, 1}, {53, 100, 1}},
       "Rows 1 and 2 of Wall Stiffness definition share no node:\n"
       "row 1 ends at node 50 and row 2 starts at node 53,\n"
       "so nodes 50 and 53 get only half of their EI and the nodes between none.\n"
       "Please let row 2 start at node 50 in the Wall Stiffness Table"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stiffness.SetRowCount(static_cast<int>(c.rows.size()));
    for (int r = 0; r < stiffness.RowCount(); ++r) {
      stiffness.SetCellInteger(0, r, c.rows[r].from);
      stiffness.SetCellInteger(1, r, c.rows[r].to);
      stiffness.SetCellInteger(2, r, c.rows[r].code);
      stiffness.SetCellFloat(3, r, 1e5);
    }
    const std::vector<std::string> warnings = RunWarnings(data);
    if (*c.warning == '\0') {
      // The streamed message is evaluated only when the expectation fails, so front() is called
      // only on a list that is not empty.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    }
  }
}

TEST(RunChecks, WaterInUnitsFAndLWarns) {
  InputTables tables;
  TProgramData data(tables);
  data.IncrementCount = 60;
  // The wall tip is at 60 × 0.2 = 12 L.
  data.IncrementLength = 0.2L;
  data.WidthActive = 1;
  data.WidthPY = 1;
  data.GeneratePYCurves = 1;
  data.WaterDepthBackfill = 1;
  data.Units = 2;
  // In SI units no warning is given.
  EXPECT_TRUE(RunWarnings(data).empty()) << "SI weighs water in kN/m^3";
  data.Units = 3;
  // Units 3 takes the water's unit weight in inch-pound terms, so water at 1 L above the 12 L tip
  // warns.
  EXPECT_EQ(RunWarnings(data),
            std::vector<std::string>{
                "Units F, L: the unit weight of water is taken as 0.036, "
                "pounds per cubic inch,\n"
                "whatever F and L stand for, and the water table at the "
                "backfill, 1 L,\n"
                "lies above the tip of the wall, 12 L.\n"
                "Please use English or SI units for a wall in water"});
  data.WaterDepthBackfill = 12;
  EXPECT_TRUE(RunWarnings(data).empty()) << "water below the tip";
  data.WaterDepthBackfill = 1;
  data.GeneratePYCurves = 0;
  data.PressureDistribution = 1;
  data.UserPressure = true;
  // With neither generation nor generated pressure there are no soil data, so the water gives no
  // warning.
  EXPECT_TRUE(RunWarnings(data).empty()) << "no soil data, no water";
}

// The analysis takes the axial force in the wall from the loads entered at
// each node: one entered at a single node acts on no part of the wall.
TEST(RunChecks, AxialLoadAtASingleNodeWarns) {
  struct Load {
    int code, from, to;
    double lateral, axial;
  };
  struct Row {
    const char* name;
    std::vector<Load> loads;
    bool warns;
  };
  // clang-format off
  const Row rows[] = {
      {"at the top alone",           {{1, 0, 0, 0, 500}},                    true},
      {"along the wall",             {{1, 0, 40, 0, 500}},                   false},
      {"lateral load at the top",    {{1, 0, 0, 10, 0}, {1, 0, 40, 0, 500}}, false},
      {"interpolated down the wall", {{2, 0, 0, 0, 500}, {1, 0, 40, 0, 800}}, false},
      {"a chain ending where it began", {{2, 20, 0, 0, 500}, {1, 0, 20, 0, 500}}, true},
      {"second row at one node",     {{1, 0, 40, 0, 500}, {1, 30, 30, 0, 90}}, true},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InputTables tables;
    TProgramData data(tables);
    data.IncrementCount = 40;
    data.Units = 2;
    data.WidthActive = 1;
    data.WidthPY = 1;
    // Column 0 is the code, 1 and 2 the from and to nodes, 3 the lateral load and 5 the axial
    // load. Code 2 interpolates down to the next row.
    data.ApplyConcentratedLoads = true;
    TGridTable& t = tables.BoundCond;
    t.SetRowCount(static_cast<int>(row.loads.size()));
    for (int r = 0; r < t.RowCount(); ++r) {
      const Load& l = row.loads[r];
      t.SetCellInteger(0, r, l.code);
      t.SetCellInteger(1, r, l.from);
      t.SetCellInteger(2, r, l.to);
      t.SetCellFloat(3, r, l.lateral);
      t.SetCellFloat(5, r, l.axial);
    }
    // The warning never fails validation.
    EXPECT_FALSE(ValidateInputMessage(data).has_value()) << "the run goes on";
    const std::vector<std::string> warnings = RunWarnings(data);
    EXPECT_EQ(warnings.size(), row.warns ? 1u : 0u);
    data.ApplyConcentratedLoads = false;
    EXPECT_TRUE(RunWarnings(data).empty()) << "loads not applied";
  }

  InputTables tables;
  TProgramData data(tables);
  data.IncrementCount = 40;
  data.Units = 2;
  data.ApplyConcentratedLoads = true;
  tables.BoundCond.SetRowCount(1);
  // The from node is left at its default, and the to node is 0.
  tables.BoundCond.SetCellInteger(2, 0, 0);
  tables.BoundCond.SetCellFloat(5, 0, 500);
  // With Units 2 the load shows in kN, and the row number counts from 1.
  EXPECT_EQ(RunWarnings(data),
            std::vector<std::string>(
                {"Axial Load: 500 kN in row 1 of Concentrated Loads\n"
                 "acts at node 0 alone. The analysis takes the axial force in the "
                 "wall\nfrom the loads entered at each node: enter it on every node "
                 "it acts on\n(From Node at the top, To Node where it is carried "
                 "off).\nPlease check Concentrated Loads Table"}));
}

}  // namespace
}  // namespace kestra
