/*
 * Checks the spreadsheet export end to end. Each test builds TGraphPlot graphs in memory and
 * writes them with ExportGraphsToExcel into a folder of its own. It then reopens the file through
 * the Workbook reader and inspects the sheet names, cell texts and styles, hyperlinks and the
 * chart XML. The ExcelExportFile fixture creates that folder before each test and removes it
 * afterwards. DepthGraph and PyGraph are shared inputs whose point values are chosen so that
 * single cells and column letters can be predicted exactly.
 */
#include "excel_export.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "workbook_reader.h"
#include "zip_parts.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using namespace testing_workbook;

// ColumnName is expected to count in base 26 with no zero digit, limited to two letters. For
// example, 28 = 1*26 + 2 gives "AB" and 702 = 26*26 + 26 gives "ZZ". Anything below 1 or above 702
// gives an empty string rather than a three-letter name.
TEST(ExcelExport, ColumnNames) {
  struct Row {
    int number;
    const char* name;
  };
  // clang-format off
  const Row rows[] = {
      {-1, ""}, {0, ""}, {1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {28, "AB"},
      {52, "AZ"}, {53, "BA"}, {676, "YZ"}, {677, "ZA"}, {702, "ZZ"}, {703, ""},
      {100000, ""},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(ColumnName(r.number), r.name) << r.number;
}

// Parses a numeric cell's stored text; std::stod throws on text that is not a number, which fails
// the test instead of yielding a value.
double Number(const Cell& cell) { return std::stod(cell.text); }

class ExcelExportFile : public ::testing::Test {
 protected:
  // The folder name combines the run's random seed with the test name, so each test, and each run,
  // gets its own folder.
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("kestra_excel_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that stopped before TearDown, so FolderContents sees
    // only this test's files.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string File(const std::string& name) const { return (folder / name).string(); }

  // Only the named files: no scratch file is left behind.
  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator order is unspecified; sorting makes the comparison with an expected
    // vector stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
};

// 3 curves of 20 points; depth grows downward.
TGraphPlot DepthGraph() {
  TGraphPlot g("Deflection vs Depth", "Load #");
  g.XCaption = "Deflection";
  g.XUnits = "L";
  g.YCaption = "Depth (ft)";
  g.XOnTop = true;
  g.SetUnits(1);
  g.SetLineCount(CurveGroup::Lines, 3);
  for (int i = 0; i < 3; ++i) {
    TLine& line = g.Line(CurveGroup::Lines, i);
    // Curve i runs X = 0.5*(i+1) - j/40 and Y = 0.5*j. For i = 2, j = 19 that is X = 1.025 and Y =
    // 9.5, the values DataSheet reads from E25 and F25.
    for (int j = 0; j < 20; ++j) line.Points.push_back({0.5 * (i + 1) - j / 40.0, 0.5 * j});
  }
  // Only the third curve gets an explicit name. The others keep the labels "Load #1" and "Load
  // #2", built from the prefix passed to the constructor.
  g.Line(CurveGroup::Lines, 2).Name = "Long-Term";
  // 1/3 has no short decimal form, so DataSheet can check the 15-digit rounding in A7. A7 holds
  // point 1 of curve 0, since row 6 holds point 0.
  g.Line(CurveGroup::Lines, 0).Points[1].X = 1.0 / 3.0;
  return g;
}

// 14 p-y curves, the last in columns AA and AB.
TGraphPlot PyGraph() {
  TGraphPlot g("p-y Curves", "Depth ");
  g.XCaption = "y";
  g.XUnits = "L";
  g.YCaption = "p";
  g.YUnits = "F/L";
  g.SetUnits(2);
  g.SetLineCount(CurveGroup::Lines, 14);
  for (int i = 0; i < 14; ++i) {
    TLine& line = g.Line(CurveGroup::Lines, i);
    // The values run from 2.5 to 35, so the last curve's default label is "Depth 35", the series
    // name Charts expects.
    line.Value = 2.5 * (i + 1);
    // Three points per curve fill rows 6 to 8. Curve 13 uses columns 2*13+1 = 27 and 28, that is
    // AA and AB.
    line.Points = {{0, 0}, {0.01, 10.0 * i}, {0.1, 20.0 * i}};
  }
  return g;
}

TEST_F(ExcelExportFile, IndexSheetAndSheetOrder) {
  const TGraphPlot depth = DepthGraph(), py = PyGraph();
  std::string error;
  ASSERT_TRUE(ExportGraphsToExcel({&depth, &py}, File("plots.xlsx"), &error)) << error;
  EXPECT_EQ(FolderContents(), std::vector<std::string>{"plots.xlsx"});
  const Workbook book(File("plots.xlsx"));
  ASSERT_TRUE(book.ok);

  // Each graph contributes a data worksheet Page_n followed by its chartsheet Plot_n, all after
  // the Legend index.
  EXPECT_EQ(book.SheetNames(),
            (std::vector<std::string>{"Legend", "Page_1", "Plot_1", "Page_2", "Plot_2"}));
  EXPECT_NE(book.SheetPart("Page_1").find("worksheets/"), std::string::npos);
  EXPECT_NE(book.SheetPart("Plot_1").find("chartsheets/"), std::string::npos);
  // The index is the sheet in front.
  EXPECT_EQ(Attribute(Elements(book.Part(book.SheetPart("Legend")), "sheetView").at(0),
                      "tabSelected"),
            "1");
  // An omitted activeTab means the first tab, so both an empty attribute and "0" select Legend.
  const std::string active = Attribute(Elements(book.Part("xl/workbook.xml"), "workbookView").at(0),
                                       "activeTab");
  EXPECT_TRUE(active.empty() || active == "0") << active;

  const auto cells = book.Cells("Legend");
  // clang-format off
  const std::map<std::string, std::string> texts = {
      {"B2", "     N    "},
      {"C2", "                             Plot Name                             "},
      {"D2", "  Sheet Name  "}, {"E2", "  Chart Name  "},
      {"F2", "          Status          "},
      {"C3", "Deflection vs Depth"}, {"D3", "Page_1"}, {"E3", "Plot_1"}, {"F3", "Complete"},
      {"C4", "p-y Curves"},          {"D4", "Page_2"}, {"E4", "Plot_2"}, {"F4", "Complete"},
  };
  // clang-format on
  for (const auto& [ref, text] : texts) {
    // ASSERT rather than EXPECT, because cells.at on a missing reference would throw.
    ASSERT_EQ(cells.count(ref), 1u) << ref;
    EXPECT_EQ(cells.at(ref).text, text) << ref;
  }
  // The index numbers must be numeric cells, not text.
  EXPECT_TRUE(cells.at("B3").number);
  EXPECT_EQ(Number(cells.at("B3")), 1);
  EXPECT_EQ(Number(cells.at("B4")), 2);
  // The map must match exactly: only the sheet-name column links to the data sheets, and no other
  // cell carries a hyperlink.
  EXPECT_EQ(book.Links("Legend"), (std::map<std::string, std::string>{
                                      {"D3", "Page_1!A1"}, {"D4", "Page_2!A1"}}));

  // The headings are bold and vertically centred.
  const std::string styles = book.Part("xl/styles.xml");
  const std::vector<std::string> formats = Elements(Inner(styles, "cellXfs"), "xf");
  const std::vector<std::string> fonts = Elements(Inner(styles, "fonts"), "font");
  for (const char* ref : {"B2", "C2", "D2", "E2", "F2"}) {
    // The cell's style attribute indexes cellXfs, whose fontId in turn indexes the fonts list.
    const std::string& xf = formats.at(std::stoul(cells.at(ref).style));
    EXPECT_NE(xf.find("vertical=\"center\""), std::string::npos) << ref;
    EXPECT_NE(fonts.at(std::stoul(Attribute(xf, "fontId"))).find("<b/>"), std::string::npos)
        << ref;
  }
  // Columns B to F are sized to their texts: the wide heading of C gets
  // the widest column, none is left at the default.
  std::map<int, double> widths;
  for (const std::string& col : Elements(book.Part(book.SheetPart("Legend")), "col")) {
    // A col element may cover a range from min to max; each column in it gets that element's
    // width.
    for (int c = std::stoi(Attribute(col, "min")); c <= std::stoi(Attribute(col, "max")); ++c) {
      widths[c] = std::stod(Attribute(col, "width"));
    }
  }
  // Exactly five columns, B to F (numbers 2 to 6), carry a width.
  ASSERT_EQ(widths.size(), 5u);
  for (int c = 2; c <= 6; ++c) EXPECT_LE(widths[c], widths[3]) << c;
  EXPECT_GT(widths[3], 20);
  EXPECT_GT(widths[6], widths[4]);
}

TEST_F(ExcelExportFile, DataSheet) {
  const TGraphPlot depth = DepthGraph();
  std::string error;
  ASSERT_TRUE(ExportGraphsToExcel({&depth}, File("plots.xlsx"), &error)) << error;
  const Workbook book(File("plots.xlsx"));
  const auto cells = book.Cells("Page_1");

  // clang-format off
  const std::map<std::string, std::string> texts = {
      {"G1", "Go to Legend Page"}, {"A1", "Deflection vs Depth"},
      {"A2", "X"}, {"B2", "Deflection (in)"}, {"A3", "Y"}, {"B3", "Depth (ft)"},
      {"A4", "Load #1"}, {"C4", "Load #2"}, {"E4", "Long-Term"},
      {"A5", "X"}, {"B5", "Y"}, {"C5", "X"}, {"D5", "Y"}, {"E5", "X"}, {"F5", "Y"},
  };
  // clang-format on
  for (const auto& [ref, text] : texts) {
    ASSERT_EQ(cells.count(ref), 1u) << ref;
    EXPECT_FALSE(cells.at(ref).number) << ref;
    EXPECT_EQ(cells.at(ref).text, text) << ref;
  }
  EXPECT_EQ(book.Links("Page_1"), (std::map<std::string, std::string>{{"G1", "Legend!A1"}}));

  // The points fill A6:F25 as numbers, and nothing else is written.
  for (int row = 6; row <= 25; ++row) {
    for (int column = 1; column <= 6; ++column) {
      const std::string ref = ColumnName(column) + std::to_string(row);
      ASSERT_EQ(cells.count(ref), 1u) << ref;
      EXPECT_TRUE(cells.at(ref).number) << ref;
    }
  }
  // There are 15 text cells plus 20 rows by 6 columns of numbers, so any extra cell written
  // anywhere changes the count.
  EXPECT_EQ(cells.size(), texts.size() + 20 * 6);
  EXPECT_DOUBLE_EQ(Number(cells.at("F25")), 9.5);
  // 1.5 - 19/40 is the X of the third curve's last point. EXPECT_DOUBLE_EQ allows for rounding in
  // the written decimal.
  EXPECT_DOUBLE_EQ(Number(cells.at("E25")), 1.5 - 19 / 40.0);
  // A value keeps the 15 significant digits a typed text would.
  EXPECT_EQ(Number(cells.at("A7")), 0.333333333333333);
}

TEST_F(ExcelExportFile, Charts) {
  const TGraphPlot depth = DepthGraph(), py = PyGraph();
  std::string error;
  ASSERT_TRUE(ExportGraphsToExcel({&depth, &py}, File("plots.xlsx"), &error)) << error;
  const Workbook book(File("plots.xlsx"));

  // One row of expectations per chartsheet: the number of series, the last series' name and X and
  // Y ranges, the two axis titles, and whether the value axis runs from max to min.
  struct Expect {
    const char* sheet;
    size_t series;
    const char* last_name;
    const char* last_x;
    const char* last_y;
    const char* x_title;
    const char* y_title;
    bool reversed;
  };
  // clang-format off
  const Expect expects[] = {
      {"Plot_1", 3, "Long-Term", "Page_1!$E$6:$E$25", "Page_1!$F$6:$F$25",
       "Deflection (in)", "Depth (ft)", true},
      {"Plot_2", 14, "Depth 35", "Page_2!$AA$6:$AA$8", "Page_2!$AB$6:$AB$8",
       "y (m)", "p (kN/m)", false},
  };
  // clang-format on
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.sheet);
    const std::string chart = book.ChartOf(e.sheet);
    ASSERT_FALSE(chart.empty());
    EXPECT_NE(book.Part(book.SheetPart(e.sheet)).find("orientation=\"landscape\""),
              std::string::npos);
    EXPECT_NE(chart.find("<c:scatterStyle val=\"lineMarker\"/>"), std::string::npos);
    EXPECT_NE(chart.find("<c:autoTitleDeleted val=\"1\"/>"), std::string::npos);

    const std::vector<std::string> series = Elements(chart, "c:ser");
    ASSERT_EQ(series.size(), e.series);
    // Here the series name is a literal c:v. OddGraphs covers the case where it is a cell
    // reference in c:f instead.
    EXPECT_EQ(Inner(Inner(series.back(), "c:tx"), "c:v"), e.last_name);
    EXPECT_EQ(Inner(Inner(series.back(), "c:xVal"), "c:f"), e.last_x);
    EXPECT_EQ(Inner(Inner(series.back(), "c:yVal"), "c:f"), e.last_y);

    // The category (X) axis first, then the value (Y) axis.
    const std::vector<std::string> axes = Elements(chart, "c:valAx");
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(Inner(axes[0], "a:t"), e.x_title);
    EXPECT_EQ(Inner(axes[1], "a:t"), e.y_title);
    for (const std::string& axis : axes) {
      EXPECT_NE(axis.find("<c:majorGridlines"), std::string::npos);
    }
    // The X axis runs minMax in both charts. Only the depth chart's Y axis is expected as maxMin.
    EXPECT_NE(axes[0].find("<c:orientation val=\"minMax\"/>"), std::string::npos);
    EXPECT_NE(axes[1].find(e.reversed ? "<c:orientation val=\"maxMin\"/>"
                                      : "<c:orientation val=\"minMax\"/>"),
              std::string::npos);

    const std::string legend = Inner(chart, "c:legend");
    // The legend is expected to have a white fill and a black outline.
    EXPECT_EQ(Attribute(Elements(Inner(legend, "c:spPr"), "a:srgbClr").at(0), "val"), "FFFFFF");
    EXPECT_EQ(Attribute(Elements(Inner(legend, "a:ln"), "a:srgbClr").at(0), "val"), "000000");
  }
  // The series of the first chart in column pairs.
  const std::vector<std::string> series = Elements(book.ChartOf("Plot_1"), "c:ser");
  const char* const x_ranges[] = {"Page_1!$A$6:$A$25", "Page_1!$C$6:$C$25", "Page_1!$E$6:$E$25"};
  const char* const y_ranges[] = {"Page_1!$B$6:$B$25", "Page_1!$D$6:$D$25", "Page_1!$F$6:$F$25"};
  // Curve i's X and Y lie in columns 2i+1 and 2i+2, in rows 6 to 25 for its 20 points.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Inner(Inner(series[i], "c:xVal"), "c:f"), x_ranges[i]);
    EXPECT_EQ(Inner(Inner(series[i], "c:yVal"), "c:f"), y_ranges[i]);
  }
}

