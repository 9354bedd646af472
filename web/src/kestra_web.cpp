// The engine and the front end's project model for JavaScript: one project
// as the main window holds it, its tables by component name, the check
// before a run and the analysis. Strings pass as bytes (one character per
// byte), so files keep their code page and come back byte for byte.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "assign_error.h"
#include "data_edit.h"
#include "embind_bytes.h"
#include "enum_column.h"
#include "float_column.h"
#include "input_file_kind.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "kestra/analysis.h"
#include "kestra/summary.h"
#include "kestra_web_forms.h"
#include "number_text.h"
#include "plot_data.h"
#include "program_data.h"
#include "project.h"
#include "scene3d.h"
#include "side_view_geometry.h"
#include "stage_files.h"
#include "units.h"
#include "validation.h"

using emscripten::val;

namespace kestra {
namespace {

val IntArray(const std::vector<int>& v) {
  val a = val::array();
  for (int i : v) a.call<void>("push", i);
  return a;
}

std::vector<int> PathOf(const val& path) {
  std::vector<int> out;
  if (path.isUndefined() || path.isNull()) return out;
  const int n = path["length"].as<int>();
  for (int i = 0; i < n; ++i) out.push_back(path[i].as<int>());
  return out;
}

// Numbers go over as one Float64Array per block, `width` to a row: one
// call into JavaScript, not one per number.
val Numbers(const std::vector<double>& v) {
  return val::global("Float64Array").new_(emscripten::typed_memory_view(v.size(), v.data()));
}

val StationRows(const ProblemResults& p) {
  std::vector<double> flat;
  flat.reserve(p.stations.size() * 8);
  for (const StationRow& s : p.stations) {
    for (double x : {double(s.station), s.depth, s.deflection, s.slope,
                     s.moment, s.shear, s.net_reaction, s.ei}) {
      flat.push_back(x);
    }
  }
  return Numbers(flat);
}

val ProblemObject(const ProblemResults& p) {
  val o = val::object();
  o.set("title", p.title);
  o.set("iterations", p.iterations);
  o.set("closed", p.closed);
  o.set("offCurve", p.off_curve);
  o.set("unstable", p.unstable);
  o.set("exceedCount", p.exceed_count);
  o.set("openCount", p.open_count);
  o.set("unitSystem", p.unit_system);
  val units = val::object();
  units.set("length", p.units.length);
  units.set("force", p.units.force);
  units.set("moment", p.units.moment);
  units.set("ei", p.units.ei);
  units.set("lineLoad", p.units.line_load);
  o.set("units", units);
  val warnings = val::array();
  for (const std::string& w : p.warnings) warnings.call<void>("push", w);
  o.set("warnings", warnings);
  o.set("stations", StationRows(p));
  std::vector<double> pressure;
  for (const PressureProfileRow& r : p.pressure_rows) {
    for (double x : {r.depth, r.total, r.soil, r.surcharge}) pressure.push_back(x);
  }
  o.set("pressure", Numbers(pressure));
  val curves = val::array();
  for (const PyCurveUsed& c : p.py_curves) {
    val curve = val::object();
    curve.set("station", c.station);
    curve.set("depth", c.depth);
    curve.set("y", Numbers(c.y));
    curve.set("p", Numbers(c.p));
    curves.call<void>("push", curve);
  }
  o.set("pyCurves", curves);
  return o;
}

val ProblemOf(const InputProblem& p) {
  val d = val::object();
  d.set("severity", p.IsError() ? "error" : "warning");
  d.set("table", p.table);
  d.set("component", p.component);
  d.set("root", p.root);
  d.set("path", IntArray(p.path));
  d.set("row", p.row);
  d.set("column", p.column);
  d.set("columnCaption", p.column_caption);
  d.set("field", p.field);
  d.set("stage", p.stage);
  d.set("message", p.message);
  return d;
}

// One display list of the 3D scene: per primitive its kind, colour and
// vertices (and normals) as flat Float32Arrays of x, y, z.
val DisplayListOf(const view3d::DisplayList& list) {
  val items = val::array();
  for (const view3d::Primitive& p : list.items) {
    val item = val::object();
    item.set("lines", p.kind == view3d::PrimitiveKind::kLines);
    val colour = val::array();
    for (float c : {p.colour.r, p.colour.g, p.colour.b, p.colour.a}) colour.call<void>("push", c);
    item.set("colour", colour);
    for (const auto& [name, points] : {std::pair{"vertices", &p.vertices},
                                        std::pair{"normals", &p.normals}}) {
      std::vector<float> flat;
      flat.reserve(points->size() * 3);
      for (const view3d::Vec3& v : *points) {
        flat.insert(flat.end(), {float(v.x), float(v.y), float(v.z)});
      }
      item.set(name, val::global("Float32Array").new_(
                         emscripten::typed_memory_view(flat.size(), flat.data())));
    }
    items.call<void>("push", item);
  }
  return items;
}

// A scalar's value as text, the way the fields show it.
template <typename T>
std::string ScalarText(const T& v) {
  if constexpr (std::is_same_v<T, Extended>) {
    return FormatShortest(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "1" : "0";
  } else if constexpr (std::is_same_v<T, int>) {
    return std::to_string(v);
  } else {
    return "";
  }
}

class WebProject {
 public:
  WebProject() : project_(tables_) {}

  void New() { project_.New(); }

  // The text of a file (any of the formats, by the name's extension); the
  // reader's message, empty when all was read.
  std::string Open(const std::string& text, const std::string& name) {
    return project_.OpenText(text, name, KindFromExtension(name));
  }

  // The input data file as Save writes it; what Save does to the tables
  // first is done too, so the page shows what was written.
  std::string FileText() {
    ApplySwitchesToTables(project_.Data());
    return project_.InputText();
  }
  // After the page wrote the file: nothing is left to ask about.
  void MarkSaved() {
    project_.SetModified(false);
    tables_.ResetChanged();
  }
  std::string StageText(int stage) const { return project_.StageText(stage); }
  std::string StageFileName(int stage) const {
    return kestra::StageFileName(project_.Data().FileName, stage);
  }
  bool Modified() const { return project_.Modified(); }
  std::string FileName() const { return project_.Data().FileName; }
  void SetFileName(const std::string& name) { project_.Data().FileName = name; }

  int StageCount() const { return project_.Data().StageCount; }
  int CurrentStage() const { return project_.Data().CurrentStage; }
  void SwitchToStage(int stage) { project_.SwitchToStage(stage); }
  std::string SetStageCount(int count) { return project_.SetStageCount(count); }
  int Units() const { return project_.Data().Units; }
  void SetUnits(int units) {
    project_.Data().SetUnits(units);
    project_.SetModified(true);
  }

  // Every plain value outside the tables by its script name, as text.
  val Scalars() {
    val o = val::object();
    for (const ScalarSchema& s : kScalars) {
      if (!s.plain) continue;
      std::visit([&](auto member) {
        using M = std::remove_reference_t<decltype(project_.Data().*member)>;
        if constexpr (!std::is_same_v<M, std::array<Extended, 5>>) {
          o.set(s.name, ScalarText(project_.Data().*member));
        }
      }, s.member);
    }
    return o;
  }

  // Sets a plain value from its text: a number field takes an expression,
  // checked as a dialog's field checks it. Returns the message for a bad
  // entry, empty when stored.
  std::string SetScalar(const std::string& name, const std::string& text) {
    for (const ScalarSchema& s : kScalars) {
      if (!s.plain || name != s.name) continue;
      std::string message;
      std::visit([&](auto member) {
        auto& field = project_.Data().*member;
        using M = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<M, std::string>) {
          field = text;
        } else if constexpr (std::is_same_v<M, Extended> ||
                             std::is_same_v<M, int> || std::is_same_v<M, bool>) {
          TDataEditModel entry;
          entry.SetIntegerOnly(!std::is_same_v<M, Extended>);
          entry.SetText(text);
          const EntryCheck check = entry.CheckEntry();
          if (!check.valid()) {
            message = check.message;
          } else {
            field = static_cast<M>(entry.Number());
          }
        }
      }, s.member);
      if (message.empty()) project_.SetModified(true);
      return message;
    }
    return "No value " + name + ".";
  }
  void ChoosePressureDistribution(int d) {
    project_.Data().ChoosePressureDistribution(d);
    project_.SetModified(true);
  }

  // The top-level tables: component name and window title.
  val Tables() {
    val list = val::array();
    for (TGridTable* t : tables_.TopLevelTables()) {
      val o = val::object();
      o.set("name", tables_.ComponentName(*t));
      o.set("title", t->WindowTitle());
      o.set("rows", t->RowCount());
      list.call<void>("push", o);
    }
    return list;
  }

  // One table as its window shows it: title, columns, cell texts.
  val Table(const std::string& name, const val& path) {
    TGridTable& t = Find(name, PathOf(path));
    val o = val::object();
    o.set("title", t.WindowTitle());
    o.set("minRows", t.MinRows());
    o.set("maxRows", t.MaxRows());
    o.set("rowGroup", t.RowGroup());
    val cols = val::array();
    for (int c = 0; c < t.ColumnCount(); ++c) {
      const TColumn& col = t.Column(c);
      val info = val::object();
      val header = val::array();
      for (const std::string& line : col.Header()) header.call<void>("push", line);
      info.set("header", header);
      info.set("kind", static_cast<int>(col.Kind()));
      info.set("unit", std::string());
      if (auto* f = dynamic_cast<const TFloatColumn*>(&col)) {
        info.set("unit", TableUnitLabel(f->Dimension(), t.TableUnits()));
      }
      if (auto* e = dynamic_cast<const TEnumColumn*>(&col)) {
        val choices = val::array();
        for (const std::string& ch : e->Choices()) choices.call<void>("push", ch);
        info.set("choices", choices);
      }
      cols.call<void>("push", info);
    }
    o.set("columns", cols);
    val rows = val::array();
    for (int r = 0; r < t.RowCount(); ++r) {
      val row = val::array();
      for (int c = 0; c < t.ColumnCount(); ++c) {
        row.call<void>("push", t.SubTable(c, r) ? std::string("...") : t.CellText(c, r));
      }
      rows.call<void>("push", row);
    }
    o.set("cells", rows);
    val sub = val::array();
    for (int r = 0; r < t.RowCount(); ++r) {
      for (int c = 0; c < t.ColumnCount(); ++c) {
        if (t.SubTable(c, r)) sub.call<void>("push", IntArray({r, c}));
      }
    }
    o.set("subTables", sub);
    return o;
  }

  // Typed text into a cell, checked as the grid checks an entry (the
  // evaluator, range and whole-number checks). The message of a bad
  // entry, empty when stored.
  std::string SetCell(const std::string& name, const val& path, int row,
                      int col, const std::string& text) {
    TGridTable& t = Find(name, PathOf(path));
    if (col < 0 || col >= t.ColumnCount() || row < 0 || row >= t.RowCount())
      return "No such cell.";
    const bool open = t.EditorOpen();
    t.SetEditorOpen(true);
    std::string message;
    try {
      t.SetCellText(col, row, text);
      t.SetChanged();
    } catch (const EAssignError& e) {
      message = e.what();
    }
    t.SetEditorOpen(open);
    return message;
  }

  std::string SetRowCount(const std::string& name, const val& path, int rows) {
    TGridTable& t = Find(name, PathOf(path));
    if (rows < 0 || (t.MaxRows() > 0 && rows > t.MaxRows()))
      return "Value must be between 0 and " + std::to_string(t.MaxRows()) + ".";
    t.SetRowCount(rows);
    t.SetChanged();
    return "";
  }

  // The 3D view's scene of the project shown; with the plot data of a run,
  // the deformed wall too, its deflections times `factor`.
  val Scene(const std::string& plot, bool deformed, double factor) {
    ResultGraphs graphs;
    std::string error;
    if (!plot.empty()) {
      LoadPlotFile(graphs, plot, PlotProjectOf(project_.Data(), tables_), &error);
    }
    const view3d::SceneInput input =
        view3d::ReadSceneInput(project_.Data(), tables_, graphs.pltDef);
    view3d::SceneOptions options;
    options.deformed_shape = deformed && !input.deflections.empty();
    options.undeformed_model = options.deformed_shape;
    options.factor = factor;
    const view3d::Scene scene = view3d::BuildScene(input, options);
    const view3d::SceneExtents extents = view3d::GetMaxDims(input);
    val o = val::object();
    o.set("error", error);
    o.set("deformed", options.deformed_shape);
    o.set("largest", extents.largest);
    val centre = val::array();
    for (double c : {extents.centre.x, extents.centre.y, extents.centre.z}) centre.call<void>("push", c);
    o.set("centre", centre);
    val lists = val::array();
    for (const view3d::DisplayList* list : {&scene.soil, &scene.wall, &scene.loading}) {
      lists.call<void>("push", DisplayListOf(*list));
    }
    o.set("lists", lists);
    return o;
  }

  // The side view of the project shown, drawn for a `width` x `height`
  // area: lines, filled polygons, ellipses and texts (UTF-8) in device
  // units, in drawing order.
  val SideView(int width, int height) {
    using namespace side_view;
    const SideGeometry geometry = BuildGeometry(project_.Data(), tables_);
    const Device device = Device::Screen(width, height);
    const WorldRect view = FitView(geometry.data, device);
    const Drawing drawing =
        BuildDrawing(project_.Data(), tables_, geometry, view, device);
    val items = val::array();
    for (const Primitive& p : drawing.items) {
      val item = val::object();
      item.set("pen", p.pen);
      std::visit([&](const auto& shape) {
        using S = std::decay_t<decltype(shape)>;
        std::vector<double> xy;
        if constexpr (std::is_same_v<S, Line>) {
          item.set("kind", "line");
          xy = {shape.from.x, shape.from.y, shape.to.x, shape.to.y};
        } else if constexpr (std::is_same_v<S, FilledPolygon>) {
          item.set("kind", "polygon");
          for (const DevicePoint& c : shape.corners) xy.insert(xy.end(), {c.x, c.y});
        } else if constexpr (std::is_same_v<S, Ellipse>) {
          item.set("kind", "ellipse");
          xy = {shape.centre.x, shape.centre.y, shape.rx, shape.ry};
        } else {
          item.set("kind", "text");
          item.set("text", shape.text);
          item.set("line", shape.line);
          xy = {shape.at.x, shape.at.y};
        }
        item.set("xy", Numbers(xy));
      }, p.shape);
      items.call<void>("push", item);
    }
    return items;
  }

  // The dialogs and options of this project (kestra_web_forms.cpp).
  WebForms Forms() { return WebForms(project_); }

  val Validate() {
    val list = val::array();
    for (const InputProblem& p : ValidateProject(project_)) {
      list.call<void>("push", ProblemOf(p));
    }
    return list;
  }

 private:
  TGridTable& Find(const std::string& name, const std::vector<int>& path) {
    TGridTable* table = nullptr;
    for (TGridTable* t : tables_.TopLevelTables()) {
      if (tables_.ComponentName(*t) == name) table = t;
    }
    if (!table) throw EAssignError("No table " + name + ".");
    for (size_t i = 0; i + 1 < path.size(); i += 2) {
      TGridTable* sub = table->SubTable(path[i + 1], path[i]);
      if (!sub) throw EAssignError("No sub-table at that cell.");
      table = sub;
    }
    return *table;
  }

  InputTables tables_;
  TProject project_;
};

// Analyses the text of an input data file. `date` is {year, month, day,
// hour, minute, second} for the report's header (month 0: now).
val AnalyseText(const std::string& text, const std::string& input_path,
            const val& date) {
  static Analyser analyser;
  AnalysisOptions options;
  if (!input_path.empty()) options.input_path = input_path;
  if (!date.isUndefined() && !date.isNull()) {
    options.time.year = date["year"].as<int>();
    options.time.month = date["month"].as<int>();
    options.time.day = date["day"].as<int>();
    options.time.hour = date["hour"].as<int>();
    options.time.minute = date["minute"].as<int>();
    options.time.second = date["second"].as<int>();
  }
  const double start = emscripten_get_now();
  const AnalysisResults& r = analyser.Analyse(text, options);
  val o = val::object();
  // The engine's own time, without handing the results to JavaScript.
  o.set("milliseconds", emscripten_get_now() - start);
  o.set("report", ByteArray(r.report));
  o.set("plot", ByteArray(r.plot));
  o.set("notes", ByteArray(r.notes));
  // The results at a glance: the library's text, as the desktop shows it.
  o.set("summary", ByteArray(FormatSummary(Summarize(r))));
  o.set("console", r.console);
  o.set("error", r.error);
  val problems = val::array();
  for (const ProblemResults& p : r.problems) problems.call<void>("push", ProblemObject(p));
  o.set("problems", problems);
  return o;
}

// The number texts the front end writes, for the page and its tests.
std::string FormatShortestText(double v) { return FormatShortest(v); }

}  // namespace
}  // namespace kestra

