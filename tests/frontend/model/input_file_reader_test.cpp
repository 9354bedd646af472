/*
 * Tests reading input files into program data and the shared grid tables. Written files read back
 * and write out unchanged, old values and older kinds are converted, and values appear in the
 * tables' units. Bad content gives a message naming line and item, oversized counts are refused
 * before tables grow, and random bytes do not crash the reader. ReaderTest writes the text to one
 * file in its temporary folder and reads it with the fixture's tables, which the reader fills.
 */
#include "input_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "../../engine/test_support.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "program_data.h"
#include "sample_projects.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

class ReaderTest : public ::testing::Test {
 protected:
  // Reads `text` as a file of `kind`.
  TReadResult Read(const std::string& text,
                   InputFileKind kind = InputFileKind::kCurrent) {
    // Each call overwrites the same file, so a test that reads twice reads only the latest text.
    const fs::path file = folder.path() / "Read.ks5d";
    test::WriteText(file, text);
    return ReadInputFile(file.string(), kind, tables);
  }

  kestra::test::TempFolder folder;
  InputTables tables;
};

// Three unit systems times a plain and a full project give six files, each of which must survive
// write, read and write byte for byte.
TEST_F(ReaderTest, WrittenReadAndWrittenAgainIsTheSameFile) {
  for (int units : {1, 2, 3}) {
    for (bool everything : {false, true}) {
      InputTables built_tables;
      TProgramData built(built_tables);
      built.SetUnits(units);
      if (everything) {
        test::BuildEverything(built);
      } else {
        test::BuildCantilever(built);
      }
      const std::string first = InputFileText(built);
      TReadResult read = Read(first);
      EXPECT_EQ(read.message, "") << "units " << units;
      EXPECT_EQ(InputFileText(*read.data), first)
          << "units " << units << (everything ? ", everything" : "");
    }
  }
}

TEST_F(ReaderTest, OldWaterWeightInPlaceOfTheFactorBecomesOne) {
  InputTables built_tables;
  TProgramData built(built_tables);
  test::BuildCantilever(built);
  built.ActivePressureFactor = 0.036;
  const std::string first = InputFileText(built);
  TReadResult read = Read(first);
  // A factor of 0.036 is read as 1, and writing back changes only that value: "\t0.036\t" is seven
  // characters and becomes "\t1\t".
  EXPECT_EQ(read.data->ActivePressureFactor, 1);
  std::string expected = first;
  expected.replace(expected.find("\t0.036\t"), 7, "\t1\t");
  EXPECT_EQ(InputFileText(*read.data), expected);
}

TEST_F(ReaderTest, ShowsValuesInTheTablesUnits) {
  InputTables built_tables;
  TProgramData built(built_tables);
  test::BuildCantilever(built);
  TReadResult read = Read(InputFileText(built));
  TProgramData& d = *read.data;
  EXPECT_EQ(d.Title, "Cantilevered sheet-pile wall in sand");
  // Cells give the text the tables show, so a converted value such as 119.999999232 appears with
  // all its digits.
  EXPECT_EQ(tables.NewSoil.CellText(1, 0), "40");
  EXPECT_EQ(tables.NewSoil.SubTable(2, 0)->CellText(0, 1), "119.999999232");
  EXPECT_EQ(d.WidthActive, 12);
  EXPECT_EQ(d.PressureDistribution, 2);
  EXPECT_EQ(d.GeneratePYCurves, 1);
  EXPECT_FALSE(d.ApplyTiebacks);
  EXPECT_EQ(tables.PYMod.RowCount(), 2) << "padded to the minimum";
}

