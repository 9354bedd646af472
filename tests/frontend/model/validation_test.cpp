/*
 * Tests for input validation: each test builds or opens a project, edits it into a known state,
 * and checks what ValidateInput or ValidateProject reports. Reports are InputProblem records that
 * carry a severity, table and component names, row and column, the field, and the message. The
 * helpers above the tests filter those records or turn them into text for failure output. Most
 * tests start from test::BuildCantilever, either directly or through BuildTwoLayers, so that the
 * unedited data is valid and each case can change one thing. Errors make FirstError non-null and
 * stop the run; warnings do not.
 */
#include "validation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../../engine/test_support.h"
#include "input_tables.h"
#include "program_data.h"
#include "project.h"
#include "sample_projects.h"
#include "units.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Runs a full validation and keeps only the messages of the given severity, in the order
// ValidateInput returns them.
std::vector<std::string> Messages(const TProgramData& data, Severity severity) {
  std::vector<std::string> messages;
  for (const InputProblem& p : ValidateInput(data)) {
    if (p.severity == severity) messages.push_back(p.message);
  }
  return messages;
}

// What the run shows and stops at.
std::string FirstErrorMessage(const TProgramData& data) {
  // FirstError picks the problem that stops the run from the whole list, so this returns "" when
  // there are only warnings or no problems at all.
  const std::vector<InputProblem> problems = ValidateInput(data);
  const InputProblem* error = FirstError(problems);
  return error ? error->message : "";
}

// Builds one line per problem with its severity, component, row, column, field and message, so a
// failed expectation shows the whole list and not just a count.
std::string Describe(const std::vector<InputProblem>& problems) {
  std::string text;
  for (const InputProblem& p : problems) {
    text += (p.IsError() ? "error " : "warning ") + p.component + " row " +
            std::to_string(p.row) + " col " + std::to_string(p.column) + " " +
            p.field + ": " + p.message + "\n";
  }
  return text;
}

// The cantilever in sand (English units: 60 increments of 6 in, 10 ft free
// height, one sand layer to 40 ft) with a second sand layer to 50 ft.
void BuildTwoLayers(TProgramData& d) {
  // The sand's parameter sub-table of the second layer starts empty, so the two rows (top and
  // bottom of the layer) and the first three columns are copied from layer 0, leaving both layers
  // alike and the data still valid.
  test::BuildCantilever(d);
  TGridTable& soil = d.Tables().NewSoil;
  soil.SetRowCount(2);
  soil.SetCellInteger(soil_layers::kSoilType, 1, Code(SoilType::Sand));
  soil.SetCellFloat(soil_layers::kBottomDepth, 1, 50);
  TGridTable& sand = *soil.SubTable(soil_layers::kParameters, 1);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      sand.SetCellFloat(col, row,
                        soil.SubTable(soil_layers::kParameters, 0)
                            ->CellFloat(col, row)
                            .value_or(0));
    }
  }
}

// Gives the parameter sub-table that sits in the kParameters cell of the given row of NewSoil; the
// caller must make sure that layer exists.
TGridTable& Sand(TProgramData& d, int layer = 0) {
  return *d.Tables().NewSoil.SubTable(soil_layers::kParameters, layer);
}

// Cells hold only finite numbers, so these values are put straight into data fields, or reached
// through a change of units, to test the checks for values that are not finite.
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();

// Every example project shipped with the program must open and validate with an empty problem
// list.
TEST(Validation, ExamplesHaveNeitherErrorsNorWarnings) {
  test::TempFolder folder;
  int opened = 0;
  for (const auto& entry : fs::directory_iterator(KESTRA_EXAMPLES)) {
    if (entry.path().extension() != ".ks5d") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // Opening a staged file writes its stage files beside it.
    const fs::path copy = folder.path() / entry.path().filename();
    // Each example is copied into a temporary folder first, so that opening it does not write
    // stage files into the examples folder.
    fs::copy_file(entry.path(), copy);
    InputTables tables;
    TProject project(tables);
    // Open returns an error text, and "" means success; ASSERT stops this example on failure
    // rather than validating a project that did not load.
    ASSERT_EQ(project.Open(copy.string(), InputFileKind::kCurrent), "");
    const int stage = project.Data().CurrentStage;
    const std::vector<InputProblem> problems = ValidateProject(project);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    // ValidateProject may have to visit every stage, but it must leave the stage that was shown
    // before it ran.
    EXPECT_EQ(project.Data().CurrentStage, stage);
    ++opened;
  }
  // Guards against a wrong or empty examples path: if no files matched, the loop would pass
  // without checking anything.
  EXPECT_GE(opened, 8);
}

