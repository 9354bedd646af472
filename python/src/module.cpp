// The compiled half of the kestra package: the engine's in-process
// interface and the front end's project model, with no shaping of results.
// The pure-Python package builds DataFrames and names on top of it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "assign_error.h"
#include "enum_column.h"
#include "float_column.h"
#include "input_file_kind.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "kestra/analysis.h"
#include "kestra/summary.h"
#include "names_file.h"
#include "program_data.h"
#include "project.h"
#include "units.h"
#include "validation.h"
#include "word_reader.h"

namespace py = pybind11;

namespace kestra {
namespace {

// Titles and texts come from user files: never fail on a stray byte.
py::str Text(const std::string& s) {
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()),
                                     "surrogateescape");
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

std::string Bytes(const py::str& s) {
  PyObject* o = PyUnicode_AsEncodedString(s.ptr(), "utf-8", "surrogateescape");
  if (!o) throw py::error_already_set();
  auto b = py::reinterpret_steal<py::bytes>(o);
  return std::string(b);
}

py::list TextList(const std::vector<std::string>& lines) {
  py::list l;
  for (const std::string& line : lines) l.append(Text(line));
  return l;
}

py::array_t<double> Matrix(size_t rows, size_t cols) {
  return py::array_t<double>({rows, cols});
}

// One row of doubles per element, as `columns` spells each out.
template <size_t N, class Row, class Columns>
py::array_t<double> RowArray(const std::vector<Row>& rows, Columns columns) {
  py::array_t<double> a = Matrix(rows.size(), N);
  auto m = a.template mutable_unchecked<2>();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::array<double, N> row = columns(rows[i]);
    for (size_t c = 0; c < N; ++c) m(i, c) = row[c];
  }
  return a;
}

py::array_t<double> StationArray(const ProblemResults& p) {
  return RowArray<8>(p.stations, [](const StationRow& s) {
    return std::array<double, 8>{double(s.station), s.depth, s.deflection,
                                 s.slope, s.moment, s.shear,
                                 s.net_reaction, s.ei};
  });
}

py::array_t<double> TiebackArray(const ProblemResults& p) {
  return RowArray<5>(p.tiebacks, [](const TiebackRow& t) {
    return std::array<double, 5>{double(t.station), t.depth, t.horizontal_force,
                                 t.axial_force, t.force_per_tieback};
  });
}

py::array_t<double> PressureArray(const ProblemResults& p) {
  return RowArray<5>(p.pressure_rows, [](const PressureProfileRow& r) {
    return std::array<double, 5>{r.depth, r.total, r.soil, r.surcharge,
                                 double(r.printed)};
  });
}

py::list PyCurves(const ProblemResults& p) {
  py::list curves;
  for (const PyCurveUsed& c : p.py_curves) {
    curves.append(py::make_tuple(c.station, c.depth, c.continued,
                                 py::array_t<double>(c.y.size(), c.y.data()),
                                 py::array_t<double>(c.p.size(), c.p.data())));
  }
  return curves;
}

// The library's summary as plain values: what the package shapes into
// DataFrames, and the library's text beside them.
py::object Value(const ValueAt& v) {
  if (!v.found()) return py::none();
  return py::make_tuple(v.value, v.depth, v.station);
}

py::tuple TiebackTuple(const TiebackRow& t) {
  return py::make_tuple(t.station, t.depth, t.horizontal_force, t.axial_force,
                        t.force_per_tieback);
}

