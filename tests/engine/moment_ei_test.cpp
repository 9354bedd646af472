#include "moment_ei.h"

#include <gtest/gtest.h>

namespace kestra {
namespace {

// EI is the point of the moment-EI curve where M = EI x curvature.
TEST(MomentEi, StiffnessFollowsTheCurvature) {
  const std::vector<MomentEiCurve> curves = {{2, 4, {{0, 100}, {50, 100}, {100, 50}}}};
  StationArray Y{}, EI{};
  EI.fill(7.0);
  // Curvature 0.2 at station 2, 1.0 at station 3 (h = 1), 0 at station 4.
  Y[StationIndex(1)] = 0.0;
  Y[StationIndex(2)] = 0.0;
  Y[StationIndex(3)] = 0.2;
  Y[StationIndex(4)] = -0.6;
  Y[StationIndex(5)] = -0.6 - 0.8 + 0.0;
  UpdateEI(curves, Y, 1.0, 10, EI);
  EXPECT_DOUBLE_EQ(EI[StationIndex(2)], 100.0);
  EXPECT_DOUBLE_EQ(EI[StationIndex(3)], 75.0) << "M = EI phi = 75 at phi = 1";
  EXPECT_DOUBLE_EQ(EI[StationIndex(1)], 7.0) << "outside the range";
  EXPECT_DOUBLE_EQ(EI[StationIndex(5)], 7.0);
}

// Beyond the last point the curve says nothing: its EI is held there and
// the station counted, where the last segment extended gave 37.5 at phi = 3.
TEST(MomentEi, MomentBeyondTheLastPointHoldsItsEi) {
  const std::vector<MomentEiCurve> curves = {{5, 5, {{0, 100}, {50, 100}, {100, 50}}}};
  struct Row {
    double phi, ei;
    int beyond;
  };
  // clang-format off
  const Row rows[] = {
      {1.0, 75.0, 0},
      {2.0, 50.0, 0},  // at the last point
      {3.0, 50.0, 1},
      {40.0, 50.0, 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.phi);
    StationArray Y{}, EI{};
    Y[StationIndex(4)] = row.phi;  // Y(4) - 2 Y(5) + Y(6) = phi, h = 1
    EXPECT_EQ(UpdateEI(curves, Y, 1.0, 10, EI), row.beyond);
    EXPECT_DOUBLE_EQ(EI[StationIndex(5)], row.ei);
  }
}

}  // namespace
}  // namespace kestra
