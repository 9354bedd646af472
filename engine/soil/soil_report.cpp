/*
 * Writes the soil and wall sections of the report into the caller's string, each after a banner
 * from WriteBanner. The sections cover wall and surcharge input, the sublayer table and effective
 * stresses from a SoilProfile, earth pressure coefficient rows one per call, and active soil and
 * water forces for sublayers above the excavation. FormatPressureProfile alone builds and returns
 * its own string: a count line, then one row per pressure point. Each value list fills its
 * layout's fields in order, with unit labels taken from UnitLabels.
 */
#include "soil_report.h"

#include <string_view>

#include "layout.h"
#include "plot_writer.h"
#include "report_writer.h"

namespace kestra {

void WriteWallInformation(std::string& out, const WallConfiguration& w,
                          double GAMW, const UnitLabels& u) {
  WriteBanner(out, "*                WALL INFORMATION                *");
  // Five E10.3 A3 pairs for heights, widths and water depths come first, then GAMW with five label
  // pieces, then BETA and MODFAC with no label.
  AppendLayout(
      out,
      R"(/ 6X "FREE HEIGHT OF WALL                    = " E10.3 A3 / 6X "WIDTH FOR EARTH PRESSURE, WA           = " E10.3 A3 / 6X "WIDTH FOR SOIL RESISTANCE, WP          = " E10.3 A3 / 6X "DEPTH TO THE WATER TABLE AT BACKFILL   = " E10.3 A3 / 6X "DEPTH TO THE WATER TABLE AT EXCAVATION = " E10.3 A3 / 6X "UNIT WEIGHT OF WATER                   = " E10.3 A4 A1 A2 A2 A1 / 6X "SLOPE OF THE BACKFILL (deg.)           = " E10.3 / 6X "MODIFICATION FOR ACTIVE EARTH PRESSURE = " E10.3 /)",
      {w.H, u.L3, w.WA, u.L3, w.WP, u.L3, w.ZWB, u.L3, w.ZWE, u.L3, GAMW, u.F4,
       "/", u.L2, "**", "3", w.BETA, w.MODFAC});
}

void WriteSurchargeInformation(std::string& out, const SoilInput& soil,
                               const UnitLabels& u) {
  WriteBanner(out, "*              SURCHARGE INFORMATION             *");
  AppendLayout(out,
               R"(/ 6X "UNIFORM SURFACE PRESSURE     =" E10.3 A4 A1 A2 A2 A1)",
               {soil.legacy.QPRE, u.F4, "/", u.L2, "**", "2"});
  // Loads are numbered from 1 in input order, whatever their type.
  int n = 0;
  for (const SurchargeLoad& s : soil.surcharges) {
    ++n;
    // Type 3 prints as a strip load, type 2 as a line load, and any other type as a point load.
    if (s.type == 3) {
      AppendLayout(
          out,
          R"(/ 6X "SURCHARGE LOADING NO.        = " I10 / 6X "STRIP LOAD                   = " E10.3 A4 A1 A2 A2 A1 / 6X "WIDTH OF THE STRIP LOAD      = " E10.3 A3 / 6X "HORIZONTAL DISTANCE BETWEEN  = " E10.3 A3 / 6X "WALL AND MIDDLE OF STRIP WIDTH          " /)",
          {n, s.magnitude, u.F4, "/", u.L2, "**", "2", s.width, u.L3, s.x,
           u.L3});
    } else if (s.type == 2) {
      AppendLayout(
          out,
          R"(/ 6X "SURCHARGE LOADING NO.        = " I10 / 6X "LINE LOAD                    = " E10.3 A4 A1 A2 / 6X "HORIZONTAL DISTANCE BETWEEN  = " E10.3 A3 / 6X "THE WALL AND SURCHARGE         " /)",
          {n, s.magnitude, u.F4, "/", u.L2, s.x, u.L3});
    } else {
      AppendLayout(
          out,
          R"(/ 6X "SURCHARGE LOADING NO.        = " I10 / 6X "POINT LOAD                   = " E10.3 A4 / 6X "HORIZONTAL DISTANCE BETWEEN  = " E10.3 A3 / 6X "THE WALL AND SURCHARGE         " /)",
          {n, s.magnitude, u.F4, s.x, u.L3});
    }
  }
}

void WriteSoilInformation(std::string& out, const SoilProfile& p, int IUNIT) {
  WriteBanner(out, "*                SOIL INFORMATION                *");
  // For unit codes other than 1 and 2, only the banner is written.
  if (IUNIT != 1 && IUNIT != 2) return;
  AppendLayout(
      out,
      R"(/ 7X "         TOTAL   COHESION/       TOTAL UNIT" / 7X "LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP")");
  if (IUNIT == 1)
    AppendLayout(
        out,
        R"(7X "NO." 6X "FT" 8X "PSI" 7X "DEG" 5X "PCI" 5X "T OR F" 3X "FT")");
  else
    AppendLayout(
        out,
        R"(7X "NO." 6X " M" 8X "kPa" 7X "DEG" 3X "kN/M^3" 4X "T OR F" 3X " M")");
  // L1 prints DRAINED as a logical T or F.
  static const Layout kRow("7X I3 F10.2 F11.1 F8.1 F9.3 5X L1 F10.2");
  // In English units THICK and ZTOP are divided by 12, so a THICK of 120 prints as 10.00 under FT.
  // Strength, PHI and weight print as stored.
  const double feet = IUNIT == 1 ? 12.0 : 1.0;  // depths in feet in English
  for (int i = 1; i <= p.NL; ++i) {
    const Sublayer& s = p.layer[i];
    const LayoutValue values[] = {i,       s.THICK / feet, s.C,
                                  s.PHI,   s.GAMMA,        s.DRAINED,
                                  s.ZTOP / feet};
    kRow.Write(out, values);
  }
}

void WriteOverburden(std::string& out, const SoilProfile& p,
                     const UnitLabels& u) {
  WriteBanner(out, "*            EFFECTIVE OVERBURDEN STRESS         *");
  AppendLayout(out,
               R"(/ 6X "          DEPTH                     STRESS       ")");
  AppendLayout(out, "16X A3 22X A4 A1 A2 A2 A1 /",
               {u.L3, u.F4, "/", u.L2, "**", "2"});
  static const Layout kRow("12X E10.3 17X E10.3");
  for (int i = 1; i <= p.NL; ++i) {
    // Depths print as stored, without the feet conversion used in the soil table.
    const LayoutValue values[] = {p.layer[i].ZTOP, p.layer[i].SIGV};
    kRow.Write(out, values);
  }
}

void WriteCoefficientHeading(std::string& out) {
  WriteBanner(out, "* ACTIVE AND PASSIVE EARTH PRESSURE COEFFICIENT  *");
  AppendLayout(
      out,
      R"(6X "  LAYER         ACTIVE EARTH     PASSIVE EARTH   " "  OPTIONAL EARTH" / 6X "   NO.          COEFFICIENT      COEFFICIENT     " "  COEFFICIENT   ")");
}

void WriteSlopeWarning(std::string& out) {
  AppendLayout(
      out,
      R"(/ / "**** WARNING ******" / "THE BACKFILL SLOPE ANGLE SHOULD BE LESS THAN THE 'INTERNAL FRICTION ANGLE OF SAND.")");
}

void WriteCoefficientRow(std::string& out, int i,
                         const EarthPressureCoefficients& k, double KOPT) {
  // KOPT is passed separately from KA and KP in the coefficients.
  AppendLayout(out, "10X I2 9X E10.3 8X E10.3 8X E10.3", {i, k.KA, k.KP, KOPT});
}

void WriteLayerForces(std::string& out, const SoilProfile& p,
                      const ActivePressure& a, const UnitLabels& u) {
  WriteBanner(out, "*      ACTIVE EARTH PRESSURE OF EACH LAYER       *");
  AppendLayout(
      out,
      R"(6X " LAYER    PA1     Z1       PA2     Z2         PA3     Z3" "        PA4")");
  AppendLayout(
      out,
      R"(6X "  NO" 1X A4 A1 A2 A2 A1 2X A3 2X A4 A1 A2 A2 A1 2X A3 4X A4 A1 A2 A2 A1 2X A3 4X A4 A1 A2 A2 A1 /)",
      {u.F4, "/", u.L2, "**", "2", u.L3, u.F4, "/", u.L2, "**", "2", u.L3,
       u.F4, "/", u.L2, "**", "2", u.L3, u.F4, "/", u.L2, "**", "2"});
  // I2, three force-depth pairs and PA4 make eight values per row.
  static const Layout kRow("6X I2 3(1X F10.2 1X F6.2) 1X F10.2");
  // Only sublayers above the excavation sublayer LP are listed, so with LP 0 or 1 the table stays
  // empty.
  for (int i = 1; i < p.LP; ++i) {
    const LayerForces& f = a.forces[i];
    const LayoutValue values[] = {i, f.PA1, f.Z1, f.PA2, f.Z2, f.PA3, f.Z3, f.PA4};
    kRow.Write(out, values);
  }
}

void WriteWaterForces(std::string& out, const SoilProfile& p,
                      const ActivePressure& a) {
  WriteBanner(out, "*      ACTIVE WATER PRESSURE OF EACH LAYER       *");
  AppendLayout(
      out,
      R"(6X " LAYER    PW1     Z1       PW2     Z2                " / 6X "  NO             " /)");
  static const Layout kRow("6X I2 2(1X F10.2 1X F6.2)");
  for (int i = 1; i < p.LP; ++i) {
    const LayerForces& f = a.forces[i];
    // Sublayers without a water row are skipped, so the printed layer numbers can jump.
    if (!f.water_row) continue;
    // PW1 and PW2 are printed with their signs flipped.
    const LayoutValue values[] = {i, -f.PW1, f.Z1, -f.PW2, f.Z2};
    kRow.Write(out, values);
  }
}

void WriteNetActiveNegative(std::string& out) {
  AppendLayout(out, R"(/ / 5X "Net active pressure is negative." /)");
}

std::string FormatPressureProfile(const std::vector<PressurePoint>& points) {
  std::string out;
  // The count line comes first, so an empty vector produces only that line.
  WriteFreeFormatLine(out, {static_cast<int>(points.size())});
  static const Layout kRow("5X E10.3 4X E10.3 4X E10.3 4X E10.3");
  for (const PressurePoint& pt : points) {
    const LayoutValue values[] = {pt.depth, pt.total, pt.soil, pt.surcharge};
    kRow.Write(out, values);
  }
  return out;
}

}  // namespace kestra
