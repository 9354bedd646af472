/*
 * Checks how PyProfile turns the input layers into a p-y profile measured down from the
 * excavation. Layers are cut at depth H and at NINC + 2 increments below the top. Boundaries
 * within round-off of H, the profile's end or the water table snap onto them. Other tests cover
 * the strength, friction-angle, E50 and unit-weight lookups, MultipliersAt and CurveDepths.
 */
#include "soil/py_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kestra {
namespace {

// The tests read index 0 of each six-value array as unit weight, 1 as strength, 2 as friction
// angle in degrees and 3 as E50, at the layer's top and at its bottom.
SoilLayerInput Layer(int type, double bottom, std::array<double, 6> top,
                     std::array<double, 6> bottom_values) {
  SoilLayerInput l;
  l.type = type;
  l.bottom = bottom;
  l.top = top;
  l.bottom_values = bottom_values;
  return l;
}

ProblemInput Problem(double H, double ZWB, int ninc, double hinc,
                     std::vector<SoilLayerInput> layers) {
  ProblemInput p;
  p.wall.NINC = ninc;
  p.wall.HINC = hinc;
  p.wall.H = H;
  p.soil.wall.H = H;
  p.soil.wall.ZWB = ZWB;
  p.soil.layers = std::move(layers);
  return p;
}

TEST(PyProfile, CutAtTheExcavationAndTwoIncrementsBelowTheTip) {
  // Wall 40 x 12 in; the profile may reach (40 + 2) x 12 - 120 = 384 in.
  const ProblemInput p = Problem(
      120, 10000, 40, 12,
      {Layer(1, 60, {0.07, 1, 0, 0.01, 0, 0}, {0.07, 1, 0, 0.01, 0, 0}),
       Layer(1, 200, {0.07, 2, 0, 0.02, 0, 0}, {0.07, 4, 0, 0.02, 0, 0}),
       Layer(4, 600, {0.07, 0, 30, 0, 50, 0}, {0.07, 0, 40, 0, 50, 0}),
       Layer(4, 900, {0.07, 0, 30, 0, 50, 0}, {0.07, 0, 30, 0, 50, 0})});
  // The second argument is taken off the unit weight below the water table, as the 0.07 - 0.036 in
  // the lookup test shows.
  const PyProfile prof(p, 0.036);
  // Two of the four layers are dropped: the 0-60 layer lies wholly above H = 120, and the 600-900
  // layer lies below the end at 120 + 384 = 504.
  ASSERT_EQ(prof.layers().size(), 2u);
  const PyLayer& first = prof.layers()[0];
  EXPECT_DOUBLE_EQ(first.top, 0.0);
  EXPECT_DOUBLE_EQ(first.bottom, 80.0);
  // The 60-200 layer, cut at 120, keeps its top strength 2 rather than the interpolated 2 + 2 x
  // 60/140.
  EXPECT_DOUBLE_EQ(first.c[0], 2.0) << "no re-interpolation at the cut";
  const PyLayer& second = prof.layers()[1];
  EXPECT_DOUBLE_EQ(second.bottom, 384.0);
  // The 200-600 layer ends at 504 from the surface, so its bottom phi is interpolated: 30 + 10 x
  // 304/400 = 37.6.
  EXPECT_NEAR(second.phi[1], 30 + 10 * (384.0 - 80) / (600 - 200), 1e-12);

  const ProblemInput exact = Problem(
      120, 10000, 40, 12, {Layer(4, 504, {0.07, 0, 30, 0, 50, 0}, {0.07, 0, 30, 0, 50, 0})});
  EXPECT_DOUBLE_EQ(PyProfile(exact, 0.036).layers()[0].bottom, 384.0)
      << "a layer ending exactly there is not shortened";
}

// A layer boundary on the excavation level, on the profile's end or on the
// water table stays on it when round-off moves it a hair either way: no
// sliver layer, no extra unit-weight points.
TEST(PyProfile, BoundariesAHairOffHTheEndOrTheWaterTableCountAsOnThem) {
  // Each factor moves one depth: the first layer's bottom onto H, the third layer's bottom onto
  // the profile's end, or the water table onto the 300 boundary.
  auto profile = [](double hair_h, double hair_end, double hair_water) {
    return PyProfile(
        Problem(
            120, 300 * hair_water, 40, 12,
            {Layer(1, 120 * hair_h, {0.07, 1, 0, 0.01, 0, 0},
                   {0.07, 1, 0, 0.01, 0, 0}),
             Layer(1, 300, {0.07, 2, 0, 0.02, 0, 0}, {0.07, 2, 0, 0.02, 0, 0}),
             Layer(4, 504 * hair_end, {0.07, 0, 30, 0, 50, 0},
                   {0.07, 0, 30, 0, 50, 0}),
             Layer(4, 900, {0.07, 0, 30, 0, 50, 0}, {0.07, 0, 30, 0, 50, 0})}),
        0.036);
  };
  // Unperturbed, the profile holds layers 0-180 and 180-384 below H and four unit-weight points.
  const PyProfile exact = profile(1, 1, 1);
  ASSERT_EQ(exact.layers().size(), 2u);
  ASSERT_EQ(exact.unit_weight().size(), 4u);
  for (double hair : {1 + 1e-9, 1 - 1e-9}) {
    for (int which = 0; which < 3; ++which) {
      SCOPED_TRACE("depth " + std::to_string(which) +
                   (hair > 1 ? " +1e-9" : " -1e-9"));
      const PyProfile p = profile(which == 0 ? hair : 1, which == 1 ? hair : 1,
                                  which == 2 ? hair : 1);
      EXPECT_EQ(p.layers().size(), exact.layers().size());
      for (size_t i = 0; i < std::min(p.layers().size(), exact.layers().size());
           ++i) {
        EXPECT_NEAR(p.layers()[i].top, exact.layers()[i].top, 1e-6);
        EXPECT_NEAR(p.layers()[i].bottom, exact.layers()[i].bottom, 1e-6);
      }
      EXPECT_EQ(p.unit_weight().size(), exact.unit_weight().size());
      for (size_t i = 0;
           i < std::min(p.unit_weight().size(), exact.unit_weight().size());
           ++i)
        EXPECT_DOUBLE_EQ(p.unit_weight()[i].value,
                         exact.unit_weight()[i].value);
    }
  }
}

TEST(PyProfile, LookupsAtABoundaryAndTheWaterTable) {
  const ProblemInput p = Problem(
      0, 100, 40, 12,
      {Layer(1, 200, {0.07, 2, 20, 0.02, 0, 0}, {0.07, 4, 20, 0.02, 0, 0}),
       Layer(4, 480, {0.06, 8, 30, 0.04, 50, 0}, {0.06, 8, 30, 0.04, 50, 0})});
  const PyProfile prof(p, 0.036);
  PyLookupError e = PyLookupError::None;
  // Halfway down the first layer, whose strength runs from 2 to 4, the lookup interpolates to 3.
  EXPECT_DOUBLE_EQ(prof.Strength(100, e), 3.0);
  EXPECT_DOUBLE_EQ(prof.Strength(200, e), 8.0) << "strength: the lower layer";
  // This is the mean of 20 and 30 degrees, converted with pi taken as 3.1416.
  EXPECT_NEAR(prof.FrictionAngle(200, e), 25 * 3.1416 / 180, 1e-12) << "phi: the mean";
  EXPECT_DOUBLE_EQ(prof.E50(200, e), 0.03) << "E50: the mean";
  // The water table at 100 in splits the first layer's unit weight.
  ASSERT_EQ(prof.unit_weight().size(), 6u);
  EXPECT_DOUBLE_EQ(prof.unit_weight()[2].value, 0.07 - 0.036);
  // 100 at 0.07 and 100 at 0.034 average to 0.052.
  EXPECT_NEAR(prof.AverageUnitWeight(200, e), (0.07 * 100 + 0.034 * 100) / 200, 1e-12);
  EXPECT_EQ(e, PyLookupError::None);
  // 500 lies below the last layer's bottom at 480.
  prof.Strength(500, e);
  EXPECT_EQ(e, PyLookupError::BeyondStrength);
}

TEST(PyProfile, Multipliers) {
  const Multipliers spaced = MultipliersAt({}, 2.0, 150, 120, 6);
  EXPECT_NEAR(spaced.p, 0.783, 5e-4);
  EXPECT_EQ(spaced.y, 1.0);
  EXPECT_EQ(MultipliersAt({}, 2.0, 100, 120, 6).p, 1.0)
      << "above the excavation";
  EXPECT_EQ(MultipliersAt({}, 1.0, 150, 120, 6).p, 1.0) << "continuous wall";
  EXPECT_EQ(MultipliersAt({}, 3.1, 150, 120, 6).p, 1.0);
  const std::vector<PyModifier> table = {{100, 0.5, 2.0}, {200, 1.0, 1.0}, {200, 0.8, 1.5}};
  // At 150 the table overrides the 0.783. Between the rows at 100 and 200, p runs from 0.5 to 1.0
  // and y from 2.0 to 1.0, giving the halfway values.
  EXPECT_DOUBLE_EQ(MultipliersAt(table, 2.0, 150, 120, 6).p, 0.75);
  EXPECT_DOUBLE_EQ(MultipliersAt(table, 2.0, 150, 120, 6).y, 1.5);
  EXPECT_DOUBLE_EQ(MultipliersAt(table, 2.0, 200, 120, 6).p, 0.8)
      << "the later row";
  EXPECT_DOUBLE_EQ(MultipliersAt(table, 2.0, 50, 120, 6).p, 1.0);
  // Past the last row y is 1, not that row's 1.5.
  EXPECT_DOUBLE_EQ(MultipliersAt(table, 2.0, 250, 120, 6).y, 1.0);
}

// The first and last curves of a layer sit the same small distance inside
// it in every unit system: the same wall in inches and in metres.
TEST(PyProfile, CurvesSitTheSameDistanceInsideALayerInEveryUnitSystem) {
  PyLayer in;
  in.top = 144.0;
  in.bottom = 480.0;
  PyLayer m = in;
  m.top *= 0.0254;
  m.bottom *= 0.0254;
  // The second argument selects the unit system: 1 for the layer in inches, 2 for the same layer
  // in metres.
  const std::vector<double> a = CurveDepths(in, 1), b = CurveDepths(m, 2);
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k], a[k] * 0.0254, 1e-12) << k;
  // The first curve sits 0.1 in below the layer's top at 144.
  EXPECT_DOUBLE_EQ(a.front(), 144.1);
}

}  // namespace
}  // namespace kestra
