#include "soil/active_pressure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestra {
namespace {

struct Case {
  SoilInput soil;
  SoilProfile profile;
  std::vector<EarthPressureCoefficients> k;

  Case(double H, double ZWB, std::vector<SoilLayerInput> layers, int IWATER = 0) {
    soil.wall.H = H;
    soil.wall.ZWB = ZWB;
    soil.wall.ZWE = 100000;
    soil.wall.IWATER = IWATER;
    soil.layers = std::move(layers);
    profile = SubdivideLayers(soil, 1);
    ComputeOverburden(profile, soil);
    k.resize(profile.NL + 1);
    for (int i = 1; i <= profile.NL; ++i)
      k[i] = RankineCoefficients(profile.layer[i].PHI, 0, profile.layer[i].ZTOP, H);
  }
  ActivePressure Run(int option = 2, double wall_length = 480,
                     SupportInfo sup = {}) {
    ActivePressure a;
    EXPECT_EQ(ComputeActivePressure(profile, k, soil, 1, option, wall_length,
                                    12, sup, a),
              PressureError::None);
    return a;
  }
};

SoilLayerInput Layer(int type, double bottom, double gamma, double c, double phi) {
  SoilLayerInput l;
  l.type = type;
  l.bottom = bottom;
  l.top = {gamma, c, phi, 0.0, 0.0, 0.0};
  return l;
}

// Rankine: p = gamma z Ka above the excavation; below it the soil part keeps
// the value at the excavation level.
TEST(ActivePressure, DrySandFollowsRankine) {
  Case c(120, 10000, {Layer(4, 480, 0.0694, 0, 30)});
  const ActivePressure a = c.Run();
  ASSERT_EQ(a.points.size(), 481u);
  for (const PressurePoint& pt : a.points) {
    const double expected = 0.0694 * std::min(pt.depth, 120.0) / 3;
    EXPECT_NEAR(pt.total, std::max(expected, 1e-12 * 1), 1e-3 * expected + 1e-9)
        << "depth " << pt.depth;
  }
  EXPECT_NEAR(a.points[120].total, 2.776, 1e-3);
  EXPECT_NEAR(a.points[480].total, 2.776, 1e-3);
  // Per-layer resultant: 0.5 gamma H^2 Ka at two thirds of H.
  EXPECT_NEAR(a.forces[1].PA2, 0.5 * 0.0694 * 120 * 120 / 3, 1e-3);
  EXPECT_DOUBLE_EQ(a.forces[1].Z2, 80);
  EXPECT_FALSE(a.net_negative);
}

TEST(ActivePressure, CohesionOpensATensionCrackAndFloorsThePressure) {
  Case c(120, 10000, {Layer(1, 480, 0.06, 5.0, 0)});
  const ActivePressure a = c.Run();
  const LayerForces& f = a.forces[1];
  EXPECT_EQ(f.PA1, 0.0);
  // Below the crack depth 2c/gamma = 166.7 in nothing pushes within 120 in.
  EXPECT_EQ(f.PA4, 0.0);
  EXPECT_TRUE(a.net_negative);
  for (size_t m = 1; m < a.points.size(); ++m)
    EXPECT_DOUBLE_EQ(a.points[m].total, (m + 1) * 1e-12) << m;
}

TEST(ActivePressure, WaterAboveTheExcavationIsAlwaysInTheProfile) {
  Case c(120, 60, {Layer(4, 480, 0.07, 0, 30)}, /*IWATER=*/0);
  const ActivePressure a = c.Run();
  EXPECT_TRUE(a.water_section);
  EXPECT_TRUE(a.forces[2].water_row);
  EXPECT_NEAR(a.forces[2].PW2, -0.5 * 0.036 * 60 * 60, 1e-12);
  // At 120 in: soil 0.07*60/3 + (0.07-0.036)*60/3, water 0.036*60.
  const double expected = (0.07 * 60 + 0.034 * 60) / 3 + 0.036 * 60;
  EXPECT_NEAR(a.points[120].total, expected, 1e-5);
}

// The point on the excavation level is neither above nor below it, also
// when H is a hair off the layer boundary that the profile takes for it.
TEST(ActivePressure, ExcavationWaterAtAPointAHairOffH) {
  auto run = [](double H) {
    Case c(H, 0, {Layer(4, 120, 0.07, 0, 30), Layer(4, 480, 0.07, 0, 30)});
    c.soil.wall.ZWE = 60;
    return c.Run();
  };
  const ActivePressure exact = run(120);
  for (double hair : {1 + 1e-9, 1 - 1e-9}) {
    SCOPED_TRACE(hair > 1 ? "+1e-9" : "-1e-9");
    const ActivePressure a = run(120 * hair);
    ASSERT_EQ(a.points.size(), exact.points.size());
    for (size_t m = 0; m < a.points.size(); ++m)
      EXPECT_NEAR(a.points[m].total, exact.points[m].total, 1e-9)
          << "point " << m;
  }
}

TEST(ActivePressure, TrapezoidForOneSupport) {
  Case c(120, 10000, {Layer(4, 480, 0.0694, 0, 30)});
  const ActivePressure plain = c.Run(2);
  const ActivePressure a = c.Run(3, 480, {1, 40.0, 40.0});
  ASSERT_EQ(a.points.size(), 482u) << "the excavation point is written twice";
  const double pmax = 1.3 * a.PTOT * 3 / (2 * 120);
  const double d1 = 2 * 40.0 / 3, d2 = 40.0, d3 = 2 * 80.0 / 3;
  EXPECT_NEAR(a.points[10].total, pmax * 10 / d1, 1e-12);
  EXPECT_NEAR(a.points[50].total, pmax, 1e-12);
  EXPECT_NEAR(a.points[100].total, pmax - (100 - d1 - d2) * pmax / d3, 1e-12);
  EXPECT_DOUBLE_EQ(a.points[120].depth, 120);
  EXPECT_DOUBLE_EQ(a.points[121].depth, 120);
  EXPECT_DOUBLE_EQ(a.points[121].total, plain.points[120].total);
  EXPECT_DOUBLE_EQ(a.points[0].total, plain.points[0].total);
}

// Several supports (Terzaghi and Peck's diagram as FHWA's GEC-4 gives it):
// rising over 2/3 of the depth to the first support, falling over 2/3 of the
// height below the last, and holding 1.3 PTOT in all, whatever the supports.
TEST(ActivePressure, TrapezoidForSeveralSupportsHolds1Point3TimesTheForce) {
  Case c(120, 10000, {Layer(4, 480, 0.0694, 0, 30)});
  for (const auto& [z1, zn] : {std::pair{30.0, 75.0}, {10.0, 110.0}, {60.0, 60.5}}) {
    const ActivePressure a = c.Run(3, 480, {2, z1, zn});
    const double pmax = 1.3 * a.PTOT / (120 - z1 / 3 - (120 - zn) / 3);
    double area = 0.0;  // points every inch down to the excavation level
    for (int m = 1; m <= 120; ++m)
      area += (a.points[m - 1].total + a.points[m].total) / 2;
    EXPECT_NEAR(a.points[static_cast<int>(z1)].total, pmax, 1e-9 * pmax) << z1;
    EXPECT_NEAR(area, 1.3 * a.PTOT, 0.01 * a.PTOT) << z1 << " " << zn;
  }
}

// The rows end at the wall tip; soil below it carries no wall. A profile
// that ends above the tip keeps all its rows.
TEST(ActivePressure, RowsEndAtTheWallTip) {
  struct Row {
    double wall_length;
    int option;
    size_t points;  // the trapezoid writes the excavation point twice
    double last_depth;
  };
  // clang-format off
  const Row rows[] = {
      {360,   2, 361, 360},
      {360,   3, 362, 360},
      {200.4, 2, 201, 200},  // the tip between two points: the count rounds
      {200.5, 2, 202, 201},  // halves away from zero
      {200.5 * (1 - 1e-9), 2, 202, 201},  // also when a hair short of the half
      {130,   2, 131, 130},  // tip just below the excavation
      {600,   2, 481, 480},  // soil ends above the tip
      {600,   3, 482, 480},
  };
  // clang-format on
  Case c(120, 10000, {Layer(4, 480, 0.0694, 0, 30)});
  Case wet(120, 300, {Layer(4, 480, 0.0694, 0, 30)});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.wall_length);
    const ActivePressure a = c.Run(r.option, r.wall_length, {1, 40.0, 40.0});
    ASSERT_EQ(a.points.size(), r.points);
    EXPECT_NEAR(a.points.back().depth, r.last_depth, 1e-9);
  }
  const ActivePressure a = wet.Run(2, 130);
  ASSERT_EQ(a.points.size(), 131u);
  EXPECT_NEAR(a.points.back().depth, 130, 1e-9);
}

TEST(ActivePressure, TrapezoidNeedsASupport) {
  Case c(120, 10000, {Layer(4, 480, 0.0694, 0, 30)});
  ActivePressure a;
  EXPECT_EQ(ComputeActivePressure(c.profile, c.k, c.soil, 1, 3, 480, 12, {}, a),
            PressureError::NoSupportForTrapezoid);
}

}  // namespace
}  // namespace kestra
