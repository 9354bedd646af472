/*
 * Tests the text written for the program's input file and the steps around it. They cover how
 * numbers are formatted, the minimal file of a new project, and how the control record follows the
 * option switches. They also check that writing never changes the project, while
 * ApplySwitchesToTables empties switched-off tables and keeps the text the same. Every sample file
 * must save and reopen to identical text, and the tests also cover unit conversion, the long-term
 * block, stage files and saves that fail. WriterTest gives each test fresh tables and a
 * TProgramData bound to them.
 */
#include "input_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "../../engine/test_support.h"
#include "input_line.h"
#include "input_tables.h"
#include "program_data.h"
#include "project.h"
#include "sample_projects.h"
#include "word_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// FormatReal writes at most eight significant digits and stays fixed down to 0.00001. Below that
// (9.9e-6) and above eight digits (123456789 becomes 1.2345679E8) it switches to exponent form.
// Rounding 99999999.7 carries up to 1E8, and 0.1 + 0.2 shows as 0.3 because its binary error lies
// below the eighth digit.
TEST(FormatReal, GeneralFormatWithEightDigits) {
  struct Row {
    Extended value;
    const char* text;
  };
  // clang-format off
  const Row rows[] = {
      {0,                 "0"},
      {1.2e-5,           "0.000012"},
      {0.00001,          "0.00001"},
      {9.9e-6,           "9.9E-6"},
      {12345678,          "12345678"},
      {123456789,         "1.2345679E8"},
      {99999999.7,       "1E8"},
      {5.3e9,            "5.3E9"},
      {120.0 / 1728,     "0.069444444"},
      {-2.5,             "-2.5"},
      {0.1 + 0.2,       "0.3"},
      {1500.0 / 1e6,    "0.0015"},
      {-1.5e-7,          "-1.5E-7"},
  };
  // clang-format on
  for (const Row& r : rows) {
    // The failure message streams the value as a double.
    EXPECT_EQ(FormatReal(r.value), r.text) << "value " << static_cast<double>(r.value);
  }
}

// tables is declared before data, so it is constructed first and already exists when data binds to
// it.
class WriterTest : public ::testing::Test {
 protected:
  InputTables tables;
  TProgramData data{tables};
};

// A fresh project gives exactly this text: the default title, then fixed records, each ending in
// CRLF.
TEST_F(WriterTest, NewProjectWritesTheMinimalFile) {
  EXPECT_EQ(InputFileText(data),
            "New Wall\r\n"
            "1 0\t1\t0\t2\t2 0 1 0 0\r\n"
            "0 0\t100\t0.00001\t0\t0\r\n"
            "0\t1\t1\t0\r\n"
            "0\r\n"
            "0\r\n"
            "0\t0\t0\t0\t0\t1\t1\t0\r\n"
            "0\t0\t0\t0\t0\t0\r\n"
            "0\r\n"
            "1\r\n"
            "1 0 \r\n"
            "0 0 0.0  0 0 0 \r\n"
            "0 0 0.0  0 0 0 \r\n"
            "0\r\n");
}

// The second line of the file, the control record.
std::string ControlRecord(const std::string& text) {
  // a points just past the first line's CRLF, and the length runs to the next CRLF, so the record
  // comes back without its line ending.
  const size_t a = text.find("\r\n") + 2;
  return text.substr(a, text.find("\r\n", a) - a);
}

