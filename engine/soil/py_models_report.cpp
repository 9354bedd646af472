// Report tables and scratch-file lines of the p-y models.
#include <string>

#include "layout.h"
#include "py_models.h"

namespace kestra {
namespace {

// Heading line that names the side: the excavation side when the flag is set, the backfill side
// otherwise. Every case of WritePyCurveTable except 6 starts with it.
void WriteSideLine(std::string& out, bool excavation) {
  AppendLayout(out, excavation ? R"(/ / 9X "AT THE EXCAVATION SIDE")"
                               : R"(/ / 9X "AT THE BACKFILL SIDE")");
}

// Writes kCurvePoints rows, row k holding y[k] then p[k] in the given layout, so the caller's
// arrays decide what is printed.
void WritePoints(std::string& out, const char* layout,
                 const std::array<double, kCurvePoints>& y,
                 const std::array<double, kCurvePoints>& p) {
  const Layout& row = ParsedLayout(layout);
  for (int k = 0; k < kCurvePoints; ++k) {
    const LayoutValue values[] = {y[k], p[k]};
    row.Write(out, values);
  }
}

// One line holding the p- and y-multipliers exactly as the caller passes them; nothing is computed
// here.
void WriteMultipliers(std::string& out, double pm, double ym) {
  AppendLayout(out,
               R"(/ 21X " P-Multiplier = " E10.3 " Y-Multiplier = " E10.3)",
               {pm, ym});
}

}  // namespace

// Prints one p-y curve block: a side line, a heading with the input values at depth in.x, the
// kCurvePoints rows and, for most types, the multipliers. Each value list fills the layout's A, I,
// F, E and D fields in order, so a field added to a layout needs a value at the same place. In
// case 2 the 17 A fields take the two u.L2 entries plus three five-item groups, then the six F and
// D fields take in.x through in.e50.
void WritePyCurveTable(std::string& out, int type, const PyPointInput& in,
                       const PyCurve& cv,
                       const std::array<double, kCurvePoints>& y,
                       const std::array<double, kCurvePoints>& p, double pm,
                       double ym, const UnitLabels& u) {
  // in.phi is in radians and is printed in degrees with 3.1416 for pi, so 0.5236 prints as 30.0.
  const double phi_deg = in.phi * 180 / 3.1416;
  switch (type) {
    case 2:
      WriteSideLine(out, in.excavation_side);
      AppendLayout(
          out,
          R"(/ / 9X "DEPTH BELOW GS" 6X "DIAM" 8X "C" 9X "CAVG" 4X "GAMMA AVG" 6X "E50" / 15X A2 13X A2 5X 2(A3 A1 2A2 A1 2X) A3 A1 2A2 A1 / 9X F10.2 5X F10.3 3(1X D10.2) D12.4)",
          {u.L2, u.L2, u.F3, "/",  u.L2,  "**",     "2",   u.F3,
           "/",  u.L2, "**", "2",  u.F3,  "/",      u.L2,  "**",
           "3",  in.x, in.b, in.c, in.ca, in.gamma, in.e50});
      WritePoints(out, "21X 2F20.5", y, p);
      WriteMultipliers(out, pm, ym);
      break;
    // This heading also carries the Y and P column labels; "1X 20X" in its rows gives the same 21
    // blanks as 21X.
    case 3:
      WriteSideLine(out, in.excavation_side);
      AppendLayout(
          out,
          R"(/ / 10X "DEPTH BELOW GS" 5X "DIAM" 8X "C" 7X "CAVG" 4X "GAMMA AVG" 5X "E50" / 16X A2 12X A2 5X 3(A3 A1 A2 A2 A1 1X) / 10X F10.2 5X F10.3 3D10.2 D12.4 / 38X "Y" 19X "P" / 38X A2 15X A3 A1 A2)",
          {u.L2, u.L2, u.F3,  "/",      u.L2,   "**", "2",  u.F3, "/",
           u.L2, "**", "2",   u.F3,     "/",    u.L2, "**", "3",  in.x,
           in.b, in.c, in.ca, in.gamma, in.e50, u.L2, u.F3, "/",  u.L2});
      WritePoints(out, "1X 20X 2F20.5", y, p);
      WriteMultipliers(out, pm, ym);
      break;
    // Types 4 and 5 print the friction angle and the curve's own A, B and two pressures from cv in
    // place of cohesion.
    case 4:
      WriteSideLine(out, in.excavation_side);
      AppendLayout(
          out,
          R"(/ / 11X "DEPTH BELOW GS" 2X "DIAM" 3X "PHI" 2X "GAMMA AVG" 4X "A" 4X "B" 5X "PCT" 7X "PCD" / 17X A2 9X A2 9X A3 A1 A2 A2 A1 / 10X F10.2 4X 2F7.2 E9.2 2X 2F5.2 2E9.2 / / 38X "Y" 19X "P" / 38X A2 15X A3 A1 A2)",
          {u.L2, u.L2, u.F3, "/", u.L2, "**", "3", in.x, in.b, phi_deg,
           in.gamma, cv.A, cv.B, cv.pst, cv.psd, u.L2, u.F3, "/", u.L2});
      WritePoints(out, "21X 2F20.5", y, p);
      WriteMultipliers(out, pm, ym);
      break;
    case 5:
      WriteSideLine(out, in.excavation_side);
      // "Pu" and the letter phi as the one byte 0xED of code page 437.
      AppendLayout(out,
                   "/ / 5X \"DEPTH\" 6X \"DIAM\" 6X \"PHI\" 2X \"GAMMA AVG\" "
                   "8X \"A\" 9X "
                   "\"B\" 5X \"Puc\" 7X \"Pu\xED\" / 7X A2 8X A2 12X A3 A1 A2 "
                   "A2 A1 / 2F10.2 "
                   "F10.1 E10.3 2F10.2 2E10.3 / / 37X \"Y\" 19X \"P\" / 37X A2 "
                   "16X A3 A1 A2",
                   {u.L2, u.L2, u.F3, "/", u.L2, "**", "3", in.x, in.b, phi_deg,
                    in.gamma, cv.A, cv.B, cv.pc, cv.ps, u.L2, u.F3, "/", u.L2});
      // Rows use exponent form. Cases 5 and 6 end without the multiplier line.
      WritePoints(out, "21X 2E20.3", y, p);
      break;
    case 6:
      // The side goes into the depth heading rather than a separate line. The two strings differ
      // only in that 21-character label, so the columns below line up either way.
      AppendLayout(
          out,
          in.excavation_side
              ? R"(/ / 17X "DEPTH-EXCAVATION SIDE" 5X "DIAM" 8X "C" 7X / 30X A2 12X A2 5X A3 A1 A2 A2 A1 1X / 24X F10.2 5X F10.3 E10.1 / 38X "Y" 19X "P" / 38X A2 15X A3 A1 A2)"
              : R"(/ / 17X "DEPTH-BACKFILL SIDE  " 5X "DIAM" 8X "C" 7X / 30X A2 12X A2 5X A3 A1 A2 A2 A1 1X / 24X F10.2 5X F10.3 E10.1 / 38X "Y" 19X "P" / 38X A2 15X A3 A1 A2)",
          {u.L2, u.L2, u.F3, "/", u.L2, "**", "2", in.x, in.b, cv.su, u.L2,
           u.F3, "/", u.L2});
      WritePoints(out, "1X 20X 2D20.5", y, p);
      break;
    // in.k takes the column that cases 2 and 3 give to in.ca.
    case 7:
      WriteSideLine(out, in.excavation_side);
      AppendLayout(
          out,
          R"(/ / 14X "DEPTH" 5X "DIAM" 7X "Qu" 7X " Eu " 3X "GAMMA AVG" 6X "E50" / 16X A2 7X A2 4X 3(A3 A1 A2 A2 A1 1X) / 10X F10.2 F10.3 3E10.2 E12.3 / 37X "Y" 19X "P" / 37X A2 16X A3 A1 A2)",
          {u.L2, u.L2, u.F3, "/",      u.L2,   "**", "2",  u.F3, "/",
           u.L2, "**", "2",  u.F3,     "/",    u.L2, "**", "3",  in.x,
           in.b, in.c, in.k, in.gamma, in.e50, u.L2, u.F3, "/",  u.L2});
      WritePoints(out, "21X 2E20.3", y, p);
      WriteMultipliers(out, pm, ym);
      break;
    default: {  // soft clay
      WriteSideLine(out, in.excavation_side);
      // Heading, values and Y/P labels go out as three separate layouts.
      AppendLayout(
          out,
          R"(/ 9X "DEPTH BELOW GS" 6X "DIAM" 8X "C" 6X "GAMMA AVG" 6X "E50" / 15X A2 13X A2 5X A3 A1 A2 A2 A1 2X A3 A1 A2 A2 A1)",
          {u.L2, u.L2, u.F3, "/", u.L2, "**", "2", u.F3, "/", u.L2, "**", "3"});
      AppendLayout(out, "8X F10.2 6X F10.3 1X D10.4 1X D10.4 1X D12.4",
                   {in.x, in.b, in.c, in.gamma, in.e50});
      AppendLayout(out, R"(/ 37X "Y," A2 13X "P," A3 A1 A2)",
                   {u.L2, u.F3, "/", u.L2});
      // Function-local static, so the layout is parsed on the first soft clay table and reused
      // after that.
      static const Layout kRow("1X 20X 2F20.5");
      for (int k = 0; k < kCurvePoints; ++k) {
        const LayoutValue values[] = {y[k], p[k]};
        kRow.Write(out, values);
        // Any row after the first whose deflection in cv.y is below 1.0e-14 is followed by a
        // warning showing cv.K0. The test reads cv.y, while the printed row comes from y.
        if (k > 0 && cv.y[k] < 1.0e-14)
          AppendLayout(
              out,
              R"(/ 29X "**** WARNING ****" / 5X "DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM" / 5X "USED A SOIL MODULUS OF " D12.4)",
              {cv.K0});
      }
      WriteMultipliers(out, pm, ym);
      break;
    }
  }
}

// Writes the curve for the scratch file: one row per point with its 1-based number, then p before
// y, the reverse of the report's order.
void WritePyCurveFileLines(std::string& out, int type,
                           const std::array<double, kCurvePoints>& y,
                           const std::array<double, kCurvePoints>& p) {
  static const Layout kSiltOrWeakRock("I5 2(2X E10.3)");
  static const Layout kStrongRock("I5 1X 2E10.3");
  static const Layout kOther("I5 1X E10.3 1X E10.3");
  // Types 5 and 7 share one spacing, type 6 has another and all other types a third. All three
  // layouts carry the same I5 and two E10.3 fields and differ only in the blanks between them.
  const Layout& row = type == 5 || type == 7 ? kSiltOrWeakRock
                      : type == 6            ? kStrongRock
                                             : kOther;
  for (int k = 0; k < kCurvePoints; ++k) {
    const LayoutValue values[] = {k + 1, p[k], y[k]};
    row.Write(out, values);
  }
}

}  // namespace kestra
