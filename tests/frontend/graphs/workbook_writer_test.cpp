/*
 * Checks that the program's own workbook writer gives a file that reads the same as the one the
 * workbook library exports from the same graphs, and that content building refuses graphs a sheet
 * cannot hold. ExpectSameWorkbook treats the library's workbook as the wanted one and compares it
 * sheet by sheet with the own one. On worksheets it compares cells, links and column widths; on
 * chart sheets it compares series formulas, axes and the legend. The fixture gives each test an
 * empty temporary folder for the library's file, while the own writer's output stays in a string.
 */
#include "workbook_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "excel_export.h"
#include "input_file_kind.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "project.h"
#include "workbook_content.h"
#include "workbook_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using namespace testing_workbook;

// Binary mode keeps the CRLF line ends as they are; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything a reader of the workbook sees: sheets, cells with their text
// and style, links, column widths and the charts' settings.
void ExpectSameWorkbook(const Workbook& want, const Workbook& got) {
  // A failed ASSERT here returns only from this helper, so the calling test goes on with the
  // failure recorded.
  ASSERT_TRUE(want.ok);
  ASSERT_TRUE(got.ok);
  ASSERT_EQ(got.SheetNames(), want.SheetNames());
  for (const std::string& sheet : want.SheetNames()) {
    SCOPED_TRACE(sheet);
    // A sheet whose part lies under chartsheets/ is a chart sheet; both workbooks must agree on
    // the kind before either branch compares content.
    const bool chart = want.SheetPart(sheet).find("chartsheets/") != std::string::npos;
    ASSERT_EQ(got.SheetPart(sheet).find("chartsheets/") != std::string::npos, chart);
    if (!chart) {
      const auto want_cells = want.Cells(sheet), got_cells = got.Cells(sheet);
      // With equal sizes, finding every wanted reference among the own cells also proves the own
      // sheet has no extra cells.
      ASSERT_EQ(got_cells.size(), want_cells.size());
      for (const auto& [ref, cell] : want_cells) {
        ASSERT_EQ(got_cells.count(ref), 1u) << ref;
        const Cell& g = got_cells.at(ref);
        EXPECT_EQ(g.number, cell.number) << ref;
        EXPECT_EQ(g.text, cell.text) << ref;
        EXPECT_EQ(g.style, cell.style) << ref;
      }
      EXPECT_EQ(got.Links(sheet), want.Links(sheet));
      std::vector<std::string> want_cols, got_cols;
      for (const std::string& c : Elements(want.Part(want.SheetPart(sheet)), "col")) {
        // Each column becomes "min:width", so index 1 with width 12.5 gives "1:12.5"; both lists
        // must match in order.
        want_cols.push_back(Attribute(c, "min") + ":" + Attribute(c, "width"));
      }
      for (const std::string& c : Elements(got.Part(got.SheetPart(sheet)), "col")) {
        got_cols.push_back(Attribute(c, "min") + ":" + Attribute(c, "width"));
      }
      EXPECT_EQ(got_cols, want_cols);
      continue;
    }
    const std::string want_chart = want.ChartOf(sheet), got_chart = got.ChartOf(sheet);
    // Landscape orientation and the two chart settings below are required of the own file alone,
    // whatever the library writes.
    EXPECT_NE(got.Part(got.SheetPart(sheet)).find("orientation=\"landscape\""),
              std::string::npos);
    for (const char* setting : {"<c:scatterStyle val=\"lineMarker\"/>",
                                "<c:autoTitleDeleted val=\"1\"/>"}) {
      EXPECT_NE(got_chart.find(setting), std::string::npos) << setting;
    }
    const std::vector<std::string> want_series = Elements(want_chart, "c:ser");
    const std::vector<std::string> got_series = Elements(got_chart, "c:ser");
    ASSERT_EQ(got_series.size(), want_series.size());
    for (size_t i = 0; i < want_series.size(); ++i) {
      for (const char* part : {"c:tx", "c:xVal", "c:yVal"}) {
        // The formula or text, without the values the library caches.
        EXPECT_EQ(Inner(Inner(got_series[i], part), "c:f"),
                  Inner(Inner(want_series[i], part), "c:f")) << i << part;
        // A series name given as plain text has no formula, so its cached text is what a reader
        // sees and is compared as well.
        if (std::string(part) == "c:tx" && Inner(Inner(want_series[i], part), "c:f").empty()) {
          EXPECT_EQ(Inner(Inner(got_series[i], part), "c:v"),
                    Inner(Inner(want_series[i], part), "c:v")) << i;
        }
      }
    }
    const std::vector<std::string> want_axes = Elements(want_chart, "c:valAx");
    const std::vector<std::string> got_axes = Elements(got_chart, "c:valAx");
    // The own chart must have exactly two value axes; they are compared by position for title
    // text, title formula, orientation and gridlines.
    ASSERT_EQ(got_axes.size(), 2u);
    for (size_t a = 0; a < 2; ++a) {
      EXPECT_EQ(Inner(got_axes[a], "a:t"), Inner(want_axes[a], "a:t"));
      EXPECT_EQ(Inner(got_axes[a], "c:f"), Inner(want_axes[a], "c:f"));
      EXPECT_EQ(Elements(got_axes[a], "c:orientation"), Elements(want_axes[a], "c:orientation"));
      EXPECT_EQ(Elements(got_axes[a], "c:majorGridlines"),
                Elements(want_axes[a], "c:majorGridlines"));
    }
    // Legend entries and the legend's shape properties are compared as raw XML text.
    EXPECT_EQ(Elements(got_chart, "c:legendEntry"), Elements(want_chart, "c:legendEntry"));
    EXPECT_EQ(Inner(Inner(got_chart, "c:legend"), "c:spPr"),
              Inner(Inner(want_chart, "c:legend"), "c:spPr"));
  }
}

class WorkbookWriterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Joining the run's random seed and the test name keeps tests and runs apart; remove_all first
    // clears what an aborted run left.
    folder = fs::temp_directory_path() /
             ("kestra_workbook_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The workbook library's file and the own writer's, of the same graphs.
  void ExpectBothWritersAgree(const std::vector<const TGraphPlot*>& graphs) {
    const std::string desktop = (folder / "desktop.xlsx").string();
    std::string error;
    // The library's file goes to disk; the own path builds WorkbookContent first and writes it
    // into the string own, each failure reporting its error text.
    ASSERT_TRUE(ExportGraphsToExcel(graphs, desktop, &error)) << error;
    WorkbookContent content;
    ASSERT_TRUE(BuildWorkbookContent(graphs, &content, &error)) << error;
    std::string own;
    ASSERT_TRUE(WriteWorkbookFile(content, &own, &error)) << error;
    ExpectSameWorkbook(Workbook(desktop), Workbook(own, 0));
  }

  fs::path folder;
};

// Every example's graphs, from the engine's plot data of it.
TEST_F(WorkbookWriterFile, SameCellsAndChartsAsTheWorkbookLibraryForEveryExample) {
  // Counting the inputs keeps the test from passing on an empty examples folder.
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(KESTRA_EXAMPLES)) {
    if (entry.path().extension() != ".ks5d") continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    InputTables tables;
    TProject project(tables);
    ASSERT_EQ(project.OpenText(ReadFile(entry.path()), name, KindFromExtension(name)), "");
    ApplySwitchesToTables(project.Data());
    ResultGraphs graphs;
    std::string error;
    // The engine's plot data for an example has the example's stem with the .ks5p extension, in
    // the engine data folder.
    const fs::path plot =
        fs::path(KESTRA_ENGINE_DATA) / (entry.path().stem().string() + ".ks5p");
    ASSERT_TRUE(LoadPlotFile(graphs, ReadFile(plot), PlotProjectOf(project.Data(), tables),
                             &error))
        << error;
    const std::vector<const TGraphPlot*> exported = ExportedGraphs(graphs);
    ASSERT_GE(exported.size(), 2u);
    ExpectBothWritersAgree(exported);
  }
  EXPECT_GT(examples, 0);
}

// Names and titles that would read as formulas, a series kept out of the
// legend, values a cell cannot hold and texts that need escaping.
TEST_F(WorkbookWriterFile, OddGraphsAsTheWorkbookLibraryWritesThem) {
  // The title holds &, <, > and quotes that need XML escaping, and the x caption starts with "="
  // as a formula would.
  TGraphPlot odd("Moment & Shear <vs> \"Depth\"", "Load #");
  odd.XCaption = "=Moment";
  odd.XUnits = "F";
  odd.YCaption = "Depth";
  odd.XOnTop = true;
  odd.SetLineCount(CurveGroup::Lines, 3);
  // A NaN, which no cell holds as a number, sits between ordinary points and 123456789012345678,
  // which has more significant digits than a double keeps.
  odd.Line(CurveGroup::Lines, 0).Points = {{1, 2}, {std::numeric_limits<Extended>::quiet_NaN(), 3},
                                            {1e-7, 123456789012345678.0}};
  // The second line is left without points and the third has a name that reads as a formula.
  odd.Line(CurveGroup::Lines, 1).Points.clear();
  odd.Line(CurveGroup::Lines, 2).Name = "=SUM(A1)";
  odd.Line(CurveGroup::Lines, 2).Points = {{0.1, -2.5e300}};
  const TGraphPlot empty("Earth Pressure Combined", "Curve #");
  ExpectBothWritersAgree({&odd, &empty});
}

// A graph that does not fit in a sheet gives no content and a reason.
TEST(WorkbookContent, RefusesWhatASheetCannotHold) {
  TGraphPlot too_many("p-y Curves", "Depth ");
  // 352 lines for one graph, and a caption of 40000 characters, more than the 32767 a worksheet
  // cell can hold.
  too_many.SetLineCount(CurveGroup::Lines, 352);
  TGraphPlot long_caption("Deflection vs Depth", "Load #");
  long_caption.Caption = std::string(40000, 'x');
  for (const TGraphPlot* g : {&too_many, &long_caption}) {
    WorkbookContent content;
    std::string error;
    // Each refusal must come with a message and leave the content without sheets.
    EXPECT_FALSE(BuildWorkbookContent({g}, &content, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(content.Sheets.empty());
  }
}

}  // namespace
}  // namespace kestra
