#include "tiebacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis_run.h"
#include "run_text.h"

namespace kestra {
namespace {

AnalysisResults Analyse(const std::string& text) { return test::RunText(text); }

// A stiff wall on no soil, held only by two equal tiebacks at stations 2 and
// 8 of 10, with a load P at station 5. Equilibrium and symmetry give each
// tieback P/2 whatever EI is, so with the prestress load Q per station the
// deflection there is (P/2 + Q)/S: the tieback's horizontal stiffness read
// off the wall.
struct InclinedCase {
  const char* name;
  int IUNIT;
  double HINC, WA, P;              // HINC and WA in inches for English
  double area, modulus, L, s;      // L and s in feet for English
  double angle, prestress;
};

std::string TwoTiebackWall(const InclinedCase& c) {
  const double depth = 2 * c.HINC / (c.IUNIT == 1 ? 12 : 1);
  std::string ties;
  for (double d : {depth, 4 * depth})
    ties += std::to_string(d) + " " + std::to_string(c.area) + " " +
            std::to_string(c.modulus) + " " + std::to_string(c.L) + " " +
            std::to_string(c.angle) + " " + std::to_string(c.s) + " " +
            std::to_string(c.prestress) + "\n";
  return std::string("Wall held by two tiebacks\n") + std::to_string(c.IUNIT) +
         " 0 1 0 0 0 0 0 0 2\n10 " + std::to_string(c.HINC) + " 1E6 1E-9 0 " +
         std::to_string(c.WA) + "\n0 10 1 1E10\n1\n1 5 5 " +
         std::to_string(c.P) + " 0 0\n0\n" + ties + "0\n";
}

TEST(Tiebacks, HorizontalStiffnessOfAnInclinedTiebackIsAECos2OverSL) {
  // clang-format off
  const InclinedCase cases[] = {
      {"SI 0 deg",       2, 1.0,  1.0,  100.0,   0.001, 2e8,  10.0, 2.0, 0.0,  0.0},
      {"SI 30 deg",      2, 1.0,  1.0,  100.0,   0.001, 2e8,  10.0, 2.0, 30.0, 0.0},
      {"SI 30 deg, F0",  2, 1.0,  1.0,  100.0,   0.001, 2e8,  10.0, 2.0, 30.0, 20.0},
      {"SI 45 deg, F0",  2, 0.5,  2.0,  100.0,   0.001, 2e8,  10.0, 2.5, 45.0, 20.0},
      {"English 30 deg", 1, 12.0, 12.0, 10000.0, 1.5,   29e6, 30.0, 8.0, 30.0, 2000.0},
  };
  // clang-format on
  for (const InclinedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisResults r = Analyse(TwoTiebackWall(c));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.problems.size(), 1u);
    const ProblemResults& p = r.problems[0];
    ASSERT_EQ(p.tiebacks.size(), 2u);

    const double feet = c.IUNIT == 1 ? 12.0 : 1.0;
    const double cs = std::cos(c.angle * 3.1416 / 180);
    // One tieback every s serves WA/s of a tieback per analysis.
    const double S = c.area * c.modulus * cs * cs /
                     ((feet * c.s / c.WA) * (feet * c.L));
    const double Q = -c.prestress * cs * c.WA / (feet * c.s);
    const double expected = (c.P / 2 + Q) / S;
    for (const TiebackRow& t : p.tiebacks) {
      EXPECT_NEAR(p.stations[t.station].deflection, expected, 1e-6 * expected)
          << "station " << t.station;
      // The forces follow from equilibrium, not from the stiffness formula.
      EXPECT_NEAR(t.horizontal_force, -c.P / 2, 1e-6 * c.P);
      EXPECT_NEAR(t.axial_force, t.horizontal_force / cs, 1e-6 * c.P);
      EXPECT_NEAR(t.force_per_tieback, t.axial_force * feet * c.s / c.WA,
                  1e-6 * c.P);
    }
  }
}

}  // namespace
}  // namespace kestra
