#include "py_curve_step.h"

#include <cmath>
#include <optional>

#include "layout.h"
#include "plot_writer.h"
#include "report_writer.h"
#include "soil/py_generation.h"
#include "station_model.h"
#include "unit_labels.h"

namespace kestra {
namespace {

// The generated curves as the curve file gives them back, without its
// text: each point rounded to the three digits the file holds, the depth
// exact (it is written in full). Nothing when a value would not read back
// that way; the text is then written and read.
std::optional<ReadStatus> CurvesAsRead(const PyCurveFile& file, double HINC,
                                       int IUNIT, std::vector<PyCurveEntry>& curves,
                                       std::string* plot, std::string& console) {
  if (file.count != static_cast<int>(file.curves.size())) return std::nullopt;
  std::vector<GeneratedPoints> points(file.curves.size());
  for (size_t c = 0; c < file.curves.size(); ++c) {
    const GeneratedPyCurve& g = file.curves[c];
    if (!std::isfinite(g.depth)) return std::nullopt;
    for (int side = 0; side < 2; ++side)
      for (int k = 0; k < kCurvePoints; ++k) {
        const int at = 1 + side * kCurvePoints + k;
        if (!ReadBackExp(g.p[side][k], 3, points[c].p[at]) ||
            !ReadBackExp(g.y[side][k], 3, points[c].y[at]))
          return std::nullopt;
      }
  }
  const int n = file.count;
  WriteFreeFormatLine(console, {n});
  if (plot) WriteFreeFormatLine(*plot, {IUNIT, n});
  if (n > 400) return ReadStatus{RunError::TooMuchData, 0, {}};
  for (size_t c = 0; c < file.curves.size(); ++c) {
    PyCurveEntry& e = curves.emplace_back();
    StartGeneratedCurve(file.curves[c].depth, HINC, 0, e, plot);
    MirrorGeneratedCurve(points[c], e, plot);
    for (double& p : e.p) p *= HINC;
  }
  return ReadStatus{};
}

}  // namespace

ReadStatus BuildPyCurveTable(const ProblemInput& p, RunOutputs& out,
                             std::vector<PyCurveEntry>& curves) {
  const ControlRecord& c = p.control;
  const UnitLabels u = UnitLabels::For(c.IUNIT);
  const double HINC = p.wall.HINC;
  const bool generate = c.IPYOPT == 2;
  const int nuser = static_cast<int>(p.py_curves.size());

  if (!generate && nuser == 0) {
    WritePlotCurveCount(out.plot, c.IUNIT, 0);
    return {};
  }

  std::string user_lines;  // the user curves as the curve file holds them
  if (nuser > 0) {
    if (out.texts) WriteUserCurvesHeading(out.report);
    if (!generate) WritePlotCurveCount(out.plot, c.IUNIT, nuser);
    int previous_flag = 0;
    for (const UserPyCurve& uc : p.py_curves) {
      // A curve at or below the excavation level is continued to the next.
      const int flag =
          !generate && !DeeperThan(p.wall.H, uc.station * HINC, HINC) ? 1 : 0;
      if (out.texts)
        WriteUserCurve(out.report, uc, flag, previous_flag, generate, u);
      previous_flag = flag;
      PyCurveEntry e;
      e.station = uc.station;
      e.flag = flag;
      if (!generate) WriteFreeFormatLine(out.plot, {uc.station, static_cast<int>(uc.points.size())});
      WriteFreeFormatLine(user_lines, {uc.station, static_cast<int>(uc.points.size())});
      int index = 0;
      for (const CurvePoint& pt : uc.points) {
        const double y = pt.x * uc.y_multiplier, pp = pt.y * uc.p_multiplier;
        if (!generate) WriteFreeFormatLine(out.plot, {y, pp});
        WriteFreeFormatLine(user_lines, {++index, pp, y});
        e.y.push_back(y);
        e.p.push_back(pp * HINC);
      }
      if (e.station < -1) return {RunError::StationOutsideWall, 0, {}};
      curves.push_back(std::move(e));
    }
    if (!generate) return {};
    curves.clear();  // read back from the curve file with the generated ones
  }

  PyGenerationInput gin;
  gin.problem = &p;
  gin.SIGV_LP = out.SIGV_LP;
  gin.user_lines = user_lines;
  gin.user_curves = nuser;
  gin.texts = out.texts;
  PyCurveFile file;
  std::string detail;
  std::vector<std::string> unused;
  if (RunError e = GeneratePyCurves(gin, out.report, file, detail, out.console,
                                    out.problem ? out.problem->warnings : unused);
      e != RunError::None)
    return {e, 0, detail};
  // The curves pass as the scratch file holds them: without a scratch
  // folder they are rounded as it would round them, not written and read.
  std::string* plot = out.texts ? &out.plot : nullptr;
  std::optional<ReadStatus> direct;
  if (out.folder.empty() && nuser == 0)
    direct = CurvesAsRead(file, HINC, c.IUNIT, curves, plot, out.console);
  if (direct) {
    if (!direct->ok()) return *direct;
  } else {
    const std::string text = PyCurveFileText(gin, file);
    if (!WriteScratchFile(out, "soildata", text))
      return {RunError::ScratchFile, 0, "soildata"};
    if (ReadStatus s = ReadPyCurveFile(text, p.py_curves, HINC, c.IUNIT, curves,
                                       plot, out.console);
        !s.ok())
      return s;
  }
  if (curves.empty() && out.texts) WriteNoRecords(out.report);
  return {};
}

}  // namespace kestra
