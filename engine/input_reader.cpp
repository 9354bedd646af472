/*
 * ProblemReader reads one problem's records from the free-format reader in the order the file
 * holds them (control, wall, specified points, stiffness, loads, springs, tiebacks, modifiers,
 * pressure or soil data, user p-y curves, moment-EI curves). Each step echoes its records to the
 * report only when texts are on, and returns a ReadStatus whose first failure ends the read.
 * Stiffness, load, spring and tieback records are distributed into the StationModel as they are
 * read. ReadStiffnessAndLoads sets nsprings_ and the support depths that ReadBody then hands to
 * ApplyEarthPressure.
 */
#include "input_reader.h"

#include <cmath>

#include "soil/soil_profile.h"
#include "unit_labels.h"

namespace kestra {
namespace {

// FillError::None, and any value not named here, leaves the default status.
ReadStatus FromFill(FillError e) {
  ReadStatus s;
  if (e == FillError::StationsNotInOrder) s.error = RunError::StationsNotInOrder;
  if (e == FillError::StationOutsideWall) s.error = RunError::StationOutsideWall;
  return s;
}

ReadStatus TooMuchData() { return {RunError::TooMuchData, 0, {}}; }

constexpr int kMaxPyCurves = 400;
constexpr int kMaxEiCurves = 20;
constexpr int kMaxEiPoints = 100;

// Keeps the warning written to the report from `from` on among the
// problem's warnings.
void KeepWarning(RunOutputs& out, size_t from) {
  // Only when a problem collects results: the report text from `from` to its end becomes one
  // joined warning.
  if (out.problem)
    out.problem->warnings.push_back(
        JoinLines(std::string_view(out.report).substr(from)));
}

// `cover` holds every stiffness range distributed once more with EI 1. A
// station inside the wall left below 1 keeps only part of its EI: ranges
// that end and start at neighbouring stations share none, and each gives
// the end station only its half value.
void WarnPartialEi(const StationModel& cover, RunOutputs& out) {
  auto part = [&cover](int i) { return cover.EI[StationIndex(i)] < 1 - 1e-9; };
  // Stations 0 and NINC are never checked. A run of neighbouring partial stations gives one
  // warning: the inner loop stops at the first full station, so the run is first to i - 1, and
  // `zero` marks a run where any station got no EI at all.
  for (int i = 1; i < cover.NINC; ++i) {
    if (!part(i)) continue;
    const int first = i;
    bool zero = false;
    for (; i < cover.NINC && part(i); ++i)
      zero = zero || cover.EI[StationIndex(i)] < 1e-9;
    // The report size is taken before writing, so that KeepWarning gets only this warning's text.
    const size_t from = out.report.size();
    WritePartialEiWarning(out.report, first, i - 1, zero);
    KeepWarning(out, from);
  }
}

}  // namespace

ProblemReader::ProblemReader(FreeFormatReader& in, RunOutputs& out)
    : in_(in), out_(out), report_(out.report) {}

// InputError names the line the failed read looked at; Invalid names the line the last value came
// from.
ReadStatus ProblemReader::InputError() const {
  return {RunError::InvalidInput, in_.error_line(), in_.error()};
}

ReadStatus ProblemReader::Invalid(std::string detail) const {
  return {RunError::InvalidInput, in_.line(), std::move(detail)};
}

ReadStatus ProblemReader::ReadCount(int& count) {
  if (!in_.ReadRecord(count)) return InputError();
  // Zero is allowed and means no records follow.
  if (count < 0) return Invalid("NEGATIVE COUNT");
  return {};
}

ReadStatus ProblemReader::ReadTitle(std::string& title) {
  if (!in_.ReadLine(title)) return InputError();
  // resize pads a short title with blanks and cuts a longer one, so the title is always 80
  // characters.
  title.resize(80, ' ');
  return {};
}

ReadStatus ProblemReader::ReadControl(ControlRecord& c) {
  if (!in_.ReadRecord(c.IUNIT, c.NSPEC, c.NEIREC, c.NPYMOD, c.IEPOPT, c.IPYOPT,
                      c.NPYUSR, c.NSTAGE, c.NMEI, c.NTIE))
    return InputError();
  // IUNIT, IEPOPT, IPYOPT and NSTAGE are not range-checked here.
  for (int n : {c.NSPEC, c.NEIREC, c.NPYMOD, c.NPYUSR, c.NMEI, c.NTIE})
    if (n < 0) return Invalid("NEGATIVE COUNT");
  return {};
}

ReadStatus ProblemReader::ReadTerminator(int& ICONT) {
  if (!in_.ReadRecord(ICONT)) return InputError();
  return {};
}

ReadStatus ProblemReader::ReadBody(ProblemInput& p, StationModel& m,
                                   std::vector<TorqueEntry>& torques,
                                   std::vector<Tieback>& tiebacks,
                                   SupportDepths& supports) {
  const ControlRecord& c = p.control;
  if (out_.texts) WriteControlParameters(report_, c);
  if (ReadStatus s = ReadWall(p); !s.ok()) return s;
  // The model can only be sized once NINC and HINC are known, and the specified points must land
  // in it.
  m.Reset(p.wall.NINC, p.wall.HINC);
  if (ReadStatus s = ReadSpecified(p, m); !s.ok()) return s;

  // With NEIREC below 1, no stiffness, load, spring, tieback, modifier, pressure or soil records
  // are read at all.
  if (c.NEIREC >= 1) {
    if (ReadStatus s = ReadStiffnessAndLoads(p, m, torques, tiebacks, supports);
        !s.ok())
      return s;
    for (int i = 0; i < c.NPYMOD; ++i) {
      PyModifier mod;
      if (!in_.ReadRecord(mod.depth, mod.p_multiplier, mod.y_multiplier))
        return InputError();
      p.py_modifiers.push_back(mod);
    }
    if (c.IEPOPT == 1) {
      if (ReadStatus s = ReadPressureTable(p); !s.ok()) return s;
    }
    // With IEPOPT 1 and IPYOPT 2, both the pressure table and the soil data are read, in that
    // order.
    if (c.IEPOPT > 1 || c.IPYOPT == 2) {
      if (ReadStatus s = ReadSoilData(p); !s.ok()) return s;
      if (WaterWeightIgnoresUnits(c.IUNIT, p.soil.wall.ZWB, m.NINC * m.HINC)) {
        const size_t from = report_.size();
        WriteWaterWeightWarning(report_);
        KeepWarning(out_, from);
      }
    }
    // The support count is the spring records plus the tiebacks; nsprings_ was set by
    // ReadStiffnessAndLoads in this same call.
    const SupportInfo sup{nsprings_ + c.NTIE, supports.first, supports.last};
    if (ReadStatus s = ApplyEarthPressure(p, sup, m, out_); !s.ok()) return s;
    if (HasDataBeyondTip(m)) return {RunError::DataBeyondEnd, 0, {}};
  } else if (out_.texts) {
    WriteNoRecords(report_);
  }
  if (c.NPYUSR > 0) {
    if (ReadStatus s = ReadUserPyCurves(p); !s.ok()) return s;
  }
  return ReadMomentEiCurves(p);
}

ReadStatus ProblemReader::ReadWall(ProblemInput& p) {
  WallRecord& w = p.wall;
  if (!in_.ReadRecord(w.NINC, w.HINC, w.YALLOW, w.YCLOSE, w.H, w.WA))
    return InputError();
  // The limit is checked before the lower bound; a NaN HINC fails the test below because the
  // comparison is false.
  if (w.NINC > kMaxIncrements) return TooMuchData();
  if (w.NINC < 1) return Invalid("NUMBER OF INCREMENTS BELOW 1");
  if (!(w.HINC > 0.0)) return Invalid("INCREMENT LENGTH NOT POSITIVE");
  if (out_.texts) WriteWallRecord(report_, w, UnitLabels::For(p.control.IUNIT));
  return {};
}

ReadStatus ProblemReader::ReadSpecified(ProblemInput& p, StationModel& m) {
  const int n = p.control.NSPEC;
  if (n > kMaxSpecified) return TooMuchData();
  if (n == 0) {
    if (out_.texts) WriteNoRecords(report_);
    return {};
  }
  if (out_.texts) WriteSpecifiedHeading(report_);
  // Starts at the index of station -1, so the first point may be station 0; the same variable is
  // passed to every AddSpecifiedPoint call in this loop.
  int last_index = StationIndex(-1);
  for (int i = 0; i < n; ++i) {
    SpecifiedPoint sp;
    if (!in_.ReadRecord(sp.case_code, sp.station, sp.deflection, sp.slope))
      return InputError();
    if (ReadStatus s = FromFill(AddSpecifiedPoint(m, sp.case_code, sp.station,
                                                  sp.deflection, sp.slope,
                                                  last_index));
        !s.ok())
      return s;
    // Echoed only after the point is accepted, so a rejected point never reaches the report.
    if (out_.texts) WriteSpecifiedPoint(report_, sp);
    p.specified.push_back(sp);
  }
  return {};
}

ReadStatus ProblemReader::ReadStiffnessAndLoads(
    ProblemInput& p, StationModel& m, std::vector<TorqueEntry>& torques,
    std::vector<Tieback>& tiebacks, SupportDepths& supports) {
  const ControlRecord& c = p.control;
  if (out_.texts) WriteStiffnessHeading(report_, UnitLabels::For(c.IUNIT));
  // Codes other than 2 (continued) are taken as 1 (not continued).
  auto kont_of = [](int code) { return code == 2 ? 1 : 0; };
  auto ei_at = [&m](int station) {
    return m.HasStation(station) ? m.EI[StationIndex(station)] : 0.0;
  };

  RecordDistributor stiffness;
  // WarnPartialEi looks in this model for stations that received less than the whole EI.
  StationModel cover;  // the same ranges with EI 1
  cover.Reset(m.NINC, m.HINC);
  RecordDistributor covering;
  for (int i = 0; i < c.NEIREC; ++i) {
    int from = 0, to = 0, code = 0;
    StationValues v;
    if (!in_.ReadRecord(from, to, code, v.EI)) return InputError();
    FillError e;
    const int k = stiffness.Add(m, from, to, kont_of(code), v, e);
    if (e != FillError::None) return FromFill(e);
    covering.Add(cover, from, to, kont_of(code), StationValues{1.0}, e);
    if (out_.texts)
      WriteStiffnessRecord(report_, k, from, to, kont_of(code),
                         {v.EI, 0.0, 0.0, 0.0, 0.0, 0.0});
  }

  int nloads = 0;
  if (ReadStatus s = ReadCount(nloads); !s.ok()) return s;
  RecordDistributor loads;
  for (int i = 0; i < nloads; ++i) {
    int code = 0, from = 0, to = 0;
    double q = 0, t = 0, axial = 0;
    if (!in_.ReadRecord(code, from, to, q, t, axial)) return InputError();
    StationValues v;
    v.Q = q;
    v.T = t;
    v.P = -axial;  // compression is read positive, held negative
    FillError e;
    const int k = loads.Add(m, from, to, kont_of(code), v, e);
    if (e != FillError::None) return FromFill(e);
    // Torque per station, kept at the record's first station: t = 100 with HINC = 5 gives 10.
    if (t != 0.0) torques.push_back({from, t / (2 * p.wall.HINC)});
    if (out_.texts)
      WriteStiffnessRecord(report_, k, from, to, kont_of(code),
                         {ei_at(from), q, 0.0, t, 0.0, axial});
  }

  int nsprings = 0;
  if (ReadStatus s = ReadCount(nsprings); !s.ok()) return s;
  // Kept for the support count in ReadBody.
  nsprings_ = nsprings;
  RecordDistributor springs;
  for (int i = 0; i < nsprings; ++i) {
    int from = 0, to = 0, code = 0;
    StationValues v;
    if (!in_.ReadRecord(from, to, code, v.S, v.R)) return InputError();
    FillError e;
    const int k = springs.Add(m, from, to, kont_of(code), v, e);
    if (e != FillError::None) return FromFill(e);
    // Only single-station records set a support depth: the first record sets the first, the last
    // record sets the last. A range record leaves that depth unchanged.
    if (from == to) {
      if (i == 0) supports.first = from * p.wall.HINC;
      if (i == nsprings - 1) supports.last = from * p.wall.HINC;
    }
    if (out_.texts)
      WriteStiffnessRecord(report_, k, from, to, kont_of(code),
                         {ei_at(from), 0.0, v.S, 0.0, v.R, 0.0});
  }
  for (int i = 0; i < c.NTIE; ++i) {
    TiebackInput in;
    if (!in_.ReadRecord(in.depth, in.area, in.modulus, in.unbonded_length,
                        in.angle, in.spacing, in.prestress))
      return InputError();
    // Stored before it is checked, so p.tiebacks also holds a record that fails.
    p.tiebacks.push_back(in);
    if (!(p.wall.WA > 0.0))
      return Invalid("WIDTH FOR EARTH PRESSURE NOT POSITIVE");
    Tieback t;
    if (!MakeTieback(in, c.IUNIT, p.wall.HINC, p.wall.WA, t))
      return Invalid("TIEBACK SPACING OR UNBONDED LENGTH NOT POSITIVE");
    // A tieback is a single-station record that continues no chain.
    StationValues v;
    v.S = t.S;
    v.Q = t.Q;
    FillError e;
    // Tiebacks go into the same distributor as the spring records, after them.
    const int k = springs.Add(m, t.station, t.station, 0, v, e);
    if (e != FillError::None) return FromFill(e);
    if (out_.texts)
      WriteStiffnessRecord(report_, k, t.station, t.station, 0,
                         {ei_at(t.station), t.Q, t.S, 0.0, 0.0, 0.0});
    const double depth = t.station * p.wall.HINC;
    // A tieback sets the first support only when there are no spring records; the last tieback
    // always overrides the last support.
    if (nsprings == 0 && i == 0) supports.first = depth;
    if (i == c.NTIE - 1) supports.last = depth;
    tiebacks.push_back(t);
  }
  // Runs once, after every stiffness range has been added to `cover`.
  WarnPartialEi(cover, out_);
  return {};
}

ReadStatus ProblemReader::ReadPressureTable(ProblemInput& p) {
  int n = 0;
  if (ReadStatus s = ReadCount(n); !s.ok()) return s;
  for (int i = 0; i < n; ++i) {
    PressureRow r;
    if (!in_.ReadRecord(r.depth, r.pressure)) return InputError();
    p.pressures.push_back(r);
  }
  return {};
}

ReadStatus ProblemReader::ReadSoilData(ProblemInput& p) {
  p.has_soil = true;
  SoilInput& soil = p.soil;
  WallConfiguration& w = soil.wall;
  if (!in_.ReadRecord(w.H, w.WA, w.WP, w.ZWB, w.ZWE, w.MODFAC, w.IWATER,
                      w.BETA))
    return InputError();
  LegacySurcharge& l = soil.legacy;
  if (!in_.ReadRecord(l.QPRE, l.distance, l.point_load, l.line_load,
                      l.strip_load, l.strip_width))
    return InputError();
  int nsur = 0;
  if (ReadStatus s = ReadCount(nsur); !s.ok()) return s;
  for (int i = 0; i < nsur; ++i) {
    SurchargeLoad sl;
    if (!in_.ReadRecord(sl.type, sl.magnitude, sl.x, sl.width))
      return InputError();
    // E.g. 1500 becomes 1.5.
    if (p.control.IUNIT == 2) {  // distances are written in millimetres
      sl.x /= 1000;
      sl.width /= 1000;
    }
    soil.surcharges.push_back(sl);
  }
  int nlayers = 0;
  if (ReadStatus s = ReadCount(nlayers); !s.ok()) return s;
  for (int i = 0; i < nlayers; ++i) {
    SoilLayerInput layer;
    auto& t = layer.top;
    auto& b = layer.bottom_values;
    // Each layer takes three records; the first read that fails stops the rest.
    if (!in_.ReadRecord(layer.type, layer.bottom) ||
        !in_.ReadRecord(t[0], t[1], t[2], t[3], t[4], t[5]) ||
        !in_.ReadRecord(b[0], b[1], b[2], b[3], b[4], b[5]))
      return InputError();
    soil.layers.push_back(layer);
  }
  return {};
}

ReadStatus ProblemReader::ReadPoints(int count,
                                     std::vector<CurvePoint>& points) {
  // Catches a negative npts from both kinds of curve.
  if (count < 0) return Invalid("NEGATIVE COUNT");
  for (int j = 0; j < count; ++j) {
    CurvePoint pt;
    if (!in_.ReadRecord(pt.x, pt.y)) return InputError();
    points.push_back(pt);
  }
  return {};
}

ReadStatus ProblemReader::ReadUserPyCurves(ProblemInput& p) {
  // Checked before any curve is read.
  if (p.control.NPYUSR > kMaxPyCurves) return TooMuchData();
  for (int i = 0; i < p.control.NPYUSR; ++i) {
    UserPyCurve curve;
    int npts = 0;
    if (!in_.ReadRecord(curve.station, npts, curve.p_multiplier,
                        curve.y_multiplier))
      return InputError();
    if (ReadStatus s = ReadPoints(npts, curve.points); !s.ok()) return s;
    p.py_curves.push_back(std::move(curve));
  }
  return {};
}

ReadStatus ProblemReader::ReadMomentEiCurves(ProblemInput& p) {
  if (p.control.NMEI > kMaxEiCurves) return TooMuchData();
  for (int i = 0; i < p.control.NMEI; ++i) {
    MomentEiCurve curve;
    int npts = 0;
    if (!in_.ReadRecord(curve.from, curve.to, npts)) return InputError();
    // Checked for each curve, on top of the NMEI limit.
    if (npts > kMaxEiPoints) return TooMuchData();
    if (ReadStatus s = ReadPoints(npts, curve.points); !s.ok()) return s;
    p.ei_curves.push_back(std::move(curve));
  }
  return {};
}

}  // namespace kestra