py::dict SummaryDict(const AnalysisResults& r) {
  const ResultsSummary s = Summarize(r);
  py::list problems;
  for (const ProblemSummary& p : s.problems) {
    py::dict d;
    d["label"] = p.label;
    d["title"] = Text(p.title);
    d["iterations"] = p.iterations;
    d["closed"] = p.closed;
    d["unstable"] = p.unstable;
    d["off_curve"] = p.off_curve;
    d["exceed_count"] = p.exceed_count;
    d["warnings"] = TextList(p.warnings);
    d["deflection"] = Value(p.deflection);
    d["positive_moment"] = Value(p.positive_moment);
    d["negative_moment"] = Value(p.negative_moment);
    d["shear"] = Value(p.shear);
    d["reaction_max"] = Value(p.reaction_max);
    d["reaction_min"] = Value(p.reaction_min);
    py::list tiebacks;
    for (const TiebackRow& t : p.tiebacks) tiebacks.append(TiebackTuple(t));
    d["tiebacks"] = tiebacks;
    problems.append(d);
  }
  py::dict governing;
  const std::pair<const char*, const Governing*> values[] = {
      {"deflection", &s.deflection}, {"positive_moment", &s.positive_moment},
      {"negative_moment", &s.negative_moment}, {"shear", &s.shear},
      {"reaction_max", &s.reaction_max}, {"reaction_min", &s.reaction_min}};
  for (const auto& [name, g] : values)
    governing[name] = g->problem < 0 ? py::object(py::none())
                                     : py::object(py::make_tuple(Value(g->at), g->problem));
  py::list tiebacks;
  for (const GoverningTieback& g : s.tiebacks)
    tiebacks.append(py::make_tuple(TiebackTuple(g.row), g.problem));
  py::dict out;
  out["problems"] = problems;
  out["governing"] = governing;
  out["tiebacks"] = tiebacks;
  out["units"] = py::make_tuple(s.units.length, s.units.force, s.units.moment);
  out["error"] = Text(s.error);
  out["text"] = Text(FormatSummary(s));
  return out;
}

// The numbers of an analysis that decide a design, as a sweep's row takes
// them: over every problem the largest |deflection|, |moment|, |shear| (the
// first station of the largest; a column holding NaN has none) with its
// depth; the last problem's top deflection and force per tieback; the most
// iterations; whether every problem closed. Made here, not from arrays in
// Python, since a sweep pays it for every case while holding the GIL.
py::dict Envelope(const AnalysisResults& r) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Best {
    const char* name;
    double StationRow::*column;
    double magnitude = -1.0;
    double value = std::numeric_limits<double>::quiet_NaN();
    double depth = std::numeric_limits<double>::quiet_NaN();
  };
  Best best[] = {{"deflection", &StationRow::deflection},
                 {"moment", &StationRow::moment},
                 {"shear", &StationRow::shear}};
  for (const ProblemResults& p : r.problems) {
    for (Best& b : best) {
      const StationRow* top = nullptr;
      bool has_nan = false;
      for (const StationRow& s : p.stations) {
        const double v = s.*b.column;
        if (std::isnan(v)) has_nan = true;
        if (!top || std::fabs(v) > std::fabs(top->*b.column)) top = &s;
      }
      if (top && !has_nan && std::fabs(top->*b.column) > b.magnitude) {
        b.magnitude = std::fabs(top->*b.column);
        b.value = top->*b.column;
        b.depth = top->depth;
      }
    }
  }
  py::dict row;
  for (const Best& b : best) {
    row[py::str(std::string("max_") + b.name)] = std::fabs(b.value);
    row[py::str(std::string("max_") + b.name + "_depth")] = b.depth;
  }
  const ProblemResults* last = r.problems.empty() ? nullptr : &r.problems.back();
  row["top_deflection"] =
      last && !last->stations.empty() ? last->stations.front().deflection : nan;
  if (last) {
    for (size_t i = 0; i < last->tiebacks.size(); ++i)
      row[py::str("tieback_" + std::to_string(i + 1) + "_force")] =
          last->tiebacks[i].force_per_tieback;
  }
  int iterations = 0;
  bool closed = !r.problems.empty();
  for (const ProblemResults& p : r.problems) {
    iterations = std::max(iterations, p.iterations);
    closed = closed && p.closed;
  }
  row["iterations"] = iterations;
  row["closed"] = closed;
  return row;
}