// Each row starts from a fresh project, runs its setup and compares the second line of the text.
// soil_data says whether the all-zero six-field soil line appears, which it does in the minimal
// file.
TEST_F(WriterTest, ControlValuesFollowTheSwitches) {
  struct Row {
    const char* name;
    std::function<void(TProgramData&)> setup;
    const char* control;
    bool soil_data;
  };
  // clang-format off
  const Row rows[] = {
      {"defaults",            [](TProgramData&) {},                                   "1 0\t1\t0\t2\t2 0 1 0 0", true},
      {"p-y generation off",  [](TProgramData& d) { d.ToggleGeneratePYCurves(); },    "1 0\t1\t0\t0\t0 0 1 0 0", false},
      {"external p-y only",   [](TProgramData& d) { d.ToggleGeneratePYCurves();
                                                    // With generation off and external p-y on, the fifth
                                                    // field reads 1 and the sixth reads 2.
                                                    d.Toggle(ApplySwitch::kExternalPY); }, "1 0\t1\t0\t0\t1 2 1 0 0", false},
      {"trapezoidal, kept",   [](TProgramData& d) { d.ChoosePressureDistribution(3);
                                                    d.GeneratePYCurves = 0;
                                                    // Generation is off here, but keeping the generated
                                                    // pressure still writes the soil data.
                                                    d.KeepGeneratedPressure = 1; },   "1 0\t1\t0\t3\t0 0 1 0 0", true},
      {"user pressure",       [](TProgramData& d) { d.ChoosePressureDistribution(1);
                                                    d.KeepGeneratedPressure = 1; },   "1 0\t1\t0\t1\t2 0 1 0 0", true},
      {"restraints off",      [](TProgramData& d) { d.Tables().SoilLayer.SetRowCount(3); }, "1 0\t1\t0\t2\t2 0 1 0 0", true},
      {"restraints on",       [](TProgramData& d) { d.Tables().SoilLayer.SetRowCount(3);
                                                    // The SoilLayer row count reaches the second field
                                                    // only while restraints are switched on: 3 here, 0
                                                    // in the row before.
                                                    d.Toggle(ApplySwitch::kRestraints); }, "1 3\t1\t0\t2\t2 0 1 0 0", true},
      {"EI curves and ties",  [](TProgramData& d) { d.Toggle(ApplySwitch::kEICurves);
                                                    d.Toggle(ApplySwitch::kTiebacks);
                                                    // The EI-curve switch gives the ninth-field 1, and
                                                    // the two tieback rows give the last field's 2.
                                                    d.Tables().TiebackTable1.SetRowCount(2); }, "1 0\t1\t0\t2\t2 0 1 1 2", true},
  };
  // clang-format on
  for (const Row& r : rows) {
    // Each row gets its own tables, so no setup carries into the next row.
    InputTables t;
    TProgramData d(t);
    r.setup(d);
    const std::string text = InputFileText(d);
    EXPECT_EQ(ControlRecord(text), r.control) << r.name;
    EXPECT_EQ(text.find("\r\n0\t0\t0\t0\t0\t0\r\n") != std::string::npos,
              r.soil_data)
        << r.name;
  }
}

// Every table's rows as text, sub-tables left out.
std::string TablesAsText(InputTables& tables) {
  // One line per top-level table: the row count, then every cell in row-major order. Sub-tables
  // are not walked, so their content is not compared.
  std::string out;
  for (const TGridTable* t : tables.TopLevelTables()) {
    out += std::to_string(t->RowCount()) + ":";
    for (int r = 0; r < t->RowCount(); ++r) {
      for (int c = 0; c < t->ColumnCount(); ++c) out += " " + t->CellText(c, r);
    }
    out += "\n";
  }
  return out;
}

// Writing leaves the project as it is; the step a save takes empties the
// tables of switched-off options and ends the stiffness constant, and the
// text is the same before and after it.
TEST_F(WriterTest, WritingChangesNothingASaveEmptiesSwitchedOffTables) {
  tables.SoilLayer.SetRowCount(3);
  tables.BoundCond.SetRowCount(2);
  tables.TiebackTable1.SetRowCount(2);
  tables.PileSect.SetRowCount(2);
  // Column 2 is 2 in both stiffness rows; after the save only the first row keeps it.
  tables.PileSect.SetCellInteger(2, 0, 2);
  tables.PileSect.SetCellInteger(2, 1, 2);
  data.Toggle(ApplySwitch::kTiebacks);
  // After two toggles the switch is off again, but the tieback rows set above still remain.
  data.Toggle(ApplySwitch::kTiebacks);  // twice: rows untouched until a save
  data.ChoosePressureDistribution(1);
  data.KeepGeneratedPressure = 1;
  // Snapshot of the tables before any writing, to show below that writing left them as they were.
  const std::string shown = TablesAsText(tables);
  const std::string text = InputFileText(data);
  // Two stages, so StageFileText writes the stage-2 file.
  data.StageCount = 2;
  data.CurrentStage = 2;
  const std::string stage = StageFileText(data);
  EXPECT_EQ(TablesAsText(tables), shown);
  EXPECT_EQ(data.KeepGeneratedPressure, 1);
  // PressureOption still holds its earlier value, although distribution 1 was chosen.
  EXPECT_EQ(data.PressureOption, 0) << "the value last read, until a save";

  // Expected after the save: the stage and input texts match those written before it. SoilLayer,
  // BoundCond and TiebackTable1 are emptied, and the second stiffness row's column 2 becomes 1.
  // The pressure and p-y options take their effective values.
  ApplySwitchesToTables(data);
  EXPECT_EQ(StageFileText(data), stage);
  // Back to one stage, matching the state in which text was written.
  data.StageCount = 1;
  data.CurrentStage = 1;
  EXPECT_EQ(InputFileText(data), text);
  EXPECT_EQ(tables.SoilLayer.RowCount(), 0);
  EXPECT_EQ(tables.BoundCond.RowCount(), 0);
  EXPECT_EQ(tables.TiebackTable1.RowCount(), 0);
  EXPECT_EQ(*tables.PileSect.CellInteger(2, 0), 2);
  EXPECT_EQ(*tables.PileSect.CellInteger(2, 1), 1);
  EXPECT_EQ(data.PressureOption, 1);
  EXPECT_EQ(data.KeepGeneratedPressure, 0);
  EXPECT_EQ(data.PyCurveOption, 2);
}

