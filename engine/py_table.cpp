/*
 * Turns the p-y curves into the spring and load terms of the wall equations, and reads those
 * curves from the curve file. ReadPyCurveFile fills the PyCurveEntry list in file order. User
 * curves are kept as stored; generated curves are placed by StartGeneratedCurve and reshaped by
 * MirrorGeneratedCurve; every p is then scaled by HINC. Before each solution AddPyLines linearises
 * every curve at the current deflections through Linearize, adding b to QW and m to SW. Chained
 * curves are blended over the stations between them. AscendingCurves is found once and passed to
 * each AddPyLines call of an analysis.
 */
#include "py_table.h"

#include <algorithm>
#include <cmath>

#include "free_format_reader.h"
#include "layout.h"
#include "plot_writer.h"

namespace kestra {

// The segment of Y: the first point from the second on at or above Y, or
// the last segment (off the curve) when there is none. With the points in
// ascending order a binary search finds the point the scan would.
PyLine Linearize(const PyCurveEntry& c, double Y, bool& off_curve,
                 bool ascending) {
  // Fewer than two points give no segment: the zero line is returned, flagged off the curve.
  const size_t n = c.y.size();
  if (n < 2) {
    off_curve = true;
    return {};
  }
  // The last segment is the fallback whenever no point at or above Y is found.
  size_t k = n - 2;  // segment (k, k+1), 0-based
  // With exactly two points the one segment is taken and off_curve is set whatever Y is.
  if (n < 3) {
    off_curve = true;
  } else if (ascending && !std::isnan(Y)) {
    // lower_bound from the second point gives the first y not below Y. That is the point where the
    // scan stops, on Y < y or Y == y.
    const auto at = std::lower_bound(c.y.begin() + 1, c.y.end(), Y);
    if (at == c.y.end()) {
      off_curve = true;
    } else {
      k = static_cast<size_t>(at - c.y.begin()) - 1;
      // Below the first point the first segment is still extended, but the deflection counts as
      // off the curve.
      if (Y < c.y[0]) off_curve = true;
    }
  } else {
    bool found = false;
    for (size_t j = 1; j < n; ++j) {
      if (Y < c.y[j]) {
        if (Y < c.y[0]) off_curve = true;
        k = j - 1;
        found = true;
        break;
      }
      if (Y == c.y[j]) {
        k = j - 1;
        found = true;
        break;
      }
    }
    if (!found) off_curve = true;
  }
  const double dy = c.y[k + 1] - c.y[k];
  // Two points at the same deflection give no slope, so the zero line is returned rather than
  // dividing by zero.
  if (dy == 0.0) return {};
  // Example: points (y 0, p 0) and (y 1, p -10) give m = 10 and b = 0, so p = b - mY = -10 at Y =
  // 1.
  const double m = -(c.p[k + 1] - c.p[k]) / dy;
  return {m * c.y[k] + c.p[k], m};
}

std::vector<char> AscendingCurves(const std::vector<PyCurveEntry>& curves) {
  std::vector<char> ascending(curves.size());
  for (size_t c = 0; c < curves.size(); ++c)
    ascending[c] = std::is_sorted(curves[c].y.begin(), curves[c].y.end());
  return ascending;
}

namespace {

void AddLine(StationArray& QW, StationArray& SW, int station, const PyLine& l,
             double factor) {
  QW[StationIndex(station)] += l.b * factor;
  SW[StationIndex(station)] += l.m * factor;
}

}  // namespace

// off_curve is only ever set here and in Linearize, never cleared, so it must come in false.
bool AddPyLines(const std::vector<PyCurveEntry>& curves,
                const std::vector<char>& ascending, int NINC,
                const StationArray& Y, StationArray& QW, StationArray& SW,
                bool& off_curve) {
  // c0 is the curve whose flag opened a pair still waiting for its partner. Example: flags 1, 1, 0
  // at stations 0, 5, 10 blend curves one and two over 0-5, then curves two and three over 5-10.
  // Station 5 gets half of curve two's line from each pair.
  bool pairing = false;
  size_t c0 = 0;
  for (size_t c = 0; c < curves.size(); ++c) {
    if (!pairing) {
      c0 = c;
      // A flagged curve met outside a pair adds nothing yet; if it is the last curve it never gets
      // a partner and adds nothing.
      if (curves[c].flag == 1) {
        pairing = true;  // c starts a pair
        continue;
      }
    }
    const PyCurveEntry& a = curves[c0];
    const PyCurveEntry& b = curves[c];
    const int l0 = a.station, l2 = b.station, d = l2 - l0;
    // Stations of a pair must not decrease. On false, the lines already added stay in QW and SW.
    if (d < 0) return false;
    if (d == 0) {
      // Only a lone curve (c == c0) adds here, found by the scan; a pair at one station adds
      // nothing.
      if (c == c0 && l0 <= NINC && l0 >= -1)
        AddLine(QW, SW, l0, Linearize(a, Y[StationIndex(l0)], off_curve), 1.0);
    } else if (l0 < NINC && l0 >= -1) {
      const int end = l2 > NINC ? NINC : l2;
      const bool up_a = ascending[c0], up_b = ascending[c];
      PyLine first_mix, end_mix;
      for (int j = l0; j <= end; ++j) {
        const double y = Y[StationIndex(j)];
        const PyLine la = Linearize(a, y, off_curve, up_a);
        const PyLine lb = Linearize(b, y, off_curve, up_b);
        // t runs from 0 at l0 to 1 at l2; at j = l0 + d/2 the line is the mean of the two.
        const double t = static_cast<double>(j - l0) / d;
        const PyLine mix{la.b + (lb.b - la.b) * t, la.m + (lb.m - la.m) * t};
        AddLine(QW, SW, j, mix, 1.0);
        if (j == l0) first_mix = mix;
        if (j == end) end_mix = mix;
      }
      // Half is taken back at the two ends, so a station shared by two
      // pairs gets the full line and the ends of a chain half lines.
      AddLine(QW, SW, l0, first_mix, -0.5);
      if (end != l0) AddLine(QW, SW, end, end_mix, -0.5);
    }
    // A flagged end curve opens the next pair with itself, so a chain shares its inner stations.
    if (b.flag == 1) {
      c0 = c;
      pairing = true;
    } else {
      pairing = false;
    }
  }
  return true;
}

namespace {

// Every file error is a ScratchFile error whose detail names SOILDATA and the record that failed.
ReadStatus FileError(const char* what) {
  return {RunError::ScratchFile, 0, std::string("SOILDATA: ") + what};
}

}  // namespace

void StartGeneratedCurve(double depth, double HINC, int nuser, PyCurveEntry& e,
                         std::string* plot) {
  // Generated curves are flagged 1, so each is blended with the curve after it.
  e.station = NearestStation(depth, HINC);
  e.flag = 1;
  // 33 in the header is the count of points MirrorGeneratedCurve writes after it.
  static const Layout kHeader("(1X,F10.2,1X,I5)");
  // Without user curves the depth is written in F10.2; with them the station is written
  // free-format, as the user curves' headers are.
  if (!plot) {
  } else if (nuser == 0) {
    const LayoutValue values[] = {depth, 33};
    kHeader.Write(*plot, values);
  } else {
    WriteFreeFormatLine(*plot, {e.station, 33});
  }
}

void MirrorGeneratedCurve(const GeneratedPoints& g, PyCurveEntry& e,
                          std::string* plot) {
  e.y.reserve(33);
  e.p.reserve(33);
  // Backfill branch (points 18-34) mirrored to negative deflection, then
  // the excavation branch (points 2-17) with its resistance negated.
  for (int j = 1; j <= 17; ++j) {
    // Points 34 down to 18 come first, with their deflection negated; point 1 is never used.
    e.y.push_back(-g.y[35 - j]);
    e.p.push_back(g.p[35 - j]);
  }
  // Points 2 to 17 keep their deflection and have their resistance negated.
  for (int j = 18; j <= 33; ++j) {
    e.y.push_back(g.y[j - 16]);
    e.p.push_back(-g.p[j - 16]);
  }
  if (plot)
    for (size_t k = 0; k < e.y.size(); ++k) WriteFreeFormatLine(*plot, {e.y[k], e.p[k]});
}

ReadStatus ReadPyCurveFile(std::string_view text, const std::vector<UserPyCurve>& user,
                           double HINC, int IUNIT, std::vector<PyCurveEntry>& curves,
                           std::string* plot, std::string& console) {
  FreeFormatReader in(text);
  int n = 0;
  // A missing or negative count fails; zero is a file with no curves.
  if (!in.ReadRecord(n) || n < 0) return FileError("NO CURVE COUNT");
  WriteFreeFormatLine(console, {n});
  if (plot) WriteFreeFormatLine(*plot, {IUNIT, n});
  // Above 400 curves the read stops before any curve is read.
  if (n > 400) return {RunError::TooMuchData, 0, {}};
  const int nuser = static_cast<int>(user.size());
  for (int c = 0; c < n; ++c) {
    PyCurveEntry e;
    // Only the count of user curves is taken from user; their stations and points come from the
    // file.
    if (c < nuser) {
      int station = 0, count = 0;
      if (!in.ReadRecord(station, count) || count < 0) return FileError("BAD USER CURVE");
      e.station = station;
      // User curves read from the file are never continued.
      e.flag = 0;
      // The count is read, not trusted: a bad one fails at its points.
      const size_t expected = static_cast<size_t>(std::min(count, 1024));
      e.y.reserve(expected);
      e.p.reserve(expected);
      if (plot) WriteFreeFormatLine(*plot, {station, count});
      for (int k = 0; k < count; ++k) {
        int index = 0;
        double p = 0, y = 0;
        // A point record holds index, p, y in that order; the index is read and not checked.
        if (!in.ReadRecord(index, p, y)) return FileError("BAD USER CURVE POINT");
        e.y.push_back(y);
        e.p.push_back(p);
        if (plot) WriteFreeFormatLine(*plot, {y, p});
      }
    } else {
      double depth = 0;
      int count = 0;
      // The header's count is read but never used: exactly 34 points follow.
      if (!in.ReadRecord(depth, count)) return FileError("BAD CURVE HEADER");
      StartGeneratedCurve(depth, HINC, nuser, e, plot);
      GeneratedPoints points;
      for (int k = 1; k <= 34; ++k) {
        int index = 0;
        if (!in.ReadRecord(index, points.p[k], points.y[k]))
          return FileError("BAD CURVE POINT");
      }
      MirrorGeneratedCurve(points, e, plot);
    }
    // p becomes force per station, times HINC, as the user curves are at build time.
    for (double& p : e.p) p *= HINC;
    curves.push_back(std::move(e));
  }
  return {};
}

}  // namespace kestra