using Results = std::shared_ptr<const AnalysisResults>;

// The results copied out of the analyser, so the analyser can go on.
Results AnalyseWith(Analyser& analyser, const std::string& text,
                    const std::string& input_path, bool texts) {
  AnalysisOptions options;
  if (!input_path.empty()) options.input_path = input_path;
  options.texts = texts;
  return std::make_shared<const AnalysisResults>(
      analyser.Analyse(text, options));
}

// The front end's open project: its tables and model, as the main window
// holds them, without a window.
class ModelProject {
 public:
  ModelProject() : project_(tables_) {}

  TProgramData& Data() { return project_.Data(); }
  TProject& Project() { return project_; }

  // A table by its component name, then (row, column) pairs down to a
  // parameter sub-table.
  TGridTable& Table(const std::string& name, const std::vector<int>& path) {
    TGridTable* table = nullptr;
    for (TGridTable* t : tables_.TopLevelTables()) {
      if (TableName(*t) == name) table = t;
    }
    if (!table) throw py::key_error("no table " + name);
    for (size_t i = 0; i + 1 < path.size(); i += 2) {
      TGridTable* sub = table->SubTable(path[i + 1], path[i]);
      if (!sub) throw py::index_error("no sub-table at that cell");
      table = sub;
    }
    return *table;
  }

  std::string TableName(TGridTable& t) { return tables_.ComponentName(t); }

 private:
  InputTables tables_;
  TProject project_;
};

// A cell's value as Python sees it: int for node and choice columns, float
// for numbers, None for a sub-table or an empty cell.
py::object CellValue(const TGridTable& t, int col, int row) {
  if (auto i = t.CellInteger(col, row)) return py::int_(*i);
  if (auto f = t.CellFloat(col, row)) return py::float_(double(*f));
  return py::none();
}

void SetCellValue(TGridTable& t, int col, int row, const py::object& value) {
  if (col < 0 || col >= t.ColumnCount() || row < 0 || row >= t.RowCount())
    throw py::index_error("no such cell");
  const bool open = t.EditorOpen();
  // Range and whole-number checks of the grid apply, with its messages.
  t.SetEditorOpen(true);
  try {
    if (py::isinstance<py::str>(value)) {
      t.SetCellText(col, row, value.cast<std::string>());
    } else if (t.Column(col).Kind() == ColumnKind::kFloat) {
      // A cell keeps only numbers a file can hold; NaN and infinity are
      // refused as typed text would be.
      if (!t.SetCellFloat(col, row, value.cast<double>())) {
        throw EAssignError(py::str(value).cast<std::string>() +
                           " is not a valid number.");
      }
    } else {
      t.SetCellText(col, row, py::str(value).cast<std::string>());
    }
  } catch (...) {
    t.SetEditorOpen(open);
    throw;
  }
  t.SetEditorOpen(open);
  t.SetChanged();
}

py::dict ColumnInfo(const TGridTable& t, int col) {
  const TColumn& c = t.Column(col);
  py::dict info;
  std::string header;
  for (size_t line = 0; line < c.Header().size(); ++line) {
    if (!header.empty()) header += ' ';
    header += c.Header()[line];
  }
  info["header"] = Text(header);
  info["kind"] = static_cast<int>(c.Kind());
  info["unit"] = "";
  if (auto* f = dynamic_cast<const TFloatColumn*>(&c)) {
    info["unit"] = TableUnitLabel(f->Dimension(), t.TableUnits());
  }
  if (auto* e = dynamic_cast<const TEnumColumn*>(&c)) {
    info["choices"] = e->Choices();
  }
  return info;
}