// One edit of a valid project per row, and where the program then points.
TEST(Validation, ImpossibleInputIsFoundWhereItLies) {
  using Edit = std::function<void(TProgramData&)>;
  // One edit of a valid project and the problem that should follow from it; a match needs the
  // severity, table, component, row, column and a piece of the message to agree.
  struct Case {
    const char* name;
    Edit edit;
    // Expected: nullptr fragment means no problem at all.
    Severity severity;
    const char* table;
    const char* component;
    int row, column;
    const char* fragment;
  };
  constexpr Severity E = Severity::kError;
  constexpr Severity W = Severity::kWarning;
  using namespace soil_layers;
  using namespace wall_stiffness;
  // Each helper returns an Edit closure that captures its arguments by value, so one table of
  // cases can hold edits with different targets.
  const auto depth = [](int layer, Extended ft) {
    return [=](TProgramData& d) {
      d.Tables().NewSoil.SetCellFloat(kBottomDepth, layer, ft);
    };
  };
  const auto sand = [](int row, int col, Extended value) {
    return [=](TProgramData& d) { Sand(d).SetCellFloat(col, row, value); };
  };
  const auto pile = [](int col, Extended value) {
    return [=](TProgramData& d) {
      d.Tables().PileSect.SetCellFloat(col, 0, value);
    };
  };
  // Replaces the whole Wall Stiffness table with one row per node range and a valid EI, so that
  // only the node coverage is under test.
  const auto nodes = [](std::vector<std::pair<int, int>> ranges) {
    return [=](TProgramData& d) {
      TGridTable& t = d.Tables().PileSect;
      t.SetRowCount(static_cast<int>(ranges.size()));
      for (int r = 0; r < t.RowCount(); ++r) {
        t.SetCellInteger(kFromNode, r, ranges[r].first);
        t.SetCellInteger(kToNode, r, ranges[r].second);
        t.SetCellFloat(kEI, r, 5.3e9);
      }
    };
  };
  // Switches to pressure distribution 3 and adds a single tieback row at the given depth in ft.
  // The distribution needs support above the excavation, which here is 10 ft deep, so a tieback at
  // 15 ft fails and one at 5 ft passes.
  const auto trapezoid = [](Extended tieback_ft) {
    return [=](TProgramData& d) {
      d.ChoosePressureDistribution(3);
      d.ApplyTiebacks = true;
      TGridTable& t = d.Tables().TiebackTable1;
      const Extended row[] = {tieback_ft, 1.5, 2.9e7, 15, 15, 8, 1e4};
      for (int c = 0; c < 7; ++c) t.SetCellFloat(c, 0, row[c]);
    };
  };
  // clang-format off
  const Case cases[] = {
      {"valid",                      [](TProgramData&) {},                   E, "", "", 0, 0, nullptr},
      {"negative layer depth",       depth(0, -5),                           E, "Soil Layers", "NewSoil", 0, kBottomDepth, "Depth at Bottom of the Layer: -5 ft in row 1 of Soil Layers\nshould not be negative."},
      {"layer at the top",           depth(0, 0),                            E, "Soil Layers", "NewSoil", 0, kBottomDepth, "the layer has no thickness"},
      {"layer of no thickness",      depth(1, 40),                           E, "Soil Layers", "NewSoil", 1, kBottomDepth, "is the bottom of layer 1: layer 2 has no thickness"},
      {"layers out of order",        depth(1, 35),                           E, "Soil Layers", "NewSoil", 1, kBottomDepth, "lies above the bottom of layer 1, 40 ft: the layers are out of order"},
      {"layers in order",            depth(1, 41),                           E, "", "", 0, 0, nullptr},
      {"free height at the tip",     [](TProgramData& d) { d.FreeHeight = 360; }, E, "Wall Properties", "DlgProp", -1, -1, "Free Height of Wall: 30 ft\nshould be less than the Wall Length, NINC x HINC: 30 ft"},
      {"free height below the tip",  [](TProgramData& d) { d.FreeHeight = 400; }, E, "Wall Properties", "DlgProp", -1, -1, "should be less than the Wall Length"},
      {"negative free height",       [](TProgramData& d) { d.FreeHeight = -12; }, E, "Wall Properties", "DlgProp", -1, -1, "Free Height of Wall: -1 ft\nshould not be negative"},
      {"no free height",             [](TProgramData& d) { d.FreeHeight = 0; }, E, "", "", 0, 0, nullptr},
      {"EI zero",                    pile(kEI, 0),                           E, "Wall Stiffness", "PileSect", 0, kEI, "Flexural Stiffness (EI): 0 lbs-in^2 in row 1 of Wall Stiffness definition\nshould be greater than 0."},
      {"EI negative",                pile(kEI, -1e9),                       E, "Wall Stiffness", "PileSect", 0, kEI, "should be greater than 0"},
      {"EI on nodes 0-1 of 7",       [](TProgramData& d) { d.IncrementCount = 7; d.IncrementLength = 60;
                                       // Seven increments of 60 in give nodes 0 to 7; a row ending
                                       // at node 1 leaves nodes 2 to 7 without EI.
                                       d.Tables().PileSect.SetCellInteger(kToNode, 0, 1); },
                                                                             E, "Wall Stiffness", "PileSect", 0, kToNode, "Nodes 2 to 7 get no Flexural Stiffness (EI)"},
      {"EI from node 5 on",          nodes({{5, 60}}),                       E, "Wall Stiffness", "PileSect", 0, kFromNode, "Nodes 0 to 4 get no Flexural Stiffness (EI)"},
      {"EI with a gap",              nodes({{0, 20}, {22, 60}}),             E, "Wall Stiffness", "PileSect", 0, kToNode, "Node 21 gets no Flexural Stiffness (EI):\nno row of Wall Stiffness definition reaches it."},
      {"EI meeting at a node",       nodes({{0, 20}, {20, 60}}),             E, "", "", 0, 0, nullptr},
      {"EI rows reversed",           nodes({{60, 0}}),                       E, "Wall Stiffness", "PileSect", 0, kToNode, "End Node, 0 in row 1 of Wall Stiffness definition\nlies above Initial Node, 60."},
      {"EI beyond the tip",          nodes({{0, 61}}),                       E, "Wall Stiffness", "PileSect", 0, kToNode, "End Node, 61 in row 1 of Wall Stiffness definition\nis greater than number of nodes defined, 60."},
      {"no increments",              [](TProgramData& d) { d.IncrementCount = 0; }, E, "Wall Properties", "DlgProp", -1, -1, "Increments (nodes): 0\nshould be greater than 0."},
      {"negative increments",        [](TProgramData& d) { d.IncrementCount = -3; }, E, "Wall Properties", "DlgProp", -1, -1, "Increments (nodes): -3\nshould be greater than 0."},
      {"increment length zero",      [](TProgramData& d) { d.IncrementLength = 0; }, E, "Wall Properties", "DlgProp", -1, -1, "Increment Length: 0 in\nshould be greater than 0."},
      {"negative increment length",  [](TProgramData& d) { d.IncrementLength = -6; }, E, "Wall Properties", "DlgProp", -1, -1, "Increment Length: -6 in"},
      {"friction angle 90",          sand(0, 1, 90),                         E, "Sand 1", "TblSand1", 0, 1, "Friction Angle: 90 deg. at the top of layer 1 of Soil Layers\nshould be at least 0 and below 90 deg."},
      {"friction angle 120",         sand(1, 1, 120),                        E, "Sand 1", "TblSand1", 1, 1, "at the bottom of layer 1"},
      {"negative friction angle",    sand(1, 1, -5),                         E, "Sand 1", "TblSand1", 1, 1, "should be at least 0"},
      {"friction angle 55",          sand(0, 1, 55),                         W, "Sand 1", "TblSand1", 0, 1, "Friction Angle: 55 deg. at the top of layer 1 of Soil Layers\nis above 50 deg."},
      {"friction angle 50",          sand(0, 1, 50),                         E, "", "", 0, 0, nullptr},
      {"unit weight zero",           sand(0, 0, 0),                          E, "Sand 1", "TblSand1", 0, 0, "Total Unit Weight: 0 lbs/ft^3 at the top of layer 1 of Soil Layers\nshould be greater than 0."},
      {"negative unit weight",       sand(1, 0, -120),                       E, "Sand 1", "TblSand1", 1, 0, "at the bottom of layer 1"},
      // Cells hold only finite numbers, but a change of units may carry one
      // beyond the range of numbers.
      {"EI beyond any number",       [](TProgramData& d) { d.SetUnits(kSIUnits);
                                       // A cell is set to the largest finite value in SI and the
                                       // units are then switched to English. The F-L^2 factor is
                                       // greater than 1 (kForce × kLength²), so the stored EI
                                       // overflows to infinity, which the check must report as not
                                       // finite.
                                       d.Tables().PileSect.SetCellFloat(kEI, 0, std::numeric_limits<Extended>::max()); d.SetUnits(kEnglishUnits); },
                                                                             E, "Wall Stiffness", "PileSect", 0, kEI, "Flexural Stiffness (EI): INF in row 1 of Wall Stiffness\nis not a finite number."},
      {"increment length infinite",  [](TProgramData& d) { d.IncrementLength = kInf; }, E, "Wall Properties", "DlgProp", -1, -1, "Increment Length: INF\nis not a finite number.\nPlease check on Wall Properties Window"},
      {"free height not a number",   [](TProgramData& d) { d.FreeHeight = kNaN; }, E, "Wall Properties", "DlgProp", -1, -1, "Free Height of Wall: NAN\nis not a finite number."},
      {"slope not a number",         [](TProgramData& d) { d.BackfillSlope = kNaN; }, E, "Wall Configuration", "dlgCSD", -1, -1, "Slope of the backfill, Beta: NAN"},
      {"old surcharge infinite",     [](TProgramData& d) { d.LegacySurcharge[2] = kInf; }, E, "Input Data File", "", -1, -1, "Surcharge of an older file: INF"},
      {"soil type 9",                [](TProgramData& d) { d.Tables().NewSoil.SetCellInteger(kSoilType, 0, 9); },
                                                                             E, "Soil Layers", "NewSoil", 0, kSoilType, "Soil Type: 9 in row 1 of Soil Layers\nis none of the column's choices, 1 to 7."},
      {"interpolate code 3",         [](TProgramData& d) { d.Tables().PileSect.SetCellInteger(kInterpolate, 0, 3); },
                                                                             E, "Wall Stiffness", "PileSect", 0, kInterpolate, "Constant or Interpolate?: 3 in row 1 of Wall Stiffness"},
      {"surcharge type 0",           [](TProgramData& d) { d.ApplySurcharge = true;
                                       d.Tables().SurchargeTable.SetCellInteger(surcharges::kLoadType, 0, 0); },
                                                                             E, "Surcharge Loads", "SurchargeTable", 0, surcharges::kLoadType, "Load Types: 0 in row 1 of Surcharge Loads\nis none of the column's choices, 1 to 3."},
      {"units 4",                    [](TProgramData& d) { d.Units = 4; },  E, "Options", "OptionsUnits", -1, -1, "Units: 4\nshould be 1 (English), 2 (SI) or 3"},
      {"earth pressure option 5",    [](TProgramData& d) { d.PressureDistribution = 5; }, E, "Options", "OptionsKoutpt", -1, -1, "Earth-Pressure Option: 5"},
      {"seven stages",               [](TProgramData& d) { d.StageCount = 7; }, E, "Staged Construction Options", "OptionsStaged", -1, -1, "Number of Construction Stages: 7\nshould be from 1 to 5."},
      {"trapezoid without support",  [](TProgramData& d) { d.ChoosePressureDistribution(3); },
                                                                             E, "Options", "OptionsKoutpt", -1, -1, "Generate Trapezoidal-Distribution Pressure (Anchored Walls)\nneeds a tieback or a lateral spring above the excavation"},
      {"trapezoid, tieback below",   trapezoid(15),                          E, "Options", "OptionsKoutpt", -1, -1, "Free Height of Wall: 10 ft."},
      {"trapezoid, tieback above",   trapezoid(5),                           E, "", "", 0, 0, nullptr},
      {"negative tieback depth",     trapezoid(-5),                          E, "Tieback (ground anchor) Table", "TiebackTable1", 0, 0, "Depth from top of wall: -5 ft in row 1 of Tieback (ground anchor) Table\nshould not be negative.\nPlease check Tieback (ground anchor) Table"},
      {"negative p-y modifier depth",[](TProgramData& d) { d.ApplyPYModifiers = true; d.Tables().PYMod.SetCellFloat(0, 1, -2); },
                                                                             E, "p-y Modification Factors", "PYMod", 1, 0, "Depth: -2 ft in row 2 of p-y Modification Factors"},
      {"switched-off table",         [](TProgramData& d) { d.Tables().TiebackTable1.SetCellFloat(0, 0, kNaN);
                                       // Both tables belong to options that the baseline leaves
                                       // off (tiebacks and concentrated loads), so their invalid
                                       // cells must not be reported.
                                       d.Tables().BoundCond.SetCellInteger(concentrated_loads::kInterpolate, 0, 7); },
                                                                             E, "", "", 0, 0, nullptr},
      {"slope above friction",       [](TProgramData& d) { d.BackfillSlope = 35; }, E, "Sand 1", "TblSand1", 0, 1, "Slope of the Backfill: 35 deg.\nis greater than friction angle, 32 deg."},
      {"soil above the tip",         depth(1, 29),                           E, "Soil Layers", "NewSoil", 1, kBottomDepth, "Depth of Bottom of Soil Layering: 29 ft"},
      {"no width Wa",                [](TProgramData& d) { d.WidthActive = 0; }, E, "Wall Configuration", "dlgCSD", -1, -1, "Width for Active Earth Press. Calculation, Wa: 0 in"},
      {"axial load at one node",     [](TProgramData& d) { d.ApplyConcentratedLoads = true;
                                       d.Tables().BoundCond.SetCellInteger(concentrated_loads::kToNode, 0, 0);
                                       d.Tables().BoundCond.SetCellFloat(concentrated_loads::kAxialLoad, 0, 500); },
                                                                             W, "Concentrated Loads on Wall", "BoundCond", 0, concentrated_loads::kAxialLoad, "Axial Load: 500 lbs in row 1 of Concentrated Loads"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case starts from fresh tables and freshly built data, so one case's edit cannot leak
    // into the next.
    SCOPED_TRACE(c.name);
    InputTables tables;
    TProgramData data(tables);
    BuildTwoLayers(data);
    c.edit(data);
    const std::vector<InputProblem> problems = ValidateInput(data);
    // Cases that expect no problem test that the edit stays within the valid range, for example a
    // layer bottom of 41 ft or a free height of 0.
    if (!c.fragment) {
      EXPECT_TRUE(problems.empty()) << Describe(problems);
      continue;
    }
    bool found = false;
    // The expected problem may be one of several: for example, a negative layer depth can also
    // make the layers out of order, so the loop looks for any match rather than checking the first
    // problem.
    for (const InputProblem& p : problems) {
      found = found || (p.severity == c.severity && p.table == c.table &&
                        p.component == c.component && p.row == c.row &&
                        p.column == c.column &&
                        p.message.find(c.fragment) != std::string::npos);
    }
    EXPECT_TRUE(found) << Describe(problems);
    // This works only because the baseline has no errors: an error case must leave FirstError
    // non-null, and a warning case must leave it null, so a warning never stops the run.
    if (c.severity == Severity::kError) {
      EXPECT_NE(FirstError(problems), nullptr);
    } else {
      EXPECT_EQ(FirstError(problems), nullptr)
          << "a warning lets the run go on";
    }
  }
}

// Every problem is listed, not only the first; the run stops at the first
// error, the others wait until it is mended.
TEST(Validation, ListsEveryProblemInTheProgramsOrder) {
  // Four problems in three tables, put in on purpose in an order that differs from the order of
  // the report.
  InputTables tables;
  TProgramData data(tables);
  BuildTwoLayers(data);
  tables.PileSect.SetCellFloat(wall_stiffness::kEI, 0, 0);
  // A bottom of 30 ft for layer 2 lies above layer 1's bottom at 40 ft, which gives the
  // out-of-order error at row 1, column 1.
  tables.NewSoil.SetCellFloat(soil_layers::kBottomDepth, 1, 30);
  // A friction angle of 60 gives the over-50 warning, and a unit weight of 0 on the bottom row
  // gives an error; both are in layer 2's sub-table.
  Sand(data, 1).SetCellFloat(soil_parameters::kFrictionAngle, 0, 60);
  Sand(data, 1).SetCellFloat(soil_parameters::kUnitWeight, 1, 0);
  const std::vector<InputProblem> problems = ValidateInput(data);
  std::vector<std::string> where;
  for (const InputProblem& p : problems) {
    where.push_back((p.IsError() ? "E " : "W ") + p.table + " " +
                    std::to_string(p.row) + "," + std::to_string(p.column));
  }
  // Problems come in the order of the program's checks, not grouped by severity: the warning in
  // Sand 2 comes before the error in the same table.
  ASSERT_EQ(where, (std::vector<std::string>{"E Wall Stiffness 0,3",
                                             "E Soil Layers 1,1",
                                             "W Sand 2 0,1", "E Sand 2 1,0"}))
      << Describe(problems);
  // The run stops at the first error in the list, which here is also the first problem.
  EXPECT_EQ(FirstError(problems), &problems[0]);
  // For a top-level table, root names the table and path is empty; ProblemTable resolves the
  // record to that same table object.
  EXPECT_EQ(problems[0].root, "PileSect");
  EXPECT_TRUE(problems[0].path.empty());
  EXPECT_EQ(problems[0].column_caption, "Flexural Stiffness (EI)");
  EXPECT_EQ(ProblemTable(tables, problems[0]), &tables.PileSect);
  // A sub-table is reached from its layer's row.
  const InputProblem& weight = problems[3];
  // The component is TblSand1 for every sand layer, while the table caption ("Sand 2") names the
  // layer; path is the row and column in NewSoil whose cell holds the sub-table.
  EXPECT_EQ(weight.component, "TblSand1");
  EXPECT_EQ(weight.root, "NewSoil");
  EXPECT_EQ(weight.path, (std::vector<int>{1, soil_layers::kParameters}));
  EXPECT_EQ(weight.column_caption, "Total Unit Weight");
  EXPECT_EQ(ProblemTable(tables, weight), &Sand(data, 1));
}

// A staged project is checked stage by stage, and shows the stage it
// showed before.
TEST(Validation, EveryStageOfAStagedProjectIsChecked) {
  test::TempFolder folder;
  // This copy is opened rather than the example itself, because opening a staged file writes its
  // stage files beside it.
  const fs::path copy = folder.path() / "Dig.ks5d";
  fs::copy_file(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d",
                copy);
  InputTables tables;
  TProject project(tables);
  ASSERT_EQ(project.Open(copy.string(), InputFileKind::kCurrent), "");
  ASSERT_EQ(project.Data().StageCount, 3);
  // Edits made after SwitchToStage change that stage's data, so stage 2 gets a negative EI and
  // stage 3 a negative layer depth, while stage 1 stays valid.
  project.SwitchToStage(2);
  tables.PileSect.SetCellFloat(wall_stiffness::kEI, 0, -1);
  project.SwitchToStage(3);
  tables.NewSoil.SetCellFloat(soil_layers::kBottomDepth, 0, -2);
  project.SwitchToStage(1);
  // Validation starts with stage 1 shown, so ValidateProject has to switch through the stages by
  // itself to find these problems.
  const std::vector<InputProblem> problems = ValidateProject(project);
  ASSERT_GE(problems.size(), 2u) << Describe(problems);
  // Problems are listed stage by stage; stage 3's negative depth may give more than one message,
  // so every problem after the first has to belong to stage 3.
  EXPECT_EQ(problems[0].stage, 2);
  EXPECT_EQ(problems[0].component, "PileSect");
  for (size_t i = 1; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].stage, 3);
    EXPECT_EQ(problems[i].component, "NewSoil");
  }
  // Checking every stage must not change what is shown or mark the project as modified.
  EXPECT_EQ(project.Data().CurrentStage, 1);
  EXPECT_FALSE(project.Modified());
}

