// The workbook export for JavaScript: the graphs of a run as an .xlsx file,
// with the content the desktop program exports, written by the front end's
// own writer (the page has no workbook library).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "embind_bytes.h"
#include "input_file_kind.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "plot_data.h"
#include "project.h"
#include "workbook_content.h"
#include "workbook_writer.h"

using emscripten::val;

namespace kestra {
namespace {

// The workbook of the graphs in `plot` (a run's plot data) of the project
// saved as `text` under `name`: {error, file}, file a Uint8Array, empty
// with the reason in error when it cannot be made.
val WorkbookOfRun(const std::string& text, const std::string& name, const std::string& plot) {
  InputTables tables;
  TProject project(tables);
  std::string error = project.OpenText(text, name, KindFromExtension(name));
  ApplySwitchesToTables(project.Data());
  ResultGraphs graphs;
  WorkbookContent content;
  std::string file;
  if (error.empty() &&
      LoadPlotFile(graphs, plot, PlotProjectOf(project.Data(), tables), &error) &&
      BuildWorkbookContent(ExportedGraphs(graphs), &content, &error)) {
    WriteWorkbookFile(content, &file, &error);
  }
  val o = val::object();
  o.set("error", error);
  o.set("file", ByteArray(error.empty() ? file : std::string()));
  return o;
}

}  // namespace
}  // namespace kestra

EMSCRIPTEN_BINDINGS(kestra_workbook) {
  emscripten::function("workbook", &kestra::WorkbookOfRun);
}
