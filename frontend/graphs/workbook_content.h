// What the workbook of exported result graphs holds: an index sheet
// "Legend", and per graph a data sheet "Page_k" with the curve values and a
// chart sheet "Plot_k" with an XY chart of them. Decided here once; the
// writers (the workbook library on the desktop, the page's own writer) only
// put it into a file.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plot_data.h"

namespace kestra {

// Spreadsheet column letters: 1..26 "A".."Z", 27..702 "AA".."ZZ"; any other
// number gives an empty name.
std::string ColumnName(int number);

// One written cell. Rows and columns number from 1, as the sheets show them.
struct WorkbookCell {
  int Sheet = 0;  // index into WorkbookContent::Sheets
  int Row = 1, Column = 1;
  bool IsNumber = false;
  double Number = 0.0;
  std::string Text;  // for a text cell
  bool Heading = false;  // bold and vertically centred
  std::string Link;      // a place in the workbook ("Legend!A1"), shown as Text

  std::string Reference() const { return ColumnName(Column) + std::to_string(Row); }
};

// A series name or axis title. A text that starts with "=" would be read as
// a formula, so such a label refers to the cell holding the same text.
struct WorkbookLabel {
  std::string Text;  // empty: no label
  std::string Sheet;
  int Row = 0, Column = 0;  // the cell that holds Text

  bool FromCell() const { return !Text.empty() && Text.front() == '='; }
  // "Page_1!$B$2"
  std::string CellReference() const;
};

// The X and Y values of a series: two columns over the same rows.
struct WorkbookSeries {
  WorkbookLabel Name;
  std::string Sheet;
  int XColumn = 1, YColumn = 2, FirstRow = 1, LastRow = 1;
  bool InLegend = true;

  // "Page_1!$A$6:$A$25", without the leading "=".
  std::string XRange() const;
  std::string YRange() const;
};

// An XY scatter chart with straight lines and markers, without a title,
// with major gridlines on both axes and the legend on white with a black
// border; its sheet prints in landscape.
struct WorkbookChart {
  std::vector<WorkbookSeries> Series;
  WorkbookLabel XTitle, YTitle;
  bool YReversed = false;  // depth grows downward
};
// The legend's colours (RGB).
inline constexpr char kLegendFill[] = "FFFFFF";
inline constexpr char kLegendBorder[] = "000000";

struct WorkbookSheet {
  std::string Name;
  std::vector<std::pair<int, double>> ColumnWidths;  // column, width in digits
  std::optional<WorkbookChart> Chart;                 // set for a chart sheet
};

struct WorkbookContent {
  std::vector<WorkbookSheet> Sheets;  // the first is the one in front
  // Every cell, in the order the content was decided (texts that repeat
  // are stored once, numbered in this order).
  std::vector<WorkbookCell> Cells;
};

// The workbook of `graphs`, in this order. False, with the reason in
// `error`, when a graph does not fit in a sheet.
bool BuildWorkbookContent(const std::vector<const TGraphPlot*>& graphs,
                          WorkbookContent* content, std::string* error);

// The graphs the export offers, in list order, with whether each has
// anything to export (a curve of more than one point; the combined earth
// pressures always).
std::vector<std::pair<const TGraphPlot*, bool>> ExportList(const ResultGraphs& graphs);
// Those of them with anything to export, as the export ticks them.
std::vector<const TGraphPlot*> ExportedGraphs(const ResultGraphs& graphs);

}  // namespace kestra