TEST(Validation, FirstFailingCheckGivesItsMessage) {
  InputTables tables;
  TProgramData data(tables);
  test::BuildCantilever(data);
  // 80 increments of 6 in give 480 in, a wall of 40 ft with nodes 0 to 80.
  data.IncrementCount = 80;  // of 6 in: a wall of 40 ft
  TGridTable& stiffness = tables.PileSect;
  stiffness.SetRowCount(2);
  // Columns 0 and 1 are the first and last node of a row, and column 3 is EI: row 1 covers nodes 0
  // to 40 and row 2 covers 40 to 90, past the last node, 80.
  stiffness.SetCellInteger(1, 0, 40);
  stiffness.SetCellInteger(0, 1, 40);
  stiffness.SetCellInteger(1, 1, 90);
  stiffness.SetCellFloat(3, 1, 5.3e9);
  EXPECT_EQ(FirstErrorMessage(data),
            "End Node, 90 in row 2 of Wall Stiffness definition\n"
            "is greater than number of nodes defined, 80.\n"
            "Please check on Wall Properties Windows and Wall Stiffness Table");
  // The error is mended before the next check, so each later expectation sees only the problem it
  // puts in.
  stiffness.SetCellInteger(1, 1, 80);

  TGridTable& soil = tables.NewSoil;
  soil.SetRowCount(3);
  for (int row = 0; row < 3; ++row) {
    soil.SetCellInteger(soil_layers::kSoilType, row, 1);
    // The layer bottoms come out as 20, 30 and 40 ft (10 × (row + 1) + 10), so the last layer
    // reaches the 40 ft tip exactly; every parameter cell of both rows is 100 to 103 by column.
    soil.SetCellFloat(soil_layers::kBottomDepth, row, 10.0 * (row + 1) + 10);
    TGridTable& clay = *soil.SubTable(soil_layers::kParameters, row);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 4; ++c) clay.SetCellFloat(c, r, 100.0 + c);
    }
  }
  // Layers to 40 ft.
  EXPECT_EQ(FirstErrorMessage(data), "");
  // Moving the last bottom up by 1 ft leaves the soil ending above the tip, which is an error; 40
  // ft, equal to the tip, passes.
  soil.SetCellFloat(soil_layers::kBottomDepth, 2, 39);
  EXPECT_EQ(FirstErrorMessage(data),
            "Depth of Bottom of Soil Layering: 39 ft\n"
            "should extend at least below Depth of Wall: 40 ft\n"
            "Please check Soil Layer Data and/or Wall Properties Windows");
  soil.SetCellFloat(soil_layers::kBottomDepth, 2, 40);

  // A slope of 35 passes while every layer is soil type 1, so the slope check depends on the
  // layer's type.
  data.BackfillSlope = 35;
  EXPECT_EQ(FirstErrorMessage(data), "") << "clay passes";
  soil.SetCellInteger(soil_layers::kSoilType, 2, 4);
  // With type 4, column 1 of the top row holds the friction angle checked against the slope; the
  // message for type 4 gives degrees and names both windows.
  soil.SubTable(soil_layers::kParameters, 2)->SetCellFloat(1, 0, 30);
  EXPECT_EQ(
      FirstErrorMessage(data),
      "Slope of the Backfill: 35 deg.\nis greater than friction angle, 30 "
      "deg.,\n"
      "in layer 3\nPlease check on Wall Configuration and Soil Layers Windows");
  // Type 5 triggers the same comparison with a different message, with no units and a different
  // prompt, so the wording depends on the type.
  soil.SetCellInteger(soil_layers::kSoilType, 2, 5);
  soil.SubTable(soil_layers::kParameters, 2)->SetCellFloat(1, 0, 30);
  EXPECT_EQ(FirstErrorMessage(data),
            "Slope of the Backfill: 35\nis greater than friction angle, 30,\n"
            "in layer 3\nPlease check Soil Layers");
}

