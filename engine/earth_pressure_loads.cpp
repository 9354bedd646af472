#include "earth_pressure_loads.h"

#include <cmath>
#include <fstream>

#include "free_format_reader.h"
#include "layout.h"
#include "plot_writer.h"
#include "report_writer.h"
#include "soil/earth_pressure.h"
#include "soil/soil_report.h"
#include "soil/surcharge.h"
#include "unit_labels.h"

namespace kestra {
namespace fs = std::filesystem;

std::vector<size_t> PrintedRows(size_t n, int IUNIT) {
  std::vector<size_t> rows;
  const size_t step = n <= 50 ? 1 : IUNIT == 1 ? 6 : IUNIT == 2 ? 4 : 1;
  for (size_t i = 0; i < n; i += step) rows.push_back(i);
  if (n > 0 && rows.back() != n - 1) rows.push_back(n - 1);
  return rows;
}

void AddPressureLoads(const std::vector<PressurePoint>& rows, double z_end,
                      StationModel& m) {
  const double ratio = std::round(StationRatio(z_end, m.HINC));
  // Pressure below the tip does not act on the wall.
  const int nst = ratio > m.NINC ? m.NINC : ratio < 0 ? 0 : static_cast<int>(ratio);
  double p = 0.0;
  size_t j = 0;
  // Each station takes the pressure of the increment around it; the two
  // ends of the loaded length have half an increment each, so that the
  // loads carry the diagram's force and moment at any spacing.
  for (int k = 0; k <= nst; ++k) {
    const double z = k * m.HINC;
    // A row on the station's depth reaches it, whichever side round-off put
    // it: at the excavation level two rows share the depth and the first
    // one holds the value there.
    while (j < rows.size() && DeeperThan(z, rows[j].depth, m.HINC)) ++j;
    if (j < rows.size()) {
      // Row "0" before the first is depth 0, pressure 0.
      const double d0 = j == 0 ? 0.0 : rows[j - 1].depth;
      const double p0 = j == 0 ? 0.0 : rows[j - 1].total;
      const double d1 = rows[j].depth, p1 = rows[j].total;
      p = d1 == d0 || SameDepth(z, d1, m.HINC)
              ? p1
              : p0 + (z - d0) * (p1 - p0) / (d1 - d0);
    }  // else no row reaches z: the station above's value again
    m.Q[StationIndex(k)] += k == 0 || k == nst ? p / 2 : p;
  }
}

namespace {

constexpr char kProfileScratch[] = "BMWALL.001";

ReadStatus ReadScratchProfile(std::string_view text,
                              std::vector<PressurePoint>& rows) {
  FreeFormatReader reader(text);
  int n = 0;
  if (!reader.ReadRecord(n) || n < 0)
    return {RunError::ScratchFile, 0, kProfileScratch};
  rows.resize(n);
  for (PressurePoint& r : rows)
    if (!reader.ReadRecord(r.depth, r.total, r.soil, r.surcharge))
      return {RunError::ScratchFile, 0, kProfileScratch};
  return {};
}

// The profile as the scratch file gives it back, each value to the three
// digits the file holds. Without a scratch folder the rounding is done on
// the numbers: writing and reading the text was most of an analysis.
ReadStatus ProfileAsWritten(const std::vector<PressurePoint>& points,
                            const RunOutputs& out,
                            std::vector<PressurePoint>& rows) {
  if (out.folder.empty()) {
    rows.resize(points.size());
    bool plain = true;
    for (size_t i = 0; i < points.size() && plain; ++i) {
      const PressurePoint& p = points[i];
      PressurePoint& r = rows[i];
      plain = ReadBackExp(p.depth, 3, r.depth) && ReadBackExp(p.total, 3, r.total) &&
              ReadBackExp(p.soil, 3, r.soil) &&
              ReadBackExp(p.surcharge, 3, r.surcharge);
    }
    if (plain) return {};
  }
  const std::string text = FormatPressureProfile(points);
  if (!WriteScratchFile(out, kProfileScratch, text))
    return {RunError::ScratchFile, 0, kProfileScratch};
  return ReadScratchProfile(text, rows);
}

void WritePlotPressureRows(std::string& plot,
                           const std::vector<PressurePoint>& rows,
                           const std::vector<size_t>& printed) {
  WriteFreeFormatLine(plot, {static_cast<int>(printed.size())});
  static const Layout kRow("(4(2X,E10.3))");
  for (size_t i : printed) {
    const PressurePoint& r = rows[i];
    // A soil pressure of exactly 0 would read as no value in the graphs.
    const LayoutValue values[] = {r.depth, r.total,
                                  r.soil == 0.0 ? 1.0e-7 : r.soil, r.surcharge};
    kRow.Write(plot, values);
  }
}

void KeepPressureRows(ProblemResults* problem,
                      const std::vector<PressurePoint>& rows,
                      const std::vector<size_t>& printed) {
  if (problem == nullptr) return;
  auto& kept = problem->pressure_rows;
  kept.clear();
  for (const PressurePoint& r : rows)
    kept.push_back({r.depth, r.total, r.soil, r.surcharge, 0});
  for (size_t i : printed) kept[i].printed = 1;
}

}  // namespace

bool WriteScratchFile(const RunOutputs& out, const char* name,
                      std::string_view text) {
  if (out.folder.empty()) return true;
  std::ofstream f(out.folder / name, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

ReadStatus ApplyEarthPressure(const ProblemInput& p, const SupportInfo& sup,
                              StationModel& m, RunOutputs& out) {
  const ControlRecord& c = p.control;
  const UnitLabels u = UnitLabels::For(c.IUNIT);
  std::vector<PressurePoint> rows, exact;
  std::vector<size_t> printed;
  double z_end = 0.0;

  if (c.IEPOPT == 1) {
    if (out.texts) {
      WriteSpecifiedPressureHeading(out.report);
      WritePressureColumnHeading(out.report, u);
    }
    const bool surcharges = p.has_soil && !p.soil.surcharges.empty();
    if (surcharges && p.soil.wall.H < 1.0e-6)
      return {RunError::FreeHeightNotPositive, 0, {}};
    const double wall_length = m.NINC * m.HINC;
    for (const PressureRow& given : p.pressures) {
      PressurePoint r;
      r.depth = given.depth;
      r.soil = given.pressure;
      if (surcharges)
        r.surcharge = SurchargePressureAtDepth(p.soil.surcharges, p.soil.wall.H,
                                               wall_length, given.depth) *
                      p.soil.wall.WA;
      r.total = r.soil + r.surcharge;
      if (out.texts) WritePressureRow(out.report, r.depth, r.soil);
      rows.push_back(r);
    }
    for (size_t i = 0; i < rows.size(); ++i) printed.push_back(i);
    z_end = rows.empty() ? 0.0 : rows.back().depth;
  } else if (c.IEPOPT > 1) {
    std::vector<PressurePoint> points;
    std::vector<std::string> unused;
    if (RunError e = GenerateEarthPressure(
            p, sup, out.report, out.notes, out.console,
            out.problem ? out.problem->warnings : unused, points, exact,
            out.SIGV_LP, out.texts);
        e != RunError::None)
      return {e, 0, {}};
    // The scratch file, the report and the plot data hold the profile to
    // three digits, as they always did; the loads take it unrounded (and
    // every inch in either system), since a depth rounded to three digits
    // lies up to 0.5 in off in inches and 5 mm off in metres, and the same
    // wall would load differently in the two systems beside the excavation
    // level and a trapezoid's corners.
    if (ReadStatus s = ProfileAsWritten(points, out, rows); !s.ok()) return s;
    for (auto* profile : {&rows, &exact}) {
      bool below = false;
      for (PressurePoint& r : *profile) {
        below = below || DeeperThan(r.depth, p.wall.H, m.HINC);
        const double width = below ? p.soil.wall.WP : p.soil.wall.WA;
        r.total *= width;
        r.soil *= width;
        r.surcharge *= width;
      }
    }
    if (out.texts) WritePressureColumnHeading(out.report, u);
    printed = PrintedRows(rows.size(), c.IUNIT);
    if (out.texts)
      for (size_t i : printed) WritePressureRow(out.report, rows[i].depth, rows[i].total);
    z_end = p.wall.H;
  }

  if (out.texts) WritePlotPressureRows(out.plot, rows, printed);
  KeepPressureRows(out.problem, rows, printed);
  // Loads are force per station.
  std::vector<PressurePoint>& loads = c.IEPOPT > 1 ? exact : rows;
  for (PressurePoint& r : loads) r.total *= m.HINC;
  AddPressureLoads(loads, z_end, m);
  return {};
}

}  // namespace kestra