// Every example and every input file of the tests: writing is a function
// of the project, a save writes that text, and the file saved reads back
// to the same text. A staged file saved without edits is the file itself.
TEST(EveryFile, SavesTheTextWrittenAndReadsBackToIt) {
  // Sample files from three folders, sorted so failures come in a stable order. The minimum of 12
  // makes an empty or wrong folder fail instead of passing with no files.
  std::vector<fs::path> files;
  for (const fs::path& folder : {fs::path(KESTRA_EXAMPLES), fs::path(KESTRA_FRONTEND_DATA),
                                fs::path(KESTRA_ENGINE_DATA) / "fuzz"}) {
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".ks5d" || ext == ".ks4d" || ext == ".ksd") files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 12u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // A fresh temporary folder per file receives the saved copy.
    kestra::test::TempFolder folder;
    InputTables tables;
    TProject project{tables};
    project.Open(file.string(), KindFromExtension(file.string()));
    const std::string shown = TablesAsText(tables);
    const std::string text = project.InputText();
    // Writing twice gives the same text, so the text depends only on the project.
    EXPECT_EQ(project.InputText(), text);
    EXPECT_EQ(TablesAsText(tables), shown) << "writing changed the tables";
    // A staged file in the current format, opened and written without edits, reproduces its own
    // bytes.
    if (project.Data().StageCount > 1 && KindFromExtension(file.string()) ==
                                             InputFileKind::kCurrent) {
      EXPECT_EQ(text, test::ReadText(file));
    }
    const fs::path saved = folder.path() / "Saved.ks5d";
    project.SaveAs(saved.string());
    EXPECT_EQ(test::ReadText(saved), text);

    InputTables again_tables;
    TProject again{again_tables};
    // An empty string from Open means the file read without error.
    EXPECT_EQ(again.Open(saved.string(), InputFileKind::kCurrent), "");
    EXPECT_EQ(again.InputText(), text);
  }
}

TEST_F(WriterTest, ConvertsTableUnitsToTheFileUnits) {
  test::BuildEverything(data);
  const std::string english = InputFileText(data);
  // The table values are in feet, and the English file writes inches: 5 ft × 12 = 60, 4.5 ft × 12
  // = 54, 1.5 ft × 12 = 18.
  for (const char* line : {"\r\n60\t0.5\t1\r\n",  // p-y modifier depth 5 ft
                           "\r\n54\t2.5\r\n",    // 30 lbs/ft at 4.5 ft
                           "\r\n1 18 \r\n"}) {    // clay bottom at 1.5 ft
    EXPECT_NE(english.find(line), std::string::npos) << line;
  }
  // Clay: unit weight 10.125 lbs/ft^3, cohesion 11.125 lbs/ft^2.
  EXPECT_NE(english.find("\r\n" + FormatReal(10.125 / 1728) + " " +
                         FormatReal(11.125 / 144) + " 0.0  12.125 13.125 14.125 \r\n"),
            std::string::npos);
  // Long-term layers write the placeholder in place of the coefficient.
  EXPECT_NE(english.find(" 0.0  12.125 13.125 0.0  \r\n"), std::string::npos);
  // In English units this line carries 1500 where the SI file below writes 0.0015.
  EXPECT_NE(english.find("\r\n1.5\t1500\t2E8\t6\t15\t2.5\t100\r\n"),
            std::string::npos);

  // Units are set to SI before the tables are filled, so BuildEverything enters SI values, and the
  // depth 5 is written unchanged.
  InputTables si_tables;
  TProgramData si(si_tables);
  si.SetUnits(2);
  test::BuildEverything(si);
  const std::string text = InputFileText(si);
  EXPECT_NE(text.find("\r\n1.5\t0.0015\t2E8\t6\t15\t2.5\t100\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n5\t0.5\t1\r\n"), std::string::npos);
}