TEST_F(ReaderTest, GeneratedPressureIsKeptWithoutPYGeneration) {
  // The file keeps a generated pressure without PY curve generation; reading must keep both flags
  // and write the soil record "4 120" back.
  TReadResult read = Read(
      "Kept\r\n1 0\t1\t0\t3\t0 0 1 0 0\r\n10 6\t10\t0.00001\t24\t12\r\n"
      "0\t10\t1\t1000\r\n0\r\n0\r\n24\t12\t12\t0\t0\t1\t1\t0\r\n"
      "0\t0\t0\t0\t0\t0\r\n0\r\n1\r\n4 120 \r\n"
      "0.07 0.0  30 0.0  90 0 \r\n0.07 0.0  30 0.0  90 0 \r\n0\r\n");
  TProgramData& d = *read.data;
  EXPECT_EQ(read.message, "");
  EXPECT_EQ(d.KeepGeneratedPressure, 1);
  EXPECT_EQ(d.GeneratePYCurves, 0);
  EXPECT_EQ(tables.NewSoil.CellText(1, 0), "10");
  const std::string again = InputFileText(d);
  EXPECT_NE(again.find("\r\n4 120 \r\n"), std::string::npos);
}

TEST_F(ReaderTest, TiebackLineWithSixValuesKeepsTheDefaultForce) {
  // The first tieback line stops after six values and the second gives seven; the missing seventh
  // reads as "0", the given one as "80".
  TReadResult read = Read(
      "Tie\r\n2 0\t1\t0\t0\t0 0 1 0 2\r\n10 1\t10\t0.00001\t2\t1\r\n"
      "0\t10\t1\t1000\r\n0\r\n0\r\n"
      "1\t0.0015\t2E8\t6\t15\t2.5\r\n2\t0.001\t2E8\t6\t15\t2.5\t80\r\n0\r\n");
  EXPECT_EQ(read.message, "");
  const TGridTable& t = tables.TiebackTable1;
  // 0.0015 in the file shows as 1500 in the table.
  EXPECT_EQ(t.CellText(1, 0), "1500");
  EXPECT_EQ(t.CellText(6, 0), "0");
  EXPECT_EQ(t.CellText(0, 1), "2");
  EXPECT_EQ(t.CellText(6, 1), "80");
  EXPECT_TRUE(read.data->ApplyTiebacks);
}

// Each older kind is read into its own tables in its own block, so no case sees another's rows.
TEST_F(ReaderTest, OlderKindsAreConverted) {
  {
    InputTables t;
    TReadResult r = ReadInputFile(test::DataFile("previous.ks4d").string(),
                                  InputFileKind::kPrevious, t);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.data->ActivePressureFactor, 1) << "0.036 in the factor";
    EXPECT_EQ(r.data->WidthActive, 12);
    EXPECT_EQ(t.SurchargeTable.CellText(1, 0), "100");
    EXPECT_TRUE(r.data->ApplySurcharge);
    EXPECT_EQ(t.NewSoil.SubTable(2, 0)->CellText(0, 0), "119.999999232");
    EXPECT_FALSE(r.data->FormatHasTiebacks);
  }
  {
    InputTables t;
    TReadResult r = ReadInputFile(test::DataFile("older.ksd").string(),
                                  InputFileKind::kOlder, t);
    EXPECT_EQ(r.message, "");
    // The single legacy surcharge becomes a point, a line and a strip load.
    ASSERT_EQ(t.SurchargeTable.RowCount(), 3);
    // The three rows are numbered 1 to 3 and share the values in columns 2 and 3; the third also
    // has "10" in column 1.
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(*t.SurchargeTable.CellInteger(0, row), row + 1);
      EXPECT_EQ(t.SurchargeTable.CellText(2, row), "5");
      EXPECT_EQ(t.SurchargeTable.CellText(3, row), "24");
    }
    EXPECT_EQ(t.SurchargeTable.CellText(1, 2), "10");
    EXPECT_EQ(t.NewSoil.CellText(1, 0), "20") << "240 in";
    EXPECT_EQ(t.NewSoil.SubTable(2, 0)->CellText(1, 0), "7.2") << "0.05 psi";
    EXPECT_EQ(t.PYCurves2.CellText(2, 0), "1") << "multipliers default";
    EXPECT_EQ(t.PYCurves2.SubTable(1, 0)->CellText(1, 1), "-100");
  }
  {
    InputTables t;
    TReadResult r = ReadInputFile(test::DataFile("oldest.ksd").string(),
                                  InputFileKind::kOldest, t);
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(t.NewSoil.RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
      // Layer row r reads 10 times (r + 1): "10", "20", "30".
      EXPECT_EQ(t.NewSoil.CellText(1, row), std::to_string(10 * (row + 1)));
    }
    const TGridTable& clay = *t.NewSoil.SubTable(2, 1);
    EXPECT_EQ(clay.CellText(1, 0), "500");
    EXPECT_EQ(clay.CellText(1, 1), "500");
    EXPECT_EQ(clay.CellText(2, 1), "0.01");
    EXPECT_EQ(t.NewSoil.SubTable(2, 0)->CellText(1, 0), "30");
  }
}