// A width used by the chosen options may not be 0 (a new project's value).
TEST(Validation, WidthsUsedByTheOptionsMustNotBeZero) {
  InputTables tables;
  TProgramData data(tables);
  // Collects only the messages about the two widths, by field name, so that problems in the
  // otherwise empty project do not count.
  const auto widths = [&data] {
    std::vector<std::string> messages;
    for (const InputProblem& p : ValidateInput(data)) {
      if (p.field == "width_active" || p.field == "width_py") {
        messages.push_back(p.message);
      }
    }
    return messages;
  };
  // A new project leaves both widths at 0; the options set below decide which widths get checked.
  data.IncrementCount = 10;
  data.Units = 2;
  data.GeneratePYCurves = 0;
  data.PressureDistribution = 1;
  EXPECT_TRUE(widths().empty()) << "neither used";
  // Pressure distribution 2 needs Wa; Units 2 makes the message show metres.
  data.PressureDistribution = 2;
  EXPECT_EQ(widths(),
            std::vector<std::string>{
                "Width for Active Earth Press. Calculation, Wa: 0 m\n"
                "should be greater than 0 to generate the earth pressure.\n"
                "Please check on Wall Configuration Window"});
  data.PressureDistribution = 1;
  // Tiebacks need Wa as well, even under distribution 1, and their message names the tieback as
  // the reason.
  data.ApplyTiebacks = true;
  ASSERT_EQ(widths().size(), 1u);
  EXPECT_NE(widths()[0].find("tieback"), std::string::npos);
  data.WidthActive = 1;
  // Generating p-y curves needs Wp, shown in inches once Units is 1; Wa is set to 1 so that only
  // Wp can be reported.
  data.GeneratePYCurves = 1;
  data.Units = 1;
  EXPECT_EQ(widths(),
            std::vector<std::string>{
                "Width for Generating p-y Soil Resistance, Wp: 0 in\n"
                "should be greater than 0 to generate the p-y curves.\n"
                "Please check on Wall Configuration Window"});
  data.WidthPY = 0.5;
  EXPECT_TRUE(widths().empty());
}

