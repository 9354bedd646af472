/*
 * Decides the complete content of the workbook a set of result graphs is exported to: an index
 * sheet first, then for each graph a data sheet of curve values and a chart sheet whose series
 * point back into that data sheet. Every graph is size-checked before anything is built, and a
 * Builder appends cells to the content in a fixed order, throwing SizeError when a text is too
 * long. BuildWorkbookContent catches that error, empties the content and reports the message.
 * ExportList and ExportedGraphs choose which result graphs are offered and passed in.
 */
#include "workbook_content.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "number_text.h"
#include "plot_geometry.h"

namespace kestra {
namespace {

// Data sheets put curve names on row 4, the X/Y column headings on row 5 and values from row 6;
// Chart's references depend on these same rows.
constexpr int kNameRow = 4, kAxisRow = 5, kFirstDataRow = 6;
// The row count of a sheet; a curve may fill rows 6 through 1048576, that is 1048571 points.
constexpr int kMaxRows = 1048576;
// Two letters name at most column 702: 351 curves of two columns.
constexpr int kMaxCurves = 351;
// The longest text a cell holds.
constexpr size_t kMaxText = 32767;

// Blanks as the index headings carry them.
constexpr std::array<const char*, 5> kHeadings = {
    "     N    ",
    "                             Plot Name                             ",
    "  Sheet Name  ",
    "  Chart Name  ",
    "          Status          ",
};

// Written files hold finished graphs only, so every index row ends here.
constexpr char kComplete[] = "Complete";
constexpr char kLegend[] = "Legend";

// What the spreadsheet would keep of a value typed as text: a number of 15
// significant digits. Values a cell cannot hold (infinite, not a number,
// beyond double range) give nothing and leave the cell empty.
std::optional<double> CellNumber(Extended value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Formatting to 15 significant digits and parsing back rounds away binary noise, e.g.
  // 0.30000000000000004 becomes 0.3.
  const DecimalResult r = ParseDecimal(FormatGeneral(value, 15));
  if (r.status != DecimalStatus::kOk) return std::nullopt;
  const double d = static_cast<double>(r.value);
  // A value that parses but is too large for a double turns infinite in the cast and is rejected
  // here.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// Column width, in widths of the digit 0 of the default font, that shows
// the text whole: blanks are narrow, bold letters a little wider.
double FittedWidth(const std::string& text, bool bold) {
  double width = 0.0;
  // For example, "ab c" in a regular font gives 1 + 1 + 0.43 + 1 plus a margin of 1, that is 4.43.
  for (const char c : text) width += c == ' ' ? 0.43 : bold ? 1.1 : 1.0;
  return width + 1.0;
}

std::string PageName(int k) { return "Page_" + std::to_string(k); }
std::string PlotName(int k) { return "Plot_" + std::to_string(k); }

int CurveCount(const TGraphPlot& graph) { return graph.LineCount(CurveGroup::Lines); }

std::string Absolute(int column, int row) {
  return "$" + ColumnName(column) + "$" + std::to_string(row);
}

std::string Range(const std::string& sheet, int column, int first, int last) {
  return sheet + "!" + Absolute(column, first) + ":" + Absolute(column, last);
}

struct SizeError {
  std::string what;
};

void CheckSize(const TGraphPlot& graph, int k) {
  if (CurveCount(graph) > kMaxCurves) {
    throw SizeError{PageName(k) + " (" + graph.Caption + "): more than " +
                    std::to_string(kMaxCurves) + " curves cannot be exported."};
  }
  for (int i = 0; i < CurveCount(graph); ++i) {
    const size_t points = graph.Line(CurveGroup::Lines, i).Points.size();
    // The limit is the rows left from the first data row to the sheet's last row.
    if (points > static_cast<size_t>(kMaxRows - kFirstDataRow + 1)) {
      throw SizeError{PageName(k) + " (" + graph.Caption +
                      "): a curve has more points than a sheet has rows."};
    }
  }
}

class Builder {
 public:
  explicit Builder(WorkbookContent& content) : content_(content) {}

  int AddSheet(std::string name) {
    content_.Sheets.push_back({std::move(name), {}, {}});
    return static_cast<int>(content_.Sheets.size()) - 1;
  }

  // Headings are written even when empty, so the cell still gets its heading format.
  void Text(int sheet, int row, int column, const std::string& text, bool heading = false) {
    // An empty text leaves the cell empty, unless it carries a format.
    if (text.empty() && !heading) return;
    WorkbookCell cell = At(sheet, row, column);
    if (text.size() > kMaxText) {
      throw SizeError{"Cell " + cell.Reference() + " of " + content_.Sheets[sheet].Name +
                      ": the text is longer than the " + std::to_string(kMaxText) +
                      " characters a cell holds."};
    }
    cell.Text = text;
    cell.Heading = heading;
    content_.Cells.push_back(std::move(cell));
  }

  void Number(int sheet, int row, int column, double number) {
    WorkbookCell cell = At(sheet, row, column);
    cell.IsNumber = true;
    cell.Number = number;
    content_.Cells.push_back(std::move(cell));
  }

  void Link(int sheet, int row, int column, const std::string& target,
            const std::string& text) {
    Text(sheet, row, column, text);
    // The link is set on the last stored cell, which is the one Text has just added for a
    // non-empty text.
    content_.Cells.back().Link = target;
  }

 private:
  static WorkbookCell At(int sheet, int row, int column) {
    WorkbookCell cell;
    cell.Sheet = sheet;
    cell.Row = row;
    cell.Column = column;
    return cell;
  }

  WorkbookContent& content_;
};

// The data sheet: caption, axis titles, then each curve in a pair of
// columns.
void DataSheet(Builder& b, int sheet, const TGraphPlot& graph, const std::string& x_title,
               const std::string& y_title) {
  // The caption goes to A1 with a back-link in G1; rows 2 and 3 hold "X" or "Y" in column A and
  // the axis title in column B.
  b.Link(sheet, 1, 7, std::string(kLegend) + "!A1", "Go to Legend Page");
  b.Text(sheet, 1, 1, graph.Caption);
  b.Text(sheet, 2, 1, "X");
  b.Text(sheet, 2, 2, x_title);
  b.Text(sheet, 3, 1, "Y");
  b.Text(sheet, 3, 2, y_title);
  for (int i = 1; i <= CurveCount(graph); ++i) {
    const TLine& line = graph.Line(CurveGroup::Lines, i - 1);
    // For example, curve 2 fills columns C and D.
    const int x = 2 * i - 1, y = 2 * i;
    b.Text(sheet, kNameRow, x, graph.CurveLabel(line));
    b.Text(sheet, kAxisRow, x, "X");
    b.Text(sheet, kAxisRow, y, "Y");
    int row = kFirstDataRow;
    for (const TFloatPoint& p : line.Points) {
      // A value CellNumber rejects leaves its cell empty, but the row still advances so each X
      // stays on the same row as its Y.
      for (const auto& [column, value] : {std::pair{x, p.X}, std::pair{y, p.Y}}) {
        if (const std::optional<double> number = CellNumber(value)) {
          b.Number(sheet, row, column, *number);
        }
      }
      ++row;
    }
  }
}

WorkbookChart Chart(const TGraphPlot& graph, const std::string& page,
                    const std::string& x_title, const std::string& y_title) {
  WorkbookChart chart;
  for (int i = 1; i <= CurveCount(graph); ++i) {
    const TLine& line = graph.Line(CurveGroup::Lines, i - 1);
    WorkbookSeries s;
    // The series name refers to the curve's name cell in row 4 over its X column, where DataSheet
    // wrote the same label.
    s.Name = {graph.CurveLabel(line), page, kNameRow, 2 * i - 1};
    s.Sheet = page;
    s.XColumn = 2 * i - 1;
    s.YColumn = 2 * i;
    s.FirstRow = kFirstDataRow;
    // A curve without points still gets its series, over one empty row.
    s.LastRow = kFirstDataRow + std::max<int>(1, static_cast<int>(line.Points.size())) - 1;
    chart.Series.push_back(std::move(s));
  }
  if (chart.Series.empty()) {
    // A chart needs a series: an empty one, kept out of the legend.
    WorkbookSeries s;
    s.Sheet = page;
    s.FirstRow = s.LastRow = kFirstDataRow;
    s.InLegend = false;
    chart.Series.push_back(std::move(s));
  }
  // The axis titles point at B2 and B3 of the data sheet, where DataSheet writes them.
  chart.XTitle = {x_title, page, 2, 2};
  chart.YTitle = {y_title, page, 3, 2};
  // XOnTop marks a depth plot, so the value axis runs downward in the chart as it does on screen.
  chart.YReversed = graph.XOnTop;
  return chart;
}

}  // namespace

std::string ColumnName(int number) {
  if (number < 1 || number > 26 * 27) return {};
  const auto letter = [](int n) { return static_cast<char>('A' + n); };
  if (number <= 26) return std::string(1, letter(number - 1));
  // Two letters for 27..702: 27 gives "AA", 53 gives "BA", 702 gives "ZZ".
  return {letter((number - 1) / 26 - 1), letter((number - 1) % 26)};
}

std::string WorkbookLabel::CellReference() const { return Sheet + "!" + Absolute(Column, Row); }

std::string WorkbookSeries::XRange() const { return Range(Sheet, XColumn, FirstRow, LastRow); }
std::string WorkbookSeries::YRange() const { return Range(Sheet, YColumn, FirstRow, LastRow); }

bool BuildWorkbookContent(const std::vector<const TGraphPlot*>& graphs,
                          WorkbookContent* content, std::string* error) {
  *content = {};
  try {
    // Every graph is checked before any cell is written, so an oversized graph fails the export
    // without any other graph being built.
    for (size_t k = 0; k < graphs.size(); ++k) CheckSize(*graphs[k], static_cast<int>(k + 1));
    Builder b(*content);
    // The index sheet is added first, making it sheet 0, the one in front.
    const int legend = b.AddSheet(kLegend);
    std::array<double, kHeadings.size()> widths{};
    const auto fit = [&widths](int column, const std::string& text, bool bold) {
      // The widths cover columns 2 to 6 (B to F), stored at index column minus 2.
      double& w = widths[static_cast<size_t>(column - 2)];
      w = std::max(w, FittedWidth(text, bold));
    };
    for (int c = 0; c < static_cast<int>(kHeadings.size()); ++c) {
      b.Text(legend, 2, c + 2, kHeadings[static_cast<size_t>(c)], true);
      fit(c + 2, kHeadings[static_cast<size_t>(c)], true);
    }
    for (size_t index = 0; index < graphs.size(); ++index) {
      const TGraphPlot& graph = *graphs[index];
      const int k = static_cast<int>(index + 1);
      // Headings sit on row 2, so graph k's index row is k + 2, e.g. graph 1 on row 3.
      const int row = k + 2;
      const std::string page = PageName(k), plot = PlotName(k);
      const std::string x_title = AxisTitle(graph.XCaption, graph.XUnits, graph.Units());
      const std::string y_title = AxisTitle(graph.YCaption, graph.YUnits, graph.Units());

      b.Number(legend, row, 2, k);
      b.Text(legend, row, 3, graph.Caption);
      b.Link(legend, row, 4, page + "!A1", page);
      b.Text(legend, row, 5, plot);
      b.Text(legend, row, 6, kComplete);
      fit(2, std::to_string(k), false);
      fit(3, graph.Caption, false);
      fit(4, page, false);
      fit(5, plot, false);
      fit(6, kComplete, false);

      DataSheet(b, b.AddSheet(page), graph, x_title, y_title);
      // Sheets run Legend, Page_1, Plot_1, Page_2, Plot_2 and so on; the chart is stored through
      // the sheet's index, since later AddSheet calls may grow the vector.
      const int chart_sheet = b.AddSheet(plot);
      content->Sheets[static_cast<size_t>(chart_sheet)].Chart =
          Chart(graph, page, x_title, y_title);
    }
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
      content->Sheets[static_cast<size_t>(legend)].ColumnWidths.emplace_back(
          c + 2, widths[static_cast<size_t>(c)]);
    }
    return true;
  } catch (const SizeError& e) {
    *content = {};
    if (error) *error = e.what;
    return false;
  }
}

std::vector<std::pair<const TGraphPlot*, bool>> ExportList(const ResultGraphs& graphs) {
  std::vector<std::pair<const TGraphPlot*, bool>> list;
  // These six are offered only when HasCurveToDraw finds something to draw; the combined plot is
  // appended last and always enabled.
  for (const TGraphPlot* g : {&graphs.pltPY, &graphs.pltDef, &graphs.pltShear, &graphs.pltMom,
                              &graphs.pltSoil, &graphs.pltLD}) {
    list.emplace_back(g, HasCurveToDraw(*g));
  }
  list.emplace_back(&graphs.PltCombine, true);
  return list;
}

std::vector<const TGraphPlot*> ExportedGraphs(const ResultGraphs& graphs) {
  std::vector<const TGraphPlot*> exported;
  for (const auto& [graph, enabled] : ExportList(graphs)) {
    if (enabled) exported.push_back(graph);
  }
  return exported;
}

}  // namespace kestra