EMSCRIPTEN_BINDINGS(kestra) {
  using namespace emscripten;
  using kestra::WebProject;
  class_<WebProject>("Project")
      .constructor<>()
      .function("newProject", &WebProject::New)
      .function("open", &WebProject::Open)
      .function("fileText", &WebProject::FileText)
      .function("markSaved", &WebProject::MarkSaved)
      .function("stageText", &WebProject::StageText)
      .function("stageFileName", &WebProject::StageFileName)
      .function("modified", &WebProject::Modified)
      .function("fileName", &WebProject::FileName)
      .function("setFileName", &WebProject::SetFileName)
      .function("stageCount", &WebProject::StageCount)
      .function("currentStage", &WebProject::CurrentStage)
      .function("switchToStage", &WebProject::SwitchToStage)
      .function("setStageCount", &WebProject::SetStageCount)
      .function("units", &WebProject::Units)
      .function("setUnits", &WebProject::SetUnits)
      .function("scalars", &WebProject::Scalars)
      .function("setScalar", &WebProject::SetScalar)
      .function("choosePressureDistribution", &WebProject::ChoosePressureDistribution)
      .function("tables", &WebProject::Tables)
      .function("table", &WebProject::Table)
      .function("setCell", &WebProject::SetCell)
      .function("setRowCount", &WebProject::SetRowCount)
      .function("scene", &WebProject::Scene)
      .function("sideView", &WebProject::SideView)
      .function("validate", &WebProject::Validate)
      .function("forms", &WebProject::Forms);
  function("analyse", &kestra::AnalyseText);
  function("formatShortest", &kestra::FormatShortestText);
}