TEST_F(ReaderTest, LegacySurchargeInSIGoesToTheMillimetreColumns) {
  // An SI file of the older kind whose single legacy surcharge gives 1.5 and 0.5, shown as 1500
  // and 500.
  TReadResult r = Read(
      "SI\r\n2 0\t1\t0\t2\t2 0 1\r\n10 0.5\t0.1\t0.00001\t2\r\n0\t10\t1\t1000\r\n"
      "0\r\n0\r\n2\t1\t1\t10\t10\t1\t0\t0\r\n0\t1.5\t10\t5\t2\t0.5\r\n"
      "1\r\n4 5 \r\n18 0.0  30 0.0  20000 0 \r\n18 0.0  30 0.0  20000 0 \r\n0\r\n",
      InputFileKind::kOlder);
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(tables.SurchargeTable.CellText(2, 0), "1500");
  EXPECT_EQ(tables.SurchargeTable.CellText(3, 2), "500");
}

// Reading is a function of the text: a wrong word gives its line and item.
TEST_F(ReaderTest, BadContentStopsWithTheMessageAndKeepsWhatWasRead) {
  // Title and control record; each row adds a third line with one fault, or gives no text at all.
  const std::string head = "T\r\n1 0\t1\t0\t2\t2 0 1 0 0\r\n";
  struct Row {
    std::string text;
    const char* message;
  };
  // clang-format off
  const Row rows[] = {
      {head + "2.5 6\t10\t0.00001\t120\t12\r\n", "Error on Line 3 Item 1\rAn integer was expected but not found."},
      {head + "60 abc\t10\t0.00001\t120\t12\r\n", "Error on Line 3 Item 2\rA floating point number was expected but not found."},
      {head + "60 6\t10\t0.00001\t120\t12\r\n",   "This file either invalid or incomplete."},
      {"",                                       "This file either invalid or incomplete."},
  };
  // clang-format on
  for (const Row& r : rows) {
    // The text itself, and the same from a file.
    InputTables t;
    TReadResult read = ReadInputText(r.text, InputFileKind::kCurrent, t);
    EXPECT_EQ(read.message, r.message) << r.text;
    // Even after a fault, every top-level table has at least its minimum row count.
    for (TGridTable* table : t.TopLevelTables()) {
      EXPECT_GE(table->RowCount(), table->MinRows()) << table->Caption();
    }
    InputTables from_file_tables;
    const fs::path file = folder.path() / "Bad.ks5d";
    test::WriteText(file, r.text);
    TReadResult from_file =
        ReadInputFile(file.string(), InputFileKind::kCurrent, from_file_tables);
    EXPECT_EQ(from_file.message, r.message) << r.text;
    // The path is kept as FileName, and the write-out must equal that of the text read, so text
    // and file give the same data.
    EXPECT_EQ(from_file.data->FileName, file.string());
    EXPECT_EQ(InputFileText(*from_file.data), InputFileText(*read.data)) << r.text;
  }
  InputTables t;
  TReadResult missing = ReadInputFile((folder.path() / "none.ks5d").string(),
                                      InputFileKind::kCurrent, t);
  // A missing file gives a message that names it.
  EXPECT_NE(missing.message.find("none.ks5d"), std::string::npos);
}

