/*
 * Builds an .xlsx workbook as XML text and stores it uncompressed in a zip. WriteWorkbookFile
 * first checks each cell's sheet, numbers every text cell through SharedStrings and groups the
 * cells by sheet. It then writes the sheets in order: a worksheet becomes one part, and a chart
 * sheet becomes five (chartsheet, drawing and chart, plus two relationship files), each linked to
 * the next by the fixed id rId1. The workbook, its relationships, styles and shared strings
 * follow, and the content-types part goes first in the archive; it gathers an override for each
 * typed part as that part is added. The style numbers a cell uses must match the cellXfs order in
 * kStyles.
 */
#include "workbook_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "zip_archive.h"

namespace kestra {
namespace {

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kPackageRel[] = "http://schemas.openxmlformats.org/package/2006/relationships";
// Prefix of each override's content type; add appends the rest, such as
// spreadsheetml.worksheet+xml.
constexpr char kContentType[] = "application/vnd.openxmlformats-officedocument.";
// Cell styles: 0 plain, 1 heading (bold, vertically centred), 2 hyperlink.
constexpr int kHeadingStyle = 1, kLinkStyle = 2;

// Escapes the four characters that XML text and attribute values need escaped, and writes every
// other control character in the spreadsheet's _xHHHH_ form, so a byte 0x01 becomes _x0001_.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters other than tab and line ends cannot be in XML.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          char code[8];
          std::snprintf(code, sizeof code, "_x%04X_", static_cast<unsigned>(c));
          out += code;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Numbers with 16 significant digits, as spreadsheet writers commonly
// store them, independent of any locale.
std::string NumberText(double value) {
  char buffer[40];
  // General format picks fixed or exponent form like printf %g, and 40 bytes hold any double at
  // this precision: 0.1 gives 0.1 and 1e20 gives 1e+20, which the next line turns into 1E+20.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                               std::chars_format::general, 16);
  std::string text(buffer, r.ptr);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

// Width as stored for a column `digits` wide in the default font (a digit
// 7 pixels wide, 5 pixels of padding), as the spreadsheet rounds it.
std::string ColumnWidth(double digits) {
  // Worked for 10 digits: floor(70.5) = 70 pixels plus 5 padding is 75; 75/7*256 = 2742.86 floors
  // to 2742, and over 256 that gives 10.7109375, the stored width.
  const double pixels = std::floor(digits * 7 + 0.5) + 5;
  return NumberText(std::floor(pixels / 7 * 256) / 256);
}

// Ids run rId1, rId2, ... in the order of `targets`, and callers refer to their parts by these
// positions, so the order matters.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& targets) {
  std::string x = std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRel + "\">";
  for (size_t i = 0; i < targets.size(); ++i) {
    x += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + targets[i].first +
         "\" Target=\"" + targets[i].second + "\"/>";
  }
  return x + "</Relationships>";
}

// For example RelType("worksheet") is the relationships namespace followed by /worksheet.
std::string RelType(const std::string& name) { return std::string(kRel) + "/" + name; }

// Deduplicated text table: each distinct text keeps the index of its first appearance, while
// count_ tallies every reference. For texts "a", "b", "a", Index returns 0, 1, 0 and Xml reports
// count 3 and uniqueCount 2.
class SharedStrings {
 public:
  int Index(const std::string& text) {
    ++count_;
    // emplace leaves an existing entry untouched, so a repeated text returns its first index and
    // is not appended again.
    const auto [it, added] = index_.emplace(text, static_cast<int>(texts_.size()));
    if (added) texts_.push_back(text);
    return it->second;
  }
  std::string Xml() const {
    std::string x = std::string(kXmlHead) + "<sst xmlns=\"" + kMain + "\" count=\"" +
                    std::to_string(count_) + "\" uniqueCount=\"" +
                    std::to_string(texts_.size()) + "\">";
    for (const std::string& t : texts_) {
      // Texts starting or ending with a space or tab are marked xml:space="preserve" so that
      // whitespace is kept; an empty text needs no mark.
      const bool keep = !t.empty() && (t.front() == ' ' || t.back() == ' ' ||
                                       t.front() == '\t' || t.back() == '\t');
      x += std::string("<si><t") + (keep ? " xml:space=\"preserve\"" : "") + ">" + Escape(t) +
           "</t></si>";
    }
    return x + "</sst>";
  }

