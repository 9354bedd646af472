// The native side of the browser version's tests: what the desktop program
// writes on Save for an input data file, and the engine's report, plot data
// and run notes for it with a fixed date, written into a folder.
//
//   web_reference IN OUTDIR
//   web_reference --time N IN   the median time of N analyses, in ms
//   web_reference --edit IN OUTDIR EDIT...
//                  the file and its stage files as Save writes them after
//                  the edits, in order, made through the model's calls:
//                  pressure=N, field=NAME=TEXT, switch=NAME=0|1,
//                  generate-py=0|1, title=TEXT, stages=N, stage=K, copy
//                  (the previous stage into the shown one); into NAME.edited
//                  and NAME.stK
//
// OUTDIR gets NAME.saved (the file as Save writes it), NAME.message (what
// the reader said, empty when it read everything), NAME.switched (the
// same after a switch to the other unit system) and NAME.ks5o,
// NAME.ks5p, NAME.ks5r (the analysis of IN's text, named as NAME.ks5d),
// NAME.summary (the library's summary text of that analysis),
// and the workbook of its graphs: NAME.xlsx as the desktop program exports
// it (workbook library), NAME.own.xlsx from the page's own writer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data_edit.h"
#include "excel_export.h"
#include "input_file_kind.h"
#include "input_forms.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "kestra/analysis.h"
#include "kestra/summary.h"
#include "project.h"
#include "units.h"
#include "workbook_content.h"
#include "workbook_writer.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// The median time of `repeat` analyses of `text`, one analyser reused as
// the page's worker reuses its own.
double MedianMilliseconds(const std::string& text, int repeat) {
  kestra::Analyser analyser;
  std::vector<double> times;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    analyser.Analyse(text);
    times.push_back(std::chrono::duration<double, std::milli>(
                        std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// One edit of --edit; false when it names nothing the model knows.
bool Edit(kestra::TProject& project, const std::string& edit) {
  kestra::TProgramData& d = project.Data();
  const size_t eq = edit.find('=');
  const std::string key = edit.substr(0, eq);
  const std::string value = eq == std::string::npos ? "" : edit.substr(eq + 1);
  if (key == "pressure") {
    d.ChoosePressureDistribution(std::stoi(value));
  } else if (key == "field") {
    const size_t at = value.find('=');
    const kestra::FormField* f = kestra::FindFormField(value.substr(0, at));
    if (!f || at == std::string::npos) return false;
    kestra::TDataEditModel entry;
    entry.SetIntegerOnly(f->integer);
    entry.SetText(value.substr(at + 1));
    kestra::StoreShown(d, *f, entry.Number());
  } else if (key == "switch") {
    const size_t at = value.find('=');
    const kestra::ApplyItem* item = kestra::FindApplyItem(value.substr(0, at));
    if (!item || at == std::string::npos) return false;
    if (d.Switch(item->which) != (value.substr(at + 1) == "1")) d.Toggle(item->which);
  } else if (key == "generate-py") {
    if ((d.GeneratePYCurves == 1) != (value == "1")) d.ToggleGeneratePYCurves();
  } else if (key == "title") {
    d.Title = kestra::TitleLine(value);
  } else if (key == "stages") {
    project.SetStageCount(std::stoi(value));
  } else if (key == "stage") {
    project.SwitchToStage(std::stoi(value));
  } else if (key == "copy") {
    project.CopyPreviousStage();
  } else {
    return false;
  }
  return true;
}

int EditRun(const fs::path& in, const fs::path& out, int count, char** edits) {
  const std::string name = in.filename().string();
  kestra::InputTables tables;
  kestra::TProject project(tables);
  project.OpenText(Read(in), name, kestra::KindFromExtension(name));
  for (int i = 0; i < count; ++i) {
    if (!Edit(project, edits[i])) {
      std::fprintf(stderr, "unknown edit: %s\n", edits[i]);
      return 2;
    }
  }
  kestra::ApplySwitchesToTables(project.Data());
  const std::string stem = in.stem().string();
  bool ok = Write(out / (stem + ".edited"), project.InputText());
  for (int k = 1; k <= project.Data().StageCount && project.Data().StageCount > 1; ++k) {
    ok = Write(out / (stem + ".st" + std::to_string(k)), project.StageText(k)) && ok;
  }
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--edit") {
    return EditRun(argv[2], argv[3], argc - 4, argv + 4);
  }
  if (argc == 4 && std::string(argv[1]) == "--time") {
    const int repeat = std::max(1, std::atoi(argv[2]));
    std::printf("%.3f\n", MedianMilliseconds(Read(argv[3]), repeat));
    return 0;
  }
  if (argc != 3) {
    std::fputs("usage: web_reference IN OUTDIR\n", stderr);
    return 2;
  }
  const fs::path in = argv[1], out = argv[2];
  const std::string name = in.filename().string();
  const std::string stem = in.stem().string();
  const std::string text = Read(in);

  kestra::InputTables tables;
  kestra::TProject project(tables);
  const std::string message =
      project.OpenText(text, name, kestra::KindFromExtension(name));
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
  kestra::ApplySwitchesToTables(project.Data());

  kestra::AnalysisOptions options;
  options.input_path = fs::path(name).replace_extension(".ks5d").string();
  options.time = {2015, 5, 16, 12, 0, 0};
  const kestra::AnalysisResults results = kestra::Analyse(text, options);

  bool ok = true;
  if (results.error.empty()) {
    kestra::ResultGraphs graphs;
    std::string error;
    kestra::WorkbookContent content;
    std::string own;
    const bool written =
        kestra::LoadPlotFile(graphs, results.plot,
                             kestra::PlotProjectOf(project.Data(), tables), &error) &&
        kestra::ExportGraphsToExcel(kestra::ExportedGraphs(graphs),
                                    (out / (stem + ".xlsx")).string(), &error) &&
        kestra::BuildWorkbookContent(kestra::ExportedGraphs(graphs), &content, &error) &&
        kestra::WriteWorkbookFile(content, &own, &error) &&
        Write(out / (stem + ".own.xlsx"), own);
    if (!written) std::fprintf(stderr, "%s: workbook: %s\n", name.c_str(), error.c_str());
    ok = written;
  }
  ok = Write(out / (stem + ".saved"), project.InputText()) && ok;
  ok = Write(out / (stem + ".message"), message) && ok;
  // The other unit system: the converted numbers' text must not depend on
  // the machine.
  project.Data().SetUnits(project.Data().Units == kestra::kSIUnits
                              ? kestra::kEnglishUnits
                              : kestra::kSIUnits);
  kestra::ApplySwitchesToTables(project.Data());
  ok = Write(out / (stem + ".switched"), project.InputText()) && ok;
  ok = Write(out / (stem + ".ks5o"), results.report) && ok;
  ok = Write(out / (stem + ".ks5p"), results.plot) && ok;
  ok = Write(out / (stem + ".ks5r"), results.notes) && ok;
  ok = Write(out / (stem + ".summary"), FormatSummary(Summarize(results))) && ok;
  if (!ok) std::fprintf(stderr, "%s: cannot write\n", out.string().c_str());
  return ok && message.empty() ? 0 : 1;
}