// A problem of the check before a run, as the package's InputProblem
// takes it.
py::dict ProblemDict(const InputProblem& p) {
  py::dict d;
  d["severity"] = p.IsError() ? "error" : "warning";
  d["table"] = Text(p.table);
  d["component"] = p.component;
  d["root"] = p.root;
  d["path"] = p.path;
  d["row"] = p.row;
  d["column"] = p.column;
  d["column_caption"] = Text(p.column_caption);
  d["field"] = p.field;
  d["stage"] = p.stage;
  d["message"] = Text(p.message);
  return d;
}

template <typename T>
void Scalar(py::class_<ModelProject>& c, const char* name, T TProgramData::*m) {
  if constexpr (std::is_same_v<T, Extended>) {
    c.def_property(
        name, [m](ModelProject& p) { return double(p.Data().*m); },
        [m](ModelProject& p, double v) { p.Data().*m = v; });
  } else if constexpr (std::is_same_v<T, std::string>) {
    // A title from a file may hold bytes of another code page: they pass
    // through as surrogates and go back to the file unchanged.
    c.def_property(
        name, [m](ModelProject& p) { return Text(p.Data().*m); },
        [m](ModelProject& p, const py::str& v) { p.Data().*m = Bytes(v); });
  } else {
    c.def_property(
        name, [m](ModelProject& p) { return p.Data().*m; },
        [m](ModelProject& p, T v) { p.Data().*m = v; });
  }
}

}  // namespace
}  // namespace kestra

