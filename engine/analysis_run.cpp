/*
 * Reads the input text as a sequence of problems and analyses each in turn, filling an
 * AnalysisResults with the report, plot data, notes and structured results. RunAnalysis clears the
 * outputs and the workspace. Driver::Run then loops through title, control, body, p-y curve table,
 * iteration, results and tiebacks. A terminator then ends the run or starts the next problem, and
 * the first failure writes an error and stops. RunState carries the problem count, first title and
 * last results between problems. AnalysisRun is the file-driven entry: it reads a names file from
 * its folder, runs the analysis and writes three result files.
 */
#include "analysis_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "beam_solver.h"
#include "free_format_reader.h"
#include "input_reader.h"
#include "iteration.h"
#include "layout.h"
#include "plot_writer.h"
#include "problem_input.h"
#include "py_curve_step.h"
#include "report_writer.h"
#include "results.h"
#include "run_notes.h"
#include "station_model.h"
#include "tiebacks.h"

namespace kestra {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t'))
    s.pop_back();
  return s;
}

bool ReadWholeFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  // After the open, only a hard read error fails; reaching the end of the file does not.
  return !in.bad();
}

bool WriteWholeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

struct NamesFile {
  std::string version;  // 12 characters
  std::string input, report, plot, notes;
};

// Eight lines; only the version text and the four paths matter here.
bool ReadNamesFile(const fs::path& path, NamesFile& names) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  std::istringstream in(text);
  std::string lines[8];
  int n = 0;
  while (n < 8 && std::getline(in, lines[n])) ++n;
  // Reading stops at eight lines, so later lines are ignored, and fewer than eight fail the whole
  // read.
  if (n < 8) return false;
  names.version = lines[0].substr(0, 12);
  // The first 12 characters of a short CRLF line can end in a carriage return, which is dropped
  // before padding to 12 columns.
  if (!names.version.empty() && names.version.back() == '\r')
    names.version.pop_back();
  names.version.resize(12, ' ');
  // Paths are cut at 255 characters and stripped of trailing spaces, tabs and carriage returns. A
  // path left empty makes the read fail.
  names.input = TrimRight(lines[4].substr(0, 255));
  names.report = TrimRight(lines[5].substr(0, 255));
  names.plot = TrimRight(lines[6].substr(0, 255));
  names.notes = TrimRight(lines[7].substr(0, 255));
  return !names.input.empty() && !names.report.empty() &&
         !names.plot.empty() && !names.notes.empty();
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Everything one run holds beside the workspace; most of it is rebuilt for
// every problem.
struct RunState {
  RunState(RunWorkspace& w, AnalysisResults& o) : ws(w), out(o) {}
  RunWorkspace& ws;
  AnalysisResults& out;
  int NPROB = 0;
  // Block count for WritePlotResults; it stays 1 unless a terminator sets it.
  int NBLK = 1;
  std::string first_title;
  SupportDepths supports;
  // Results held for the plot data file until the block is written.
  std::vector<StationResult> results;
  int results_unit = 0;
  // From this problem's generated earth pressure; 0 without one. A stage
  // does not inherit it from the stage before: each stage's p-y curves are
  // those of the stage analysed alone.
  double SIGV_LP = 0.0;
};

class Driver {
 public:
  explicit Driver(RunState& s) : s_(s) {}