// Warnings name what the data does that the user may not have meant; they
// do not stop the run.
TEST(Validation, StiffnessRowsThatShareNoNodeWarn) {
  InputTables tables;
  TProgramData data(tables);
  // 100 increments give nodes 0 to 100; the same table is refilled for every case, and SetRowCount
  // drops rows left over from the one before.
  data.IncrementCount = 100;
  data.IncrementLength = 0.1;
  TGridTable& stiffness = tables.PileSect;
  // Each row fills the first four columns: the first node, the last node, a code and an EI of 1e5.
  struct Row {
    int from, to, code;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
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
    const std::vector<std::string> warnings =
        Messages(data, Severity::kWarning);
    // The streamed text is built only when the check fails, that is when the list is not empty, so
    // front() is always valid there.
    if (*c.warning == '\0') {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      // Only warnings are compared: rows that leave a gap may also give errors, which this test
      // does not check.
      EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    }
  }
}

TEST(Validation, WaterInUnitsFAndLWarns) {
  InputTables tables;
  TProgramData data(tables);
  // 60 increments of 0.2 put the tip at 12, the depth that the messages below compare with the
  // water table.
  data.IncrementCount = 60;
  data.IncrementLength = 0.2;
  data.WidthActive = 1;
  data.WidthPY = 1;
  data.GeneratePYCurves = 1;
  data.WaterDepthBackfill = 1;
  // In SI the water's unit weight has proper units, so a water table above the tip gives no
  // warning.
  data.Units = 2;
  EXPECT_TRUE(Messages(data, Severity::kWarning).empty())
      << "SI weighs water in kN/m^3";
  data.Units = 3;
  EXPECT_EQ(Messages(data, Severity::kWarning),
            std::vector<std::string>{
                "Units F, L: the unit weight of water is taken as 0.036, "
                "pounds per cubic inch,\n"
                "whatever F and L stand for, and the water table at the "
                "backfill, 1 L,\n"
                "lies above the tip of the wall, 12 L.\n"
                "Please use English or SI units for a wall in water"});
  // A water table at the tip itself is not above it, so the warning needs the water to be strictly
  // higher.
  data.WaterDepthBackfill = 12;
  EXPECT_TRUE(Messages(data, Severity::kWarning).empty())
      << "water below the tip";
  data.WaterDepthBackfill = 1;
  // With no p-y curves and pressures entered by the user, no soil data is used, so the water's
  // unit weight does not matter and no warning is given.
  data.GeneratePYCurves = 0;
  data.PressureDistribution = 1;
  data.UserPressure = true;
  EXPECT_TRUE(Messages(data, Severity::kWarning).empty())
      << "no soil data, no water";
}

