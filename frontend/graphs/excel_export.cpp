/*
 * Exports graph plots to a spreadsheet workbook through libxlsxwriter. BuildWorkbookContent first
 * turns the plots into sheets, cells and charts. BuildWorkbook writes those into a scratch file
 * beside the target, while the calling thread formats numbers in the C locale. The archive is then
 * read back, legend shape XML is inserted into each chart part, and the bytes are handed to
 * WriteFileReplacing for the target. Every failure surfaces as an exception whose text goes out
 * through the error pointer.
 */
#include "excel_export.h"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "safe_file.h"
#include "workbook_writer.h"
#include "zip_parts.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Carries the message that ExportGraphsToExcel returns when it catches the exception.
class ExportError : public std::exception {
 public:
  explicit ExportError(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
};

// Prefixes the library's message for a failed call with the place it failed.
void Check(lxw_error result, const std::string& where) {
  if (result != LXW_NO_ERROR) throw ExportError(where + ": " + lxw_strerror(result));
}

// A null result from a library constructor becomes an exception naming the object.
template <typename T>
T* Made(T* object, const std::string& what) {
  if (!object) throw ExportError("Cannot create " + what + ".");
  return object;
}

// Content rows and columns count from 1; the library counts from 0.
lxw_row_t Row(int row) { return static_cast<lxw_row_t>(row - 1); }
lxw_col_t Col(int column) { return static_cast<lxw_col_t>(column - 1); }

void WriteCell(lxw_worksheet* sheet, const WorkbookCell& cell, lxw_format* heading) {
  const std::string where = "Cell " + cell.Reference();
  // A cell holds a number, a link or text, and only text can carry the heading format. A link gets
  // an "internal:" URL showing the cell text.
  if (cell.IsNumber) {
    Check(worksheet_write_number(sheet, Row(cell.Row), Col(cell.Column), cell.Number, nullptr),
          where);
  } else if (!cell.Link.empty()) {
    const std::string url = "internal:" + cell.Link;
    Check(worksheet_write_url_opt(sheet, Row(cell.Row), Col(cell.Column), url.c_str(), nullptr,
                                  cell.Text.c_str(), nullptr),
          "Link " + cell.Reference());
  } else {
    Check(worksheet_write_string(sheet, Row(cell.Row), Col(cell.Column), cell.Text.c_str(),
                                 cell.Heading ? heading : nullptr),
          where);
  }
}

void NameSeries(lxw_chart_series* series, const WorkbookLabel& name) {
  if (name.FromCell()) {
    chart_series_set_name_range(series, name.Sheet.c_str(), Row(name.Row), Col(name.Column));
  } else {
    chart_series_set_name(series, name.Text.c_str());
  }
}

void NameAxis(lxw_chart_axis* axis, const WorkbookLabel& title) {
  // An empty title leaves the axis without a name.
  if (title.Text.empty()) return;
  if (title.FromCell()) {
    chart_axis_set_name_range(axis, title.Sheet.c_str(), Row(title.Row), Col(title.Column));
  } else {
    chart_axis_set_name(axis, title.Text.c_str());
  }
}

lxw_chart* MakeChart(lxw_workbook* book, const WorkbookChart& content) {
  lxw_chart* chart = Made(
      workbook_add_chart(book, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS), "a chart");
  std::vector<int16_t> hidden;
  for (const WorkbookSeries& s : content.Series) {
    lxw_chart_series* series =
        Made(chart_add_series(chart, ("=" + s.XRange()).c_str(), ("=" + s.YRange()).c_str()),
             "a chart series");
    if (!s.Name.Text.empty()) NameSeries(series, s.Name);
    // The legend index is the series' position in content.Series, found from its address.
    if (!s.InLegend) hidden.push_back(static_cast<int16_t>(&s - content.Series.data()));
  }
  if (!hidden.empty()) {
    // The library reads the list of hidden legend entries up to a -1 end marker.
    hidden.push_back(-1);
    Check(chart_legend_delete_series(chart, hidden.data()), "Chart legend");
  }
  chart_title_off(chart);
  NameAxis(chart->x_axis, content.XTitle);
  NameAxis(chart->y_axis, content.YTitle);
  chart_axis_major_gridlines_set_visible(chart->x_axis, LXW_TRUE);
  chart_axis_major_gridlines_set_visible(chart->y_axis, LXW_TRUE);
  if (content.YReversed) chart_axis_set_reverse(chart->y_axis);
  return chart;
}

// The workbook library prints numbers with the C library, which follows
// the numeric locale the window toolkit took from the user. For the time of
// the export this thread alone formats numbers the C way, with ".".
class CNumbers {
 public:
  CNumbers() {
    // The locale is a copy of the global one with only its numeric part set to C, installed for
    // this thread alone. If a step fails nothing changes, and the export runs in the user's
    // locale.
    const locale_t base = duplocale(LC_GLOBAL_LOCALE);
    if (base == locale_t{}) return;
    c_ = newlocale(LC_NUMERIC_MASK, "C", base);
    if (c_ == locale_t{}) {
      // newlocale takes over base when it succeeds, so base is freed only on failure.
      freelocale(base);
      return;
    }
    previous_ = uselocale(c_);
  }
  ~CNumbers() {
    if (c_ == locale_t{}) return;
    // Restores the thread's previous locale before freeing the C one.
    uselocale(previous_);
    freelocale(c_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  locale_t c_{};
  locale_t previous_{};
};

// Writes `content` into `file` with the workbook library.
void BuildWorkbook(const WorkbookContent& content, const std::string& file) {
  // Lives to the end of the function, so workbook_close, which writes the numbers out, still runs
  // under the C locale.
  const CNumbers c_numbers;
  lxw_workbook* book = Made(workbook_new(file.c_str()), "the workbook");
  // Closing writes and frees the workbook; it must run on every path.
  bool closed = false;
  // On an exception Closer closes the workbook; the normal path sets closed first, so the close
  // runs once and its result is checked.
  struct Closer {
    lxw_workbook* book;
    bool& closed;
    ~Closer() {
      if (!closed) workbook_close(book);
    }
  } closer{book, closed};

  lxw_format* heading = Made(workbook_add_format(book), "a cell format");
  format_set_bold(heading);
  format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);

  std::vector<lxw_worksheet*> sheets;
  for (const WorkbookSheet& s : content.Sheets) {
    if (s.Chart) {
      lxw_chartsheet* chart_sheet =
          Made(workbook_add_chartsheet(book, s.Name.c_str()), "sheet " + s.Name);
      Check(chartsheet_set_chart(chart_sheet, MakeChart(book, *s.Chart)), s.Name);
      // A chart sheet prints across the page, as the spreadsheet's own do.
      chartsheet_set_landscape(chart_sheet);
      // A null entry for a chart sheet keeps sheets indexed like content.Sheets, so cell.Sheet and
      // the column widths find their sheet.
      sheets.push_back(nullptr);
    } else {
      sheets.push_back(Made(workbook_add_worksheet(book, s.Name.c_str()), "sheet " + s.Name));
    }
  }
  for (const WorkbookCell& cell : content.Cells) {
    // at() throws std::out_of_range for a sheet index past the end; the caller catches it as a
    // std::exception.
    lxw_worksheet* sheet = sheets.at(static_cast<size_t>(cell.Sheet));
    if (!sheet) throw ExportError("Cell " + cell.Reference() + " on a chart sheet.");
    WriteCell(sheet, cell, heading);
  }
  for (size_t i = 0; i < sheets.size(); ++i) {
    for (const auto& [column, width] : content.Sheets[i].ColumnWidths) {
      Check(worksheet_set_column(sheets[i], Col(column), Col(column), width, nullptr),
            content.Sheets[i].Name);
    }
  }
  // The first sheet is made active only when it is a worksheet.
  if (!sheets.empty() && sheets[0]) worksheet_activate(sheets[0]);

  closed = true;
  Check(workbook_close(book), "Cannot write the workbook");
}

// The legend's black border and white interior, which the workbook library
// has no setting for, go into every chart part of the archive.
std::string WithLegendShapes(const std::string& archive) {
  std::vector<ZipPart> parts;
  std::string error;
  if (!ReadZipParts(archive, &parts, &error)) throw ExportError("Workbook: " + error);
  for (ZipPart& part : parts) {
    // Only the first legend of each chart part is changed. Parts without a closed legend element
    // are left as they are.
    if (!part.Name.starts_with("xl/charts/chart")) continue;
    const size_t begin = part.Data.find("<c:legend>");
    const size_t end = part.Data.find("</c:legend>", begin);
    if (begin == std::string::npos || end == std::string::npos) continue;
    // The shape comes before the legend's text properties, if any.
    const size_t text = part.Data.find("<c:txPr>", begin);
    part.Data.insert(text < end ? text : end, ChartLegendShapeXml());
  }
  std::string out;
  if (!WriteZipParts(parts, &out, &error)) throw ExportError("Workbook: " + error);
  return out;
}

std::string ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened leaves the stream failed without end-of-file, which throws.
  if (!in && !in.eof()) throw ExportError("Cannot read \"" + file + "\".");
  return text;
}

// A scratch file beside the target, removed however the export ends.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& target) {
    const fs::path t(target);
    // The pattern names a hidden file ".<name>.XXXXXX" in the target's directory. mkstemp creates
    // it under a unique name, and the descriptor is closed at once because the library opens the
    // file by its path.
    std::string pattern =
        (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
      throw ExportError("Cannot write file \"" + target +
                        "\": " + std::system_category().message(errno));
    }
    close(fd);
    path_ = pattern;
  }
  // The scratch file is removed on every exit, an exception included.
  ~ScratchFile() { unlink(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

bool ExportGraphsToExcel(const std::vector<const TGraphPlot*>& graphs,
                         const std::string& path, std::string* error) {
  try {
    std::string contents;
    {
      // The inner block ends the scratch file's life, removing it before the target is written and
      // as an exception unwinds.
      const ScratchFile scratch(path);
      WorkbookContent content;
      std::string why;
      if (!BuildWorkbookContent(graphs, &content, &why)) throw ExportError(why);
      BuildWorkbook(content, scratch.Path());
      contents = WithLegendShapes(ReadWhole(scratch.Path()));
    }
    WriteFileReplacing(path, contents);
    return true;
  } catch (const std::exception& e) {
    // error may be null, in which case only the false result reports the failure.
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace kestra