  void Run(FreeFormatReader& in, const RunRequest& request) {
    AnalysisResults& out = s_.out;
    // Gets a pointer to problem_, so resetting problem_ at the top of each pass is what the reader
    // and curve builder see.
    RunOutputs outputs{out.report,  out.plot,  out.notes,
                       out.console, request.scratch_folder, s_.SIGV_LP,
                       &problem_,  request.texts};
    StationModel& model = s_.ws.model;
    StationArray& Y = s_.ws.Y;
    ProblemReader reader(in, outputs);
    for (;;) {
      ProblemInput p;
      // Each problem starts with empty results and no generated earth pressure.
      problem_ = ProblemResults{};
      s_.SIGV_LP = 0.0;
      ReadStatus status = reader.ReadTitle(p.title);
      if (!status.ok()) return Fail(status);
      ++s_.NPROB;
      if (s_.NPROB == 1) s_.first_title = p.title;
      status = reader.ReadControl(p.control);
      if (!status.ok()) return Fail(status);
      if (s_.NPROB > 1 && request.texts) out.report += "\n\n";
      TitleLine title{p.control.NSTAGE >= 2, s_.NPROB, s_.first_title, p.title};
      if (request.texts) {
        WriteReportHeader(out.report, request.version, request.files,
                          request.time);
        WriteTitleLine(out.report, title);
      }

      std::vector<TorqueEntry> torques;
      std::vector<Tieback> tiebacks;
      status = reader.ReadBody(p, model, torques, tiebacks, s_.supports);
      if (!status.ok()) return Fail(status);
      std::vector<PyCurveEntry> curves;
      status = BuildPyCurveTable(p, outputs, curves);
      if (!status.ok()) return Fail(status);

      // The title line is written again after whatever reading the body and building the curves
      // put in the report.
      if (request.texts) WriteTitleLine(out.report, title);
      const IterationOutcome it = Iterate(model, p.wall, curves, p.ei_curves,
                                          s_.ws.solver, Y,
                                          request.texts ? &out.notes : nullptr);
      // Either failure ends the run with an error, and this problem's results are not kept.
      if (it.stations_not_in_order)
        return Fail({RunError::StationsNotInOrder, 0, {}});
      if (it.singular) return Fail({RunError::Singular, 0, {}});
      ExtrapolateFictitious(model.NINC, Y);
      std::vector<StationResult> rows;
      // A failure of ComputeResults is also reported as a singular solution.
      if (!ComputeResults(model, Y, torques, rows, &it.QW, &it.SW))
        return Fail({RunError::Singular, 0, {}});
      // The heading and warnings are written even without texts, because warnings are taken from
      // this part of the report. RunAnalysis clears the report at the end.
      const size_t heading_at = out.report.size();
      WriteResultsHeading(out.report, it.iteration, it.off_curve,
                          it.exceed_count, it.open_count);
      WriteSolutionWarnings(out.report, it.instability, it.beyond_ei_curve);
      KeepHeadingWarnings(std::string_view(out.report).substr(heading_at));
      const UnitLabels labels = UnitLabels::For(p.control.IUNIT);
      // The table covers stations 0 to NINC, so with NINC 200 it is the first 201 rows.
      const auto table = std::span(rows).first(model.NINC + 1);
      if (request.texts) WriteResultsTable(out.report, table, labels);
      std::vector<TiebackForce> forces;
      if (!tiebacks.empty()) {
        forces = ComputeTiebackForces(tiebacks, Y, p.control.IUNIT, p.wall.WA);
        if (request.texts) WriteTiebackResults(out.report, forces, labels);
      }
      KeepProblem(p, it, table, forces, curves);
      // rows is moved out here. Its plot block is written from s_.results when the next problem
      // starts or at the end of the run.
      s_.results = std::move(rows);
      s_.results_unit = p.control.IUNIT;

      int ICONT = 0;
      status = reader.ReadTerminator(ICONT);
      if (!status.ok()) return Fail(status);
      // A terminator equal to NSTAGE, or 0, ends the run. A 9 continues with two plot blocks, and
      // any other value continues with NSTAGE blocks. With NSTAGE 3, ICONT 3 ends the run while
      // ICONT 9 continues with NBLK 2. The finished problem's plot block is written before the
      // next title is read.
      if (ICONT == p.control.NSTAGE) ICONT = 0;
      if (ICONT == 0) return;
      s_.NBLK = ICONT == 9 ? 2 : p.control.NSTAGE;
      if (request.texts) WritePlotBlock();
    }
  }

  void WritePlotBlock() {
    WritePlotResults(s_.out.plot, s_.NBLK, s_.results_unit, s_.results);
  }

  void Fail(const ReadStatus& status) {
    const size_t from = s_.out.report.size();
    WriteRunError(s_.out.report, status.error, status.line, status.detail);
    // The error text is only what WriteRunError just appended, taken from the end of the report
    // and passed through JoinLines.
    s_.out.error = JoinLines(std::string_view(s_.out.report).substr(from));
  }

 private:
  // The lines under the results heading's own two are warnings.
  void KeepHeadingWarnings(std::string_view text) {
    int lines = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view()
                                           : text.substr(end + 1);
      const std::string trimmed = Trimmed(line);
      // Counts non-blank lines. The first two are the heading, and every later one is kept as a
      // warning, trimmed of spaces.
      if (!trimmed.empty() && ++lines > 2)
        problem_.warnings.push_back(trimmed);
    }
  }

  void KeepProblem(const ProblemInput& p, const IterationOutcome& it,
                   std::span<const StationResult> table,
                   const std::vector<TiebackForce>& forces,
                   const std::vector<PyCurveEntry>& curves) {
    ProblemResults& r = problem_;
    // The title is cut at 70 characters, then trimmed of spaces at both ends.
    r.title = Trimmed(std::string_view(p.title).substr(0, 70));
    r.iterations = it.iteration;
    r.closed = it.open_count == 0;
    r.off_curve = it.off_curve;
    r.exceed_count = it.exceed_count;
    r.open_count = it.open_count;
    r.unstable = it.instability != Instability::kNone;
    r.unit_system = p.control.IUNIT;
    r.units = UnitNamesFor(p.control.IUNIT);
    r.stations.reserve(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
      const StationResult& t = table[i];
      r.stations.push_back({static_cast<int>(i), t.x, t.deflection, t.slope,
                            t.moment, t.shear, t.reaction, t.ei});
    }
    for (const TiebackForce& f : forces)
      r.tiebacks.push_back(
          {f.station, f.depth, f.horizontal, f.axial, f.per_tieback});
    const double HINC = p.wall.HINC;
    for (const PyCurveEntry& c : curves) {
      PyCurveUsed u;
      u.station = c.station;
      // Depth is the station times HINC, so station 4 at HINC 0.5 lies at depth 2.
      u.depth = c.station * HINC;
      u.continued = c.flag == 1;
      u.y = c.y;
      u.p.reserve(c.p.size());
      for (double v : c.p) u.p.push_back(v / HINC);  // held per station
      r.py_curves.push_back(std::move(u));
    }
    s_.out.problems.push_back(std::move(r));
  }

  RunState& s_;
  ProblemResults problem_;
};

}  // namespace

