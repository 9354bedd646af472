#include "earth_pressure.h"

#include "report_writer.h"
#include "soil_profile.h"
#include "soil_report.h"
#include "station_model.h"
#include "unit_labels.h"

namespace kestra {

RunError GenerateEarthPressure(const ProblemInput& p, const SupportInfo& sup,
                               std::string& report, std::string& notes,
                               std::string& console,
                               std::vector<std::string>& warnings,
                               std::vector<PressurePoint>& points,
                               std::vector<PressurePoint>& load_points,
                               double& SIGV_LP, bool texts) {
  const int IUNIT = p.control.IUNIT;
  const SoilInput& soil = p.soil;
  const UnitLabels u = UnitLabels::For(IUNIT);

  SoilProfile profile = SubdivideLayers(soil, IUNIT);
  if (texts) {
    WriteWallInformation(report, soil.wall, profile.GAMW, u);
    WriteSurchargeInformation(report, soil, u);
    WriteSoilInformation(report, profile, IUNIT);
  }
  if (profile.too_many_layers) return RunError::TooManySublayers;
  if (profile.LP < 1) return RunError::ExcavationOutsideProfile;
  if (!soil.surcharges.empty() && soil.wall.H < 1.0e-6)
    return RunError::FreeHeightNotPositive;

  ComputeOverburden(profile, soil);
  SIGV_LP = profile.SIGV_excavation;
  if (texts) {
    WriteOverburden(report, profile, u);
    WriteCoefficientHeading(report);
  }
  std::vector<EarthPressureCoefficients> k(profile.NL + 1);
  for (int i = 1; i <= profile.NL; ++i) {
    const Sublayer& s = profile.layer[i];
    // A sublayer whose top is the excavation level lies below it, also
    // when round-off puts its top a hair above H.
    const double ztop =
        SameDepth(s.ZTOP, soil.wall.H, p.wall.HINC) ? soil.wall.H : s.ZTOP;
    k[i] = RankineCoefficients(s.PHI, soil.wall.BETA, ztop, soil.wall.H);
    if (k[i].slope_warning) {
      const size_t from = notes.size();
      WriteSlopeWarning(notes);
      WriteSlopeWarning(report);
      warnings.push_back(JoinLines(std::string_view(notes).substr(from)));
    }
    if (texts) WriteCoefficientRow(report, i, k[i], s.KOPT);
    if (s.KOPT > 1.0e-7) {
      // The user's coefficient replaces Rankine's, without a cohesion term.
      k[i].KA = s.KOPT;
      k[i].SQKA = 0.0;
    }
  }
  RestoreTotalStressForClays(profile, soil);

  ActivePressure active;
  const double wall_length = p.wall.NINC * p.wall.HINC;
  const PressureError error =
      ComputeActivePressure(profile, k, soil, IUNIT, p.control.IEPOPT,
                            wall_length, p.wall.HINC, sup, active);
  if (texts) {
    WriteLayerForces(report, profile, active, u);
    if (active.water_section) WriteWaterForces(report, profile, active);
  }
  if (active.net_negative) {
    std::string line;
    WriteNetActiveNegative(line);
    console += line;
    report += line;
    warnings.push_back(JoinLines(line));
  }
  if (error == PressureError::TooManyPoints) return RunError::TooMuchData;
  if (error == PressureError::NoSupportForTrapezoid)
    return RunError::NoSupportForTrapezoid;
  points = std::move(active.points);
  // The loads take the profile every inch in either system: SI's points
  // every 0.05 m would catch a tension crack or a surcharge's peak near the
  // wall differently, and the same wall would load differently in metres.
  load_points = points;
  if (IUNIT == 2) {
    ActivePressure fine;
    if (ComputeActivePressure(profile, k, soil, IUNIT, p.control.IEPOPT,
                              wall_length, p.wall.HINC, sup, fine,
                              1 / 0.0254) == PressureError::None)
      load_points = std::move(fine.points);
  }
  return RunError::None;
}

}  // namespace kestra
