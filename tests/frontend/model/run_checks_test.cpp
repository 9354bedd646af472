#include "run_checks.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "End Node, 90 in row 2 of Wall Stiffness definition\n"
            "is greater than number of nodes defined, 80.\n"
            "Please check on Wall Properties Windows and Wall Stiffness Table");
  stiffness.SetCellInteger(1, 1, 80);

  TGridTable& soil = tables.NewSoil;
  soil.SetRowCount(3);
  for (int row = 0; row < 3; ++row) {
    soil.SetCellInteger(soil_columns::kSoilType, row, 1);
    soil.SetCellFloat(soil_columns::kBottomDepth, row, 10.0L * (row + 1) + 10);
  }
  // 80 increments of 6 in: a wall of 40 ft, layers to 40 ft.
  EXPECT_FALSE(ValidateInputMessage(data).has_value());
  soil.SetCellFloat(soil_columns::kBottomDepth, 2, 39);
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Depth of Bottom of Soil Layering: 39 ft\n"
            "should extend at least below Depth of Wall: 40 ft\n"
            "Please check Soil Layer Data and/or Wall Properties Windows");
  soil.SetCellFloat(soil_columns::kBottomDepth, 2, 40);

  data.BackfillSlope = 35;
  EXPECT_FALSE(ValidateInputMessage(data).has_value()) << "clay passes";
  soil.SetCellInteger(soil_columns::kSoilType, 2, 4);
  soil.SubTable(soil_columns::kParameters, 2)->SetCellFloat(1, 0, 30);
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Slope of the Backfill: 35 deg.\nis greater than friction angle, 30 deg.,\n"
            "in layer 3\nPlease check on Wall Configuration and Soil Layers Windows");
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
  data.PressureDistribution = 1;
  EXPECT_FALSE(ValidateInputMessage(data).has_value()) << "neither used";
  data.PressureDistribution = 2;
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Width for Active Earth Press. Calculation, Wa: 0 m\n"
            "should be greater than 0 to generate the earth pressure.\n"
            "Please check on Wall Configuration Window");
  data.PressureDistribution = 1;
  data.ApplyTiebacks = true;
  EXPECT_NE(ValidateInputMessage(data).value_or("").find("tieback"),
            std::string::npos);
  data.WidthActive = 1;
  data.GeneratePYCurves = 1;
  data.Units = 1;
  EXPECT_EQ(ValidateInputMessage(data).value_or(""),
            "Width for Generating p-y Soil Resistance, Wp: 0 in\n"
            "should be greater than 0 to generate the p-y curves.\n"
            "Please check on Wall Configuration Window");
  data.WidthPY = 0.5L;
  EXPECT_FALSE(ValidateInputMessage(data).has_value());
}

}  // namespace
}  // namespace kestra