UnitNames UnitNamesFor(int IUNIT) {
  if (IUNIT == 1) return {"IN", "LBS", "LBS-IN", "LBS-IN**2", "LBS/IN"};
  if (IUNIT == 2) return {"M", "KN", "KN-M", "KN-M**2", "KN/M"};
  return {"L", "F", "F-L", "F-L**2", "F/L"};
}

LocalTime Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  LocalTime lt;
  // If the conversion fails, the default LocalTime is returned unchanged.
  if (localtime_r(&t, &tm) == nullptr) return lt;
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  return lt;
}

void RunAnalysis(const RunRequest& request, RunWorkspace& ws,
                 AnalysisResults& out) {
  // Every output is cleared first, so a reused AnalysisResults holds only this run.
  out.problems.clear();
  out.report.clear();
  out.plot.clear();
  out.notes.clear();
  out.console.clear();
  out.error.clear();
  // Nothing carries over from an earlier run of the workspace.
  ws.model = StationModel{};
  ws.Y.fill(0.0);

  RunState state(ws, out);
  Driver driver(state);
  // An unreadable input yields only the error; no problem is read.
  if (request.input_unreadable) {
    driver.Fail({RunError::CannotOpenInput, 0, std::string(request.files.input)});
  } else {
    FreeFormatReader reader(request.input_text);
    driver.Run(reader, request);
  }
  out.texts = request.texts;
  if (!request.texts) {
    // What was written on the way was only there to take warnings and the
    // error line from; half a report is no report.
    out.report.clear();
    out.plot.clear();
    out.notes.clear();
    return;
  }
  WriteEndOfAnalysis(out.report);
  // The last problem's plot block, which Run leaves unwritten when its loop ends.
  driver.WritePlotBlock();
}

// Tries the exact name first, then the first directory entry whose lowercase name matches. If none
// matches, or the folder cannot be listed, it returns the exact path, which then fails to open.
fs::path FindFileNoCase(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const std::string wanted = Lower(name);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (Lower(it->path().filename().string()) == wanted) return it->path();
  }
  return exact;
}

AnalysisRun::AnalysisRun(fs::path working_folder)
    : folder_(std::move(working_folder)) {}

bool AnalysisRun::Execute() {
  NamesFile names;
  if (!ReadNamesFile(FindFileNoCase(folder_, "NAMES.dat"), names)) {
    std::fputs(
        " PLEASE CREATE AN INPUT DATA FILE AND SAVE IT\n"
        " BEFORE COMPUTATION.  TRY IT AGAIN!\n",
        stderr);
    return false;
  }
  // Relative paths from the names file are taken from the working folder, not the current
  // directory.
  auto resolve = [this](const std::string& p) {
    fs::path path(p);
    return path.is_absolute() ? path : folder_ / path;
  };

  auto workspace = std::make_unique<RunWorkspace>();
  AnalysisResults results;
  std::string input;
  RunRequest request;
  request.input_unreadable = !ReadWholeFile(resolve(names.input), input);
  request.input_text = input;
  request.version = names.version;
  request.files = {names.input, names.report, names.plot};
  request.time = Now();
  // An empty working folder means the current directory for scratch files.
  request.scratch_folder = folder_.empty() ? fs::path(".") : folder_;
  RunAnalysis(request, *workspace, results);
  std::fputs(results.console.c_str(), stderr);

  // Write all three even when one fails.
  bool written = WriteWholeFile(resolve(names.report), results.report);
  // WriteWholeFile is on the left of &&, so it runs even when written is already false.
  written = WriteWholeFile(resolve(names.plot), results.plot) && written;
  written = WriteWholeFile(resolve(names.notes), results.notes) && written;
  if (!written) std::fputs(" KESTRA: CANNOT WRITE THE RESULT FILES\n", stderr);
  return written;
}

}  // namespace kestra