PYBIND11_MODULE(_kestra, m) {
  using namespace kestra;
  m.doc() = "KESTRA engine and project model (use the kestra package).";
  m.attr("api_version") = kestra_api_version();
  m.attr("__version__") = kProgramVersion;

  py::register_exception<EInOutError>(m, "FileError", PyExc_OSError);
  py::register_exception<EAssignError>(m, "EntryError", PyExc_ValueError);

  py::class_<ProblemResults>(m, "ProblemResults")
      .def_property_readonly("title",
                             [](const ProblemResults& p) { return Text(p.title); })
      .def_readonly("iterations", &ProblemResults::iterations)
      .def_readonly("closed", &ProblemResults::closed)
      .def_readonly("off_curve", &ProblemResults::off_curve)
      .def_readonly("unstable", &ProblemResults::unstable)
      .def_readonly("exceed_count", &ProblemResults::exceed_count)
      .def_readonly("open_count", &ProblemResults::open_count)
      .def_readonly("unit_system", &ProblemResults::unit_system)
      .def_property_readonly("units",
                             [](const ProblemResults& p) {
                               py::dict d;
                               d["length"] = p.units.length;
                               d["force"] = p.units.force;
                               d["moment"] = p.units.moment;
                               d["ei"] = p.units.ei;
                               d["line_load"] = p.units.line_load;
                               return d;
                             })
      .def_property_readonly("warnings",
                             [](const ProblemResults& p) { return TextList(p.warnings); })
      .def_property_readonly("stations", &StationArray)
      .def_property_readonly("tiebacks", &TiebackArray)
      .def_property_readonly("pressure_rows", &PressureArray)
      .def_property_readonly("py_curves", &PyCurves);

  py::class_<AnalysisResults, std::shared_ptr<AnalysisResults>>(
      m, "AnalysisResults")
      .def_property_readonly(
          "problems",
          [](py::object self) {
            const auto& r = self.cast<const AnalysisResults&>();
            py::list l;
            for (const ProblemResults& p : r.problems) {
              l.append(py::cast(&p, py::return_value_policy::reference_internal,
                                self));
            }
            return l;
          })
      .def_property_readonly("report",
                             [](const AnalysisResults& r) { return Text(r.report); })
      .def_property_readonly("plot",
                             [](const AnalysisResults& r) { return Text(r.plot); })
      .def_property_readonly("notes",
                             [](const AnalysisResults& r) { return Text(r.notes); })
      .def_property_readonly("console",
                             [](const AnalysisResults& r) { return Text(r.console); })
      .def_property_readonly("error",
                             [](const AnalysisResults& r) { return Text(r.error); })
      .def_readonly("texts", &AnalysisResults::texts)
      .def("envelope", &Envelope)
      .def("summary", &SummaryDict);

  // One analyser serves one thread at a time: a second thread entering
  // gets RuntimeError (the engine's std::logic_error).
  py::class_<Analyser>(m, "Analyser")
      .def(py::init<>())
      .def(
          "analyse",
          [](Analyser& a, const std::string& text, const std::string& path,
             bool texts) {
            Results r;
            {
              py::gil_scoped_release release;
              r = AnalyseWith(a, text, path, texts);
            }
            return std::const_pointer_cast<AnalysisResults>(r);
          },
          py::arg("text"), py::arg("input_path") = "", py::arg("texts") = true);

  m.def("scalar_names", [] {
    py::list names;
    for (const ScalarSchema& s : kScalars) {
      if (s.plain) names.append(s.name);
    }
    return names;
  });
  // The input schema: every table by its readable and component names, its
  // columns' names, and whether a project edits it directly (not a template
  // of sub-tables). Units come with each table's columns().
  m.def("schema", [] {
    InputTables tables;
    const std::vector<TGridTable*> top = tables.TopLevelTables();
    py::list list;
    for (TGridTable* t : tables.AllTables()) {
      const TableSchema& schema = *tables.Schema(*t);
      py::list names;
      for (const ColumnSchema& c : schema.columns) names.append(c.name);
      py::dict d;
      d["name"] = schema.name;
      d["component"] = schema.component;
      d["columns"] = names;
      d["top_level"] = std::find(top.begin(), top.end(), t) != top.end();
      list.append(d);
    }
    return list;
  });
  m.def("soil_types", [] {
    py::list list;
    for (const SoilTypeSchema& s : kSoilTypes) {
      list.append(
          py::make_tuple(Code(s.type), s.name, s.parameters->component));
    }
    return list;
  });

  // Each Apply switch of the Options menu by its scalar name, with the
  // component name of the table it takes in or leaves out.
  m.def("switch_tables", [] {
    InputTables tables;
    TProgramData data(tables);
    py::list list;
    for (int i = 0; i <= static_cast<int>(ApplySwitch::kEICurves); ++i) {
      const auto which = static_cast<ApplySwitch>(i);
      const bool* flag = &data.Switch(which);
      for (const ScalarSchema& s : kScalars) {
        const auto* member = std::get_if<bool TProgramData::*>(&s.member);
        if (member && &(data.**member) == flag) {
          list.append(py::make_tuple(
              s.name, tables.ComponentName(data.SwitchTable(which))));
        }
      }
    }
    return list;
  });

  py::class_<ModelProject> project(m, "ModelProject");
  project.def(py::init<>())
      .def("new", [](ModelProject& p) { p.Project().New(); })
      .def("open",
           [](ModelProject& p, const std::string& path) {
             std::string message;
             {
               // A project belongs to one thread: others may run meanwhile.
               py::gil_scoped_release release;
               message = p.Project().Open(path, KindFromExtension(path));
             }
             return Text(message);
           })
      .def("open_text",
           [](ModelProject& p, const py::bytes& data, const std::string& name) {
             const std::string text = data;
             std::string message;
             {
               py::gil_scoped_release release;
               message = p.Project().OpenText(text, name, KindFromExtension(name));
             }
             return Text(message);
           })
      .def("save", [](ModelProject& p) { p.Project().Save(); })
      .def("save_as",
           [](ModelProject& p, const std::string& path) { p.Project().SaveAs(path); })
      // Every stage from memory, the shown one as the tables hold it.
      .def("file_text",
           [](ModelProject& p) {
             std::string text;
             {
               py::gil_scoped_release release;
               text = p.Project().InputText();
             }
             return Text(text);
           })
      .def("apply_switches_to_tables",
           [](ModelProject& p) { ApplySwitchesToTables(p.Data()); })
      // As the program's run, which saves first: the switches applied (the
      // writer leaves out what they switch off in any case), the text
      // written and analysed, all without the GIL and without the text
      // passing through Python.
      .def(
          "analyse",
          [](ModelProject& p, Analyser& a, const std::string& input_path,
             bool texts, bool apply_switches) {
            Results r;
            {
              py::gil_scoped_release release;
              if (apply_switches) ApplySwitchesToTables(p.Data());
              r = AnalyseWith(a, p.Project().InputText(), input_path, texts);
            }
            return std::const_pointer_cast<AnalysisResults>(r);
          },
          py::arg("analyser"), py::arg("input_path"), py::arg("texts"),
          py::arg("apply_switches") = true)
      .def("validate",
           [](ModelProject& p) {
             std::vector<InputProblem> problems;
             {
               py::gil_scoped_release release;
               problems = ValidateProject(p.Project());
             }
             py::list list;
             for (const InputProblem& problem : problems) {
               list.append(ProblemDict(problem));
             }
             return list;
           })
      .def("switch_to_stage",
           [](ModelProject& p, int stage) { p.Project().SwitchToStage(stage); })
      .def("set_stage_count",
           [](ModelProject& p, int count) {
             return Text(p.Project().SetStageCount(count));
           })
      .def("set_units", [](ModelProject& p, int units) { p.Data().SetUnits(units); })
      .def_property_readonly("units", [](ModelProject& p) { return p.Data().Units; })
      .def_property_readonly("stage_count",
                             [](ModelProject& p) { return p.Data().StageCount; })
      .def_property_readonly("current_stage",
                             [](ModelProject& p) { return p.Data().CurrentStage; })
      .def_property_readonly("file_name",
                             [](ModelProject& p) { return p.Data().FileName; })
      .def("choose_pressure_distribution",
           [](ModelProject& p, int d) { p.Data().ChoosePressureDistribution(d); })
      .def("row_count",
           [](ModelProject& p, const std::string& name, const std::vector<int>& path) {
             return p.Table(name, path).RowCount();
           })
      .def("set_row_count",
           [](ModelProject& p, const std::string& name, const std::vector<int>& path,
              int rows) {
             TGridTable& t = p.Table(name, path);
             if (t.MaxRows() > 0 && rows > t.MaxRows())
               throw EAssignError("Value must be between 0 and " +
                                  std::to_string(t.MaxRows()) + ".");
             t.SetRowCount(rows);
             t.SetChanged();
           })
      .def("columns",
           [](ModelProject& p, const std::string& name, const std::vector<int>& path) {
             TGridTable& t = p.Table(name, path);
             py::list cols;
             for (int c = 0; c < t.ColumnCount(); ++c) cols.append(ColumnInfo(t, c));
             return cols;
           })
      .def("caption",
           [](ModelProject& p, const std::string& name, const std::vector<int>& path) {
             return p.Table(name, path).WindowTitle();
           })
      .def("cells",
           [](ModelProject& p, const std::string& name, const std::vector<int>& path) {
             TGridTable& t = p.Table(name, path);
             py::list rows;
             for (int r = 0; r < t.RowCount(); ++r) {
               py::list row;
               for (int c = 0; c < t.ColumnCount(); ++c) row.append(CellValue(t, c, r));
               rows.append(row);
             }
             return rows;
           })
      .def("set_cell",
           [](ModelProject& p, const std::string& name, const std::vector<int>& path,
              int row, int col, const py::object& value) {
             SetCellValue(p.Table(name, path), col, row, value);
           });

  // The values a script sets by a plain store, by their names.
  for (const ScalarSchema& s : kScalars) {
    if (!s.plain) continue;
    std::visit(
        [&]<typename T>(T TProgramData::*member) {
          if constexpr (!std::is_same_v<T, std::array<Extended, 5>>) {
            Scalar(project, s.name, member);
          }
        },
        s.member);
  }
}