 private:
  // Maps each text to its position in texts_; texts_ keeps first-seen order, which is the order
  // Xml writes.
  std::map<std::string, int> index_;
  std::vector<std::string> texts_;
  int count_ = 0;
};

// `cells` is taken by value so it can be sorted without touching the caller's grouping. Each
// pointer must point into content.Cells, because a text cell's shared-string number is found by
// its position there. `front` marks the sheet shown selected on opening.
std::string Worksheet(const WorkbookSheet& sheet, std::vector<const WorkbookCell*> cells,
                      const std::vector<int>& string_index, const WorkbookContent& content,
                      bool front) {
  // Rows go out in ascending order with cells left to right; the stable sort keeps cells at the
  // same reference in content order.
  std::stable_sort(cells.begin(), cells.end(), [](const WorkbookCell* a, const WorkbookCell* b) {
    return a->Row != b->Row ? a->Row < b->Row : a->Column < b->Column;
  });
  std::string x = std::string(kXmlHead) + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" +
                  kRel + "\"><sheetViews><sheetView" + (front ? " tabSelected=\"1\"" : "") +
                  " workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  // Each column width gets its own col element, with min and max both set to that column number.
  if (!sheet.ColumnWidths.empty()) {
    x += "<cols>";
    for (const auto& [column, width] : sheet.ColumnWidths) {
      const std::string c = std::to_string(column);
      x += "<col min=\"" + c + "\" max=\"" + c + "\" width=\"" + ColumnWidth(width) +
           "\" customWidth=\"1\"/>";
    }
    x += "</cols>";
  }
  x += "<sheetData>";
  std::string links;
  // row 0 means no row element is open; each time the sorted cells reach a new row, the previous
  // row is closed and the new one opened.
  int row = 0;
  for (const WorkbookCell* cell : cells) {
    if (cell->Row != row) {
      if (row) x += "</row>";
      row = cell->Row;
      x += "<row r=\"" + std::to_string(row) + "\">";
    }
    x += "<c r=\"" + cell->Reference() + "\"";
    // A link takes precedence over the heading style; the value indexes cellXfs in kStyles, and
    // style 0 writes no attribute.
    const int style = !cell->Link.empty() ? kLinkStyle : cell->Heading ? kHeadingStyle : 0;
    if (style) x += " s=\"" + std::to_string(style) + "\"";
    if (cell->IsNumber) {
      x += "><v>" + NumberText(cell->Number) + "</v></c>";
    } else {
      // The pointer difference gives the cell's index in content.Cells, matching the string_index
      // filled in by WriteWorkbookFile.
      const size_t i = static_cast<size_t>(cell - content.Cells.data());
      x += " t=\"s\"><v>" + std::to_string(string_index[i]) + "</v></c>";
    }
    // Hyperlinks are collected here and written after sheetData; location points inside the
    // workbook, so no relationship part is needed.
    if (!cell->Link.empty()) {
      links += "<hyperlink ref=\"" + cell->Reference() + "\" location=\"" +
               Escape(cell->Link) + "\" display=\"" + Escape(cell->Text) + "\"/>";
    }
  }
  // Closes the last open row; a sheet with no cells writes an empty sheetData.
  if (row) x += "</row>";
  x += "</sheetData>";
  if (!links.empty()) x += "<hyperlinks>" + links + "</hyperlinks>";
  return x + "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
             "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

// rId1 is the sheet's only relationship, to its drawing, written by WriteWorkbookFile.
std::string Chartsheet() {
  return std::string(kXmlHead) + "<chartsheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
         "\"><sheetPr/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
         "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
         "footer=\"0.3\"/><pageSetup orientation=\"landscape\"/><drawing r:id=\"rId1\"/>"
         "</chartsheet>";
}

// One chart frame anchored at the chart sheet's top left. Its r:id rId1 is the drawing's only
// relationship, to the chart part, and `chart` only names the frame.
std::string Drawing(int chart) {
  return std::string(kXmlHead) +
         "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
         "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
         "main\"><xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"9308969\" "
         "cy=\"6078325\"/><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr "
         "id=\"2\" name=\"Chart " + std::to_string(chart) + "\"/><xdr:cNvGraphicFramePr>"
         "<a:graphicFrameLocks noGrp=\"1\"/></xdr:cNvGraphicFramePr></xdr:nvGraphicFramePr>"
         "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>"
         "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
         "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:r=\"" + kRel + "\" r:id=\"rId1\"/></a:graphicData></a:graphic>"
         "</xdr:graphicFrame><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>";
}

// A series name or axis title's text: the text itself or its cell.
std::string LabelText(const WorkbookLabel& label) {
  // A strRef to the label's cell, so the chart shows whatever text that cell holds.
  if (label.FromCell()) {
    return "<c:tx><c:strRef><c:f>" + Escape(label.CellReference()) + "</c:f></c:strRef></c:tx>";
  }
  return "<c:tx><c:v>" + Escape(label.Text) + "</c:v></c:tx>";
}

std::string AxisTitle(const WorkbookLabel& title, bool vertical) {
  // A title without text gives no title element, leaving the axis untitled.
  if (title.Text.empty()) return {};
  if (title.FromCell()) {
    return "<c:title>" + LabelText(title) + "<c:layout/></c:title>";
  }
  // The vertical axis's rich text is turned a quarter turn to run along the axis.
  return std::string("<c:title><c:tx><c:rich><a:bodyPr") +
         (vertical ? " rot=\"-5400000\" vert=\"horz\"" : "") +
         "/><a:lstStyle/><a:p><a:pPr><a:defRPr/></a:pPr><a:r><a:rPr lang=\"en-US\"/><a:t>" +
         Escape(title.Text) + "</a:t></a:r></a:p></c:rich></c:tx><c:layout/></c:title>";
}

// A value axis. `cross` is the id of the axis it meets, `position` is "b" or "l" (a leading 'l'
// marks the vertical axis for its title's rotation), and `reversed` runs the values from max to
// min.
std::string Axis(int id, int cross, bool reversed, const char* position,
                 const WorkbookLabel& title) {
  return "<c:valAx><c:axId val=\"" + std::to_string(id) +
         "\"/><c:scaling><c:orientation val=\"" + (reversed ? "maxMin" : "minMax") +
         "\"/></c:scaling><c:axPos val=\"" + position + "\"/><c:majorGridlines/>" +
         AxisTitle(title, position[0] == 'l') +
         "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:tickLblPos val=\"nextTo\"/>"
         "<c:crossAx val=\"" + std::to_string(cross) +
         "\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"midCat\"/></c:valAx>";
}

std::string Chart(const WorkbookChart& chart) {
  // The ids only need to be distinct within this chart: the scatter chart lists both, and each
  // axis names the other as the axis it crosses.
  constexpr int x_axis = 50010001, y_axis = 50010002;
  std::string x = std::string(kXmlHead) +
                  "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/"
                  "chart\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                  "xmlns:r=\"" + kRel + "\"><c:lang val=\"en-US\"/><c:chart>"
                  "<c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/><c:scatterChart>"
                  "<c:scatterStyle val=\"lineMarker\"/>";
  std::string hidden;
  for (size_t i = 0; i < chart.Series.size(); ++i) {
    const WorkbookSeries& s = chart.Series[i];
    const std::string n = std::to_string(i);
    x += "<c:ser><c:idx val=\"" + n + "\"/><c:order val=\"" + n + "\"/>";
    // A series whose name has no text writes no tx element.
    if (!s.Name.Text.empty()) x += LabelText(s.Name);
    x += "<c:xVal><c:numRef><c:f>" + Escape(s.XRange()) + "</c:f></c:numRef></c:xVal>"
         "<c:yVal><c:numRef><c:f>" + Escape(s.YRange()) + "</c:f></c:numRef></c:yVal></c:ser>";
    // A series kept out of the legend gets a legendEntry that deletes the entry with the same idx.
    if (!s.InLegend) {
      hidden += "<c:legendEntry><c:idx val=\"" + n + "\"/><c:delete val=\"1\"/></c:legendEntry>";
    }
  }
  x += "<c:axId val=\"" + std::to_string(x_axis) + "\"/><c:axId val=\"" +
       std::to_string(y_axis) + "\"/></c:scatterChart>";
  x += Axis(x_axis, y_axis, false, "b", chart.XTitle);
  x += Axis(y_axis, x_axis, chart.YReversed, "l", chart.YTitle);
  // Legend entries go after legendPos and before layout and the shape, the order the chart schema
  // requires.
  x += "</c:plotArea><c:legend><c:legendPos val=\"r\"/>" + hidden + "<c:layout/>" +
       ChartLegendShapeXml() + "</c:legend><c:plotVisOnly val=\"1\"/></c:chart></c:chartSpace>";
  return x;
}

// Styles body that follows the opening styleSheet tag, which WriteWorkbookFile prepends with its
// namespace. cellXfs entries 0, 1 and 2 are the plain, heading and link styles that kHeadingStyle
// and kLinkStyle index; the link entry builds on cellStyleXfs 1, the built-in Hyperlink style.
constexpr char kStyles[] =
    "<fonts count=\"3\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
    "<family val=\"2\"/><scheme val=\"minor\"/></font><font><b/><sz val=\"11\"/>"
    "<color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/>"
    "</font><font><u/><sz val=\"11\"/><color rgb=\"FF0000FF\"/><name val=\"Calibri\"/>"
    "<family val=\"2\"/></font></fonts><fills count=\"2\"><fill><patternFill "
    "patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
    "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyFont=\"1\" applyAlignment=\"1\"><alignment vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"1\"/></cellXfs>"
    "<cellStyles count=\"2\"><cellStyle name=\"Hyperlink\" xfId=\"1\" builtinId=\"8\"/>"
    "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

}  // namespace

// Uses kLegendFill and kLegendBorder as the colours of the legend's fill and outline.
std::string ChartLegendShapeXml() {
  return std::string("<c:spPr><a:solidFill><a:srgbClr val=\"") + kLegendFill +
         "\"/></a:solidFill><a:ln><a:solidFill><a:srgbClr val=\"" + kLegendBorder +
         "\"/></a:solidFill></a:ln></c:spPr>";
}

// A failed cell check returns before any part is built and leaves `file` unwritten; any other
// failure comes from the zip writer.
bool WriteWorkbookFile(const WorkbookContent& content, std::string* file, std::string* error) {
  // Texts are numbered in the order the content was decided.
  SharedStrings strings;
  std::vector<int> string_index(content.Cells.size(), -1);
  std::vector<std::vector<const WorkbookCell*>> cells(content.Sheets.size());
  for (size_t i = 0; i < content.Cells.size(); ++i) {
    const WorkbookCell& cell = content.Cells[i];
    // A negative Sheet becomes a huge size_t and fails the bounds check like any other
    // out-of-range index; cells on chart sheets are rejected too.
    const size_t sheet = static_cast<size_t>(cell.Sheet);
    if (sheet >= content.Sheets.size() || content.Sheets[sheet].Chart) {
      if (error) *error = "Cell " + cell.Reference() + " is not on a worksheet.";
      return false;
    }
    // Only text cells get a shared-string number; number cells keep -1.
    if (!cell.IsNumber) string_index[i] = strings.Index(cell.Text);
    cells[sheet].push_back(&cell);
  }

  std::vector<ZipPart> parts;
  std::string types = std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
      "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  // Records the part and, when `type` is given, its content-type override. Relationship parts pass
  // an empty type, since the Default for the rels extension covers them.
  const auto add = [&](const std::string& name, std::string data, const std::string& type) {
    if (!type.empty()) {
      types += "<Override PartName=\"/" + name + "\" ContentType=\"" + kContentType + type +
               "\"/>";
    }
    parts.push_back({name, std::move(data)});
  };
  std::string sheets_xml;
  std::vector<std::pair<std::string, std::string>> book_rels;
  // Worksheets and chart sheets are numbered separately in their part names, but sheetId and the
  // workbook relationship id follow the sheet's position among all sheets.
  int worksheets = 0, charts = 0;
  for (size_t i = 0; i < content.Sheets.size(); ++i) {
    const WorkbookSheet& sheet = content.Sheets[i];
    std::string target;
    if (sheet.Chart) {
      // Chart n gets chartsheets/sheetn.xml, drawings/drawingn.xml and charts/chartn.xml, each
      // linked to the next by a rels file.
      const std::string n = std::to_string(++charts);
      target = "chartsheets/sheet" + n + ".xml";
      add("xl/" + target, Chartsheet(), "spreadsheetml.chartsheet+xml");
      add("xl/chartsheets/_rels/sheet" + n + ".xml.rels",
          Relationships({{RelType("drawing"), "../drawings/drawing" + n + ".xml"}}), "");
      add("xl/drawings/drawing" + n + ".xml", Drawing(charts), "drawing+xml");
      add("xl/drawings/_rels/drawing" + n + ".xml.rels",
          Relationships({{RelType("chart"), "../charts/chart" + n + ".xml"}}), "");
      add("xl/charts/chart" + n + ".xml", Chart(*sheet.Chart), "drawingml.chart+xml");
      book_rels.emplace_back(RelType("chartsheet"), target);
    } else {
      target = "worksheets/sheet" + std::to_string(++worksheets) + ".xml";
      // Only the first sheet gets front=true, and only when it is a worksheet.
      add("xl/" + target, Worksheet(sheet, cells[i], string_index, content, i == 0),
          "spreadsheetml.worksheet+xml");
      book_rels.emplace_back(RelType("worksheet"), target);
    }
    // rId(i+1) names the relationship at book_rels[i]; this holds because every sheet's
    // relationship is appended before any other.
    sheets_xml += "<sheet name=\"" + Escape(sheet.Name) + "\" sheetId=\"" +
                  std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  }
  add("xl/workbook.xml",
      std::string(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
          "\"><bookViews><workbookView/></bookViews><sheets>" + sheets_xml +
          "</sheets><calcPr fullCalcOnLoad=\"1\"/></workbook>",
      "spreadsheetml.sheet.main+xml");
  // Styles and shared strings come after all sheet relationships, so they never shift the sheet
  // ids; the shared-strings part is written even when no cell has text.
  book_rels.emplace_back(RelType("styles"), "styles.xml");
  book_rels.emplace_back(RelType("sharedStrings"), "sharedStrings.xml");
  add("xl/_rels/workbook.xml.rels", Relationships(book_rels), "");
  add("xl/styles.xml", std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMain + "\">" + kStyles,
      "spreadsheetml.styles+xml");
  add("xl/sharedStrings.xml", strings.Xml(), "spreadsheetml.sharedStrings+xml");
  add("_rels/.rels", Relationships({{RelType("officeDocument"), "xl/workbook.xml"}}), "");
  // The content-types part is complete only now that every override has been added; it is placed
  // first in the archive.
  parts.insert(parts.begin(), {"[Content_Types].xml", types + "</Types>"});
  return WriteStoredZipParts(parts, file, error);
}

}  // namespace kestra