TEST_F(ReaderTest, HostileCountsAreRefusedBeforeAnyTableIsSized) {
  // Title and a control record whose last item each row fills in; the first row gives it
  // 2000000000.
  const std::string head = "T\r\n1 0\t1\t0\t2\t2 0 1 0 ";
  struct Row {
    const char* name;
    std::string text;
  };
  // clang-format off
  const Row rows[] = {
      {"huge tieback count",   head + "2000000000\r\n"},
      {"negative stiffness",   "T\r\n1 0\t-5\t0\t2\t2 0 1 0 0\r\n"},
      {"huge load count",      head + "0\r\n1 1\t1\t1\t1\t1\r\n0\t1\t1\t1\r\n2147483647\r\n"},
      {"huge layer count",     head + "0\r\n1 1\t1\t1\t1\t1\r\n0\t1\t1\t1\r\n0\r\n0\r\n"
                                      "1\t1\t1\t1\t1\t1\t1\t1\r\n0\t0\t0\t0\t0\t0\r\n0\r\n99999999\r\n"},
      {"soil type 9",          head + "0\r\n1 1\t1\t1\t1\t1\r\n0\t1\t1\t1\r\n0\r\n0\r\n"
                                      "1\t1\t1\t1\t1\t1\t1\t1\r\n0\t0\t0\t0\t0\t0\r\n0\r\n1\r\n9 1\r\n"
                                      "1 1 1 1 1 1\r\n1 1 1 1 1 1\r\n0\r\n"},
      {"huge point count",     "T\r\n1 0\t1\t0\t0\t1 1 1 0 0\r\n1 1\t1\t1\t1\t1\r\n0\t1\t1\t1\r\n"
                               "0\r\n0\r\n5\t1000000000\t1\t1\r\n"},
  };
  // clang-format on
  for (const Row& r : rows) {
    // Each case must end with the generic message and no top-level table grown past ten rows,
    // which shows no count was used to size a table.
    InputTables t;
    const fs::path file = folder.path() / "Hostile.ks5d";
    test::WriteText(file, r.text);
    TReadResult read = ReadInputFile(file.string(), InputFileKind::kCurrent, t);
    EXPECT_EQ(read.message, "This file either invalid or incomplete.") << r.name;
    for (TGridTable* table : t.TopLevelTables()) {
      EXPECT_LE(table->RowCount(), 10) << r.name << ": " << table->Caption();
    }
  }
}

TEST_F(ReaderTest, RandomBytesNeverCrashTheReader) {
  // A fixed seed makes the 200 trials the same on every run.
  std::mt19937 random(12345);
  InputTables built_tables;
  TProgramData built(built_tables);
  test::BuildEverything(built);
  const std::string good = InputFileText(built);
  for (int trial = 0; trial < 200; ++trial) {
    std::string text = good;
    // Damage a few bytes of a valid file, or take pure garbage.
    if (trial % 4 == 0) {
      // Every fourth trial is 0 to 399 bytes of any value.
      text.assign(static_cast<size_t>(random() % 400), '\0');
      for (char& c : text) c = static_cast<char>(random() % 256);
    } else {
      for (int n = 0; n < 3; ++n) {
        // The other trials change three bytes of the valid file to one of 18 characters that can
        // make or break numbers and lines.
        text[random() % text.size()] = "0123456789-.e \t\r\n\xff"[random() % 18];
      }
    }
    InputTables t;
    const fs::path file = folder.path() / "Random.ks5d";
    test::WriteText(file, text);
    TReadResult read = ReadInputFile(file.string(), InputFileKind::kCurrent, t);
    // Even garbage gives program data, and writing it out must not crash.
    ASSERT_TRUE(read.data) << "trial " << trial;
    InputFileText(*read.data);  // and what was read can be written
  }
}

}  // namespace
}  // namespace kestra