// The analysis takes the axial force in the wall from the loads entered at
// each node: one entered at a single node acts on no part of the wall.
TEST(Validation, AxialLoadAtASingleNodeWarns) {
  // One row of Concentrated Loads: code, first and last node, a lateral load in column 3 and an
  // axial load in column 5; columns 4 and above 5 stay empty.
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
    // Each row starts from fresh data with 40 increments, SI units and both widths set, so that
    // the only problem left to report comes from the loads.
    data.IncrementCount = 40;
    data.Units = 2;
    data.WidthActive = 1;
    data.WidthPY = 1;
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
    // However the loads are laid out, the Concentrated Loads table must not give an error: a load
    // at one node is worth a warning, not a stop.
    for (const InputProblem& p : ValidateInput(data)) {
      EXPECT_FALSE(p.IsError() && p.component == "BoundCond")
          << "the run goes on";
    }
    const std::vector<std::string> warnings =
        Messages(data, Severity::kWarning);
    EXPECT_EQ(warnings.size(), row.warns ? 1u : 0u);
    // Turning the option off must silence the check even though the table still holds the same
    // rows.
    data.ApplyConcentratedLoads = false;
    EXPECT_TRUE(Messages(data, Severity::kWarning).empty())
        << "loads not applied";
  }

  // A single row that sets only the last node to 0 and the axial load to 500, leaving the first
  // node at 0; the SI units make the message show kN.
  InputTables tables;
  TProgramData data(tables);
  data.IncrementCount = 40;
  data.Units = 2;
  data.ApplyConcentratedLoads = true;
  tables.BoundCond.SetRowCount(1);
  tables.BoundCond.SetCellInteger(2, 0, 0);
  tables.BoundCond.SetCellFloat(5, 0, 500);
  EXPECT_EQ(
      Messages(data, Severity::kWarning),
      std::vector<std::string>(
          {"Axial Load: 500 kN in row 1 of Concentrated Loads\n"
           "acts at node 0 alone. The analysis takes the axial force in the "
           "wall\nfrom the loads entered at each node: enter it on every node "
           "it acts on\n(From Node at the top, To Node where it is carried "
           "off).\nPlease check Concentrated Loads Table"}));
}

}  // namespace
}  // namespace kestra
