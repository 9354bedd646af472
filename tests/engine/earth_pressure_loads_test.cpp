#include "earth_pressure_loads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tiebacks.h"

namespace kestra {
namespace {

TEST(EarthPressureLoads, PrintedRowsFollowTheStepRule) {
  const std::vector<size_t> english = PrintedRows(51, 1);
  const std::vector<size_t> expected = {0, 6, 12, 18, 24, 30, 36, 42, 48, 50};
  EXPECT_EQ(english, expected);
  EXPECT_EQ(PrintedRows(50, 1).size(), 50u);
  const std::vector<size_t> si = PrintedRows(53, 2);
  EXPECT_EQ(si.front(), 0u);
  EXPECT_EQ(si[1], 4u);
  EXPECT_EQ(si.back(), 52u);
  EXPECT_EQ(PrintedRows(61, 1).back(), 60u) << "the step reaches the last row";
  EXPECT_EQ(PrintedRows(61, 1).size(), 11u);
  EXPECT_EQ(PrintedRows(80, 3).size(), 80u) << "free units: every row";
}

TEST(EarthPressureLoads, StationLoadsInterpolateBetweenRows) {
  StationModel m;
  m.Reset(10, 2.0);
  // A row at depth 0: stations interpolate between the first two rows.
  const std::vector<PressurePoint> rows = {{0.0, 10.0, 0, 0}, {10.0, 30.0, 0, 0}};
  AddPressureLoads(rows, 10.0, m);
  EXPECT_DOUBLE_EQ(m.Q[StationIndex(0)], 5.0) << "the top's half increment";
  EXPECT_DOUBLE_EQ(m.Q[StationIndex(1)], 14.0);
  EXPECT_DOUBLE_EQ(m.Q[StationIndex(4)], 26.0);
  EXPECT_DOUBLE_EQ(m.Q[StationIndex(5)], 15.0) << "the last depth's half increment";
  EXPECT_EQ(m.Q[StationIndex(6)], 0.0);
  StationModel deep;
  deep.Reset(10, 2.0);
  AddPressureLoads({{5.0, 10.0, 0, 0}}, 40.0, deep);
  EXPECT_EQ(deep.Q[StationIndex(0)], 0.0) << "from depth 0, pressure 0";
  EXPECT_DOUBLE_EQ(deep.Q[StationIndex(1)], 4.0);
  EXPECT_DOUBLE_EQ(deep.Q[StationIndex(3)], 8.0) << "no row reaches: the value above";
  EXPECT_DOUBLE_EQ(deep.Q[StationIndex(10)], 4.0) << "the tip's half increment";
  EXPECT_EQ(deep.Q[StationIndex(11)], 0.0) << "nothing below the tip";
}

// Each station carries the pressure of the increment around it, the two
// end stations of the loaded length half of one: the loads add up to the
// diagram's force at any spacing and to its moment within the trapezoidal
// rule's error for z p(z), L h^2 / 12 times 2 dp/dz = h^2 here: a quarter
// at every halving (full end stations erred by p h / 2, first order).
TEST(EarthPressureLoads, StationLoadsCarryTheDiagramsForceAndMoment) {
  // A linear diagram from 2 at the top to 8 at depth 6 (per unit length).
  const double force = (2.0 + 8.0) / 2 * 6, moment = 2.0 * 18 + 6.0 / 2 * 24;
  for (int n : {6, 12, 60}) {
    SCOPED_TRACE(n);
    StationModel m;
    m.Reset(2 * n, 6.0 / n);
    const double h = m.HINC;
    AddPressureLoads({{0.0, 2.0 * h, 0, 0}, {6.0, 8.0 * h, 0, 0}}, 6.0, m);
    double f = 0, mo = 0;
    for (int k = 0; k <= m.NINC; ++k) {
      f += m.Q[StationIndex(k)];
      mo += m.Q[StationIndex(k)] * k * h;
    }
    EXPECT_NEAR(f, force, 1e-9 * force);
    EXPECT_NEAR(mo, moment, 1.0001 * h * h);
  }
}

// The excavation level holds two rows, the apparent pressure's value and
// then the full one; the station there takes the first whichever side of
// the row round-off puts the station's depth.
TEST(EarthPressureLoads, StationOnADepthTwoRowsShareTakesTheFirst) {
  const std::vector<PressurePoint> rows = {
      {5.9, 2.0, 0, 0}, {6.0, 0.5, 0, 0}, {6.0, 50.0, 0, 0}, {6.1, 51.0, 0, 0}};
  for (double hinc : {0.1, 0.1 * (1 + 1e-9), 0.1 * (1 - 1e-9)}) {
    SCOPED_TRACE(hinc);
    StationModel m;
    m.Reset(100, hinc);
    AddPressureLoads(rows, 6.0, m);
    EXPECT_NEAR(m.Q[StationIndex(59)], 2.0, 1e-6);
    EXPECT_NEAR(m.Q[StationIndex(60)], 0.25, 1e-6) << "half an increment";
    EXPECT_EQ(m.Q[StationIndex(61)], 0.0)
        << "nothing below the excavation level";
  }
}

TEST(Tiebacks, StationSpringAndPrestress) {
  TiebackInput in;
  in.depth = 10;  // ft
  in.area = 1.5;
  in.modulus = 29e6;
  in.unbonded_length = 20;
  in.angle = 0;
  in.spacing = 8;
  in.prestress = 50000;
  Tieback t;
  ASSERT_TRUE(MakeTieback(in, 1, 12.0, 12.0, t));
  EXPECT_EQ(t.station, 10);
  EXPECT_DOUBLE_EQ(t.S, 1.5 * 29e6 / ((12 * 8 / 12.0) * (12 * 20)));
  EXPECT_DOUBLE_EQ(t.Q, -50000 * 12.0 / (12 * 8));
  in.angle = 15;
  ASSERT_TRUE(MakeTieback(in, 2, 0.5, 1.0, t));
  EXPECT_EQ(t.station, 20);
  const double c = std::cos(15 * 3.1416 / 180);
  EXPECT_DOUBLE_EQ(t.S, 1.5 * 29e6 * c * c / ((8 / 1.0) * 20));
  EXPECT_DOUBLE_EQ(t.Q, -50000 * c * 1.0 / 8);
  in.spacing = 0;
  EXPECT_FALSE(MakeTieback(in, 2, 0.5, 1.0, t));

  StationArray Y{};
  Y[StationIndex(20)] = 0.01;
  ASSERT_TRUE(MakeTieback([&] { auto i = in; i.spacing = 8; return i; }(), 2, 0.5, 1.0, t));
  const auto forces = ComputeTiebackForces({t}, Y, 2, 1.0);
  ASSERT_EQ(forces.size(), 1u);
  EXPECT_DOUBLE_EQ(forces[0].horizontal, t.Q - 0.01 * t.S);
  EXPECT_DOUBLE_EQ(forces[0].axial, forces[0].horizontal / c);
  EXPECT_DOUBLE_EQ(forces[0].per_tieback, forces[0].axial * 8 / 1.0);
}

}  // namespace
}  // namespace kestra