// Values a cell cannot hold, a graph without curves, a curve without points
// and a name that looks like a reference still give a readable workbook.
TEST_F(ExcelExportFile, OddGraphs) {
  TGraphPlot odd = DepthGraph();
  // Point 3 of curve 0 lands in row 9. A NaN X and an infinite Y have no cell value, so A9 and B9
  // are expected to be absent.
  odd.Line(CurveGroup::Lines, 0).Points[3] = {std::numeric_limits<Extended>::quiet_NaN(),
                                              std::numeric_limits<Extended>::infinity()};
  odd.Line(CurveGroup::Lines, 1).Points.clear();
  odd.Line(CurveGroup::Lines, 2).Name = "=SUM(A1)";
  // A graph constructed with no curves at all must still produce a chartsheet, which is checked at
  // the end.
  TGraphPlot empty("Earth Pressure Combined", "Curve #");
  std::string error;
  ASSERT_TRUE(ExportGraphsToExcel({&odd, &empty}, File("odd.xlsx"), &error)) << error;
  const Workbook book(File("odd.xlsx"));
  ASSERT_TRUE(book.ok);
  const auto cells = book.Cells("Page_1");
  EXPECT_EQ(cells.count("A9"), 0u);
  EXPECT_EQ(cells.count("B9"), 0u);
  EXPECT_EQ(cells.count("C6"), 0u);
  EXPECT_EQ(cells.at("E4").text, "=SUM(A1)");

  const std::vector<std::string> series = Elements(book.ChartOf("Plot_1"), "c:ser");
  ASSERT_EQ(series.size(), 3u);
  // The empty curve's series still spans one row, $C$6:$C$6, even though no cell there was
  // written.
  EXPECT_EQ(Inner(Inner(series[1], "c:xVal"), "c:f"), "Page_1!$C$6:$C$6");
  // The name shows the cell that holds it rather than being taken as a formula.
  EXPECT_EQ(Inner(Inner(series[2], "c:tx"), "c:f"), "Page_1!$E$4");
  EXPECT_FALSE(book.ChartOf("Plot_2").empty());
}