TEST_F(WriterTest, LongTermBlockFollowsWithItsOwnOptions) {
  // A long-term block follows the main block and starts with a line holding 9, then the title.
  test::BuildCantilever(data);
  data.ChoosePressureDistribution(3);
  data.LongTermAnalysis = true;
  const std::string text = InputFileText(data);
  const size_t nine = text.find("\r\n9\r\n" + data.Title + "\r\n");
  ASSERT_NE(nine, std::string::npos);
  EXPECT_EQ(ControlRecord(text), "1 0\t1\t0\t3\t2 0 1 0 0");
  // nine + 5 skips the CRLF, 9 and CRLF, so ControlRecord's first-line skip drops the title. The
  // long-term block's distribution is 2 while the main block uses the chosen 3.
  EXPECT_EQ(ControlRecord(text.substr(nine + 5)), "1 0\t1\t0\t2\t2 0 1 0 0");
  // The text ends with a line holding 0.
  EXPECT_EQ(text.substr(text.size() - 5), "\r\n0\r\n");
}

TEST_F(WriterTest, StageFileHasStageTitleAndTerminator) {
  test::BuildCantilever(data);
  data.StageCount = 3;
  data.CurrentStage = 3;
  const std::string text = StageFileText(data);
  // rfind(x, 0) == 0 tests whether the text starts with x. A later stage replaces the title with a
  // stage line, its control record's seventh field is the stage number, and the file ends with a
  // line holding that number.
  EXPECT_EQ(text.rfind(" Stage No : 3\r\n1 0\t1\t0\t2\t2 0 3 0 0\r\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 5), "\r\n3\r\n");
  data.CurrentStage = 1;
  // Stage 1 starts with the project title.
  EXPECT_EQ(StageFileText(data).rfind(data.Title + "\r\n", 0), 0u);
}

TEST_F(WriterTest, FailedSaveKeepsTheOldFile) {
  kestra::test::TempFolder folder;
  const fs::path file = folder.path() / "Wall.ks5d";
  test::WriteText(file, "old contents");

  data.FileName = file.string();
  // Saving over an existing file replaces its content.
  WriteInputFile(data);
  EXPECT_EQ(test::ReadText(file).rfind("New Wall\r\n", 0), 0u);

  // A folder in the way of the rename: the write fails after the data
  // went to the temporary file, which must not stay behind.
  const fs::path blocked = folder.path() / "Blocked.ks5d";
  // A directory with a file inside stands at the target path.
  fs::create_directory(blocked);
  test::WriteText(blocked / "inside", "kept");
  data.FileName = blocked.string();
  try {
    WriteInputFile(data);
    FAIL() << "saving over a folder succeeded";
  } catch (const EInOutError& e) {
    // The error names the path that could not be written.
    EXPECT_NE(std::string(e.what()).find(blocked.string()), std::string::npos);
  }
  EXPECT_EQ(test::ReadText(blocked / "inside"), "kept");

  data.FileName = (folder.path() / "missing" / "Wall.ks5d").string();
  // A missing parent folder also throws EInOutError.
  EXPECT_THROW(WriteInputFile(data), EInOutError);

  int entries = 0;
  for (const auto& e : fs::directory_iterator(folder.path())) {
    (void)e;
    ++entries;
  }
  // Only Wall.ks5d and the Blocked.ks5d folder may remain; anything more is a leftover temporary
  // file.
  EXPECT_EQ(entries, 2) << "a temporary file was left behind";
}

}  // namespace
}  // namespace kestra