// A failed export leaves the file that was there, and no scratch file.
TEST_F(ExcelExportFile, FailureKeepsTheExistingFile) {
  TGraphPlot too_many("p-y Curves", "Depth ");
  // 352 curves need 704 columns, two beyond ZZ = 702, the last name ColumnName produces.
  too_many.SetLineCount(CurveGroup::Lines, 352);
  TGraphPlot long_caption = DepthGraph();
  long_caption.Caption = std::string(40000, 'x');  // longer than a cell holds
  const TGraphPlot fine = DepthGraph();

  struct Row {
    const char* name;
    const TGraphPlot* second;
  };
  const Row rows[] = {{"curves beyond column ZZ", &too_many},
                      {"failure while writing", &long_caption}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string target = File("plots.xlsx");
    { std::ofstream(target, std::ios::binary) << "the user's workbook"; }
    std::string error;
    // The good graph comes first, so the failure arises only at the second graph.
    EXPECT_FALSE(ExportGraphsToExcel({&fine, r.second}, target, &error));
    EXPECT_FALSE(error.empty());
    std::ifstream in(target, std::ios::binary);
    // The target's content must still be exactly the text written before the call.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's workbook");
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"plots.xlsx"});
  }

  std::string error;
  // A target inside a folder that does not exist must fail and report an error.
  EXPECT_FALSE(ExportGraphsToExcel({&fine}, File("missing/plots.xlsx"), &error));
  EXPECT_FALSE(error.empty());
}

// Numbers in the workbook use "." whatever the user's numeric locale.
TEST_F(ExcelExportFile, DecimalPointInAnyLocale) {
  // Copied into a std::string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previous = setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  // Several spellings are tried because installed locale names differ between systems; the first
  // one accepted is kept.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (setlocale(LC_NUMERIC, name)) {
      comma = true;
      break;
    }
  }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  const TGraphPlot depth = DepthGraph();
  std::string error;
  const bool written = ExportGraphsToExcel({&depth}, File("plots.xlsx"), &error);
  // Restored before the ASSERT below, which returns early on failure and would otherwise leave the
  // comma locale active for later tests.
  setlocale(LC_NUMERIC, previous.c_str());
  ASSERT_TRUE(written) << error;
  const Workbook book(File("plots.xlsx"));
  // B7 is the Y of point 1 of curve 0, which is 0.5*1. It must read "0.5", not "0,5".
  EXPECT_EQ(book.Cells("Page_1").at("B7").text, "0.5");
}

}  // namespace
}  // namespace kestra
