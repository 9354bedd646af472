/*
 * Tests how Linearize replaces a p-y curve with the line p = b - m y of the segment around a
 * deflection Y, flagging Y outside the points as off. The tests also check how AddPyLines spreads
 * such lines over stations, reading the stiffness back from SW. Curves with flag 1 pair with the
 * next one and are interpolated between their stations; curves with flag 0 act at their own
 * station alone.
 */
#include "py_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kestra {
namespace {

PyCurveEntry Curve(int station, int flag, std::vector<double> y, std::vector<double> p) {
  PyCurveEntry c;
  c.station = station;
  c.flag = flag;
  c.y = std::move(y);
  c.p = std::move(p);
  return c;
}

TEST(PyTable, SegmentChoiceAndOffCurve) {
  // At Y = 1.5 the segment from (1, -10) to (2, -15) has slope -5, so p = -5 - 5y, giving b = -5
  // and m = 5.
  const PyCurveEntry c = Curve(5, 0, {-1, 0, 1, 2}, {10, 0, -10, -15});
  struct Row {
    double Y;
    double b, m;
    bool off;
  };
  // clang-format off
  const Row rows[] = {
      {-2.0,   0, 10, true},   // below the first point: first segment, off
      {-0.5,   0, 10, false},
      { 0.0,   0, 10, false},  // at a point: the segment that ends there
      { 1.0,   0, 10, false},
      { 1.5,  -5,  5, false},
      { 3.0,  -5,  5, true},   // beyond the last point: last segment, off
  };
  // clang-format on
  for (const Row& r : rows) {
    bool off = false;
    const PyLine l = Linearize(c, r.Y, off);
    EXPECT_DOUBLE_EQ(l.b, r.b) << r.Y;
    EXPECT_DOUBLE_EQ(l.m, r.m) << r.Y;
    EXPECT_EQ(off, r.off) << r.Y;
  }
  bool off = false;
  Linearize(Curve(1, 0, {0, 1}, {0, -5}), 0.5, off);
  EXPECT_TRUE(off) << "a two-point curve is always off";
}

// On ascending points the binary search finds the segment the scan finds:
// at points, between them, beyond both ends, on repeated points.
TEST(PyTable, SearchAndScanFindTheSameSegment) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> step(0.0, 1.0);
  for (int curve = 0; curve < 200; ++curve) {
    std::vector<double> y{-5.0}, p{50.0};
    for (int k = 1; k < 3 + curve % 31; ++k) {
      // Every seventh step is zero, repeating a point; each curve has 3 + curve % 31 points, so 3
      // to 33.
      y.push_back(y.back() + (k % 7 == 0 ? 0.0 : step(rng)));  // some repeated
      p.push_back(p.back() - step(rng) * 10);
    }
    const PyCurveEntry c = Curve(1, 0, y, p);
    std::vector<double> at = {y.front() - 1, y.back() + 1, -0.0};
    // Probes each point, the double just below it and a point just above, so ties at points and at
    // repeated points must resolve the same way on both paths.
    for (double v : y) at.insert(at.end(), {v, std::nextafter(v, -1e9), v + 0.01});
    for (double Y : at) {
      bool off_scan = false, off_search = false;
      const PyLine a = Linearize(c, Y, off_scan);
      const PyLine b = Linearize(c, Y, off_search, true);
      // Exact equality, since the same segment must give bit-identical b and m from either path.
      ASSERT_EQ(a.b, b.b) << Y;
      ASSERT_EQ(a.m, b.m) << Y;
      ASSERT_EQ(off_scan, off_search) << Y;
    }
  }
}

TEST(PyTable, EqualDeflectionsGiveNoResistance) {
  bool off = false;
  const PyCurveEntry c = Curve(1, 0, {0, 1, 2, 2}, {0, -5, -9, -10});
  // Y = 3 lies past the last segment, which runs from y = 2 to y = 2 and has no width, so it
  // yields neither slope nor intercept.
  const PyLine l = Linearize(c, 3.0, off);
  EXPECT_EQ(l.m, 0.0);
  EXPECT_EQ(l.b, 0.0);
  EXPECT_TRUE(off);
}

TEST(PyTable, ContinuedCurvesGiveHalfLinesAtTheEndsOfAChain) {
  // Linear curves p = -s y with stiffness s: the line is (b = 0, m = s).
  const std::vector<PyCurveEntry> curves = {
      Curve(10, 1, {-1, 0, 1}, {100, 0, -100}),
      Curve(14, 1, {-1, 0, 1}, {200, 0, -200}),
      Curve(18, 1, {-1, 0, 1}, {300, 0, -300}),
  };
  StationArray Y{}, QW{}, SW{};
  bool off = false;
  ASSERT_TRUE(AddPyLines(curves, 40, Y, QW, SW, off));
  // Each pair adds its interpolated line at stations between its curves and half a line at its two
  // ends: at 12, (100 + 200) / 2 = 150; at 10, 100 / 2 = 50; at 14, half from each pair makes the
  // full 200.
  EXPECT_DOUBLE_EQ(SW[StationIndex(10)], 50.0);
  EXPECT_DOUBLE_EQ(SW[StationIndex(12)], 150.0);
  EXPECT_DOUBLE_EQ(SW[StationIndex(14)], 200.0) << "full line where two pairs meet";
  EXPECT_DOUBLE_EQ(SW[StationIndex(16)], 250.0);
  EXPECT_DOUBLE_EQ(SW[StationIndex(18)], 150.0);
  EXPECT_DOUBLE_EQ(SW[StationIndex(19)], 0.0);
  EXPECT_FALSE(off);
}

TEST(PyTable, SingleCurvesAndOrder) {
  StationArray Y{}, QW{}, SW{};
  bool off = false;
  ASSERT_TRUE(AddPyLines({Curve(3, 0, {-1, 0, 1}, {10, 0, -10})}, 40, Y, QW, SW, off));
  EXPECT_DOUBLE_EQ(SW[StationIndex(3)], 10.0) << "a curve above the excavation acts alone";
  // AddPyLines returns false when a continued curve's partner lies at a smaller station.
  EXPECT_FALSE(AddPyLines({Curve(9, 1, {-1, 0, 1}, {1, 0, -1}), Curve(4, 1, {-1, 0, 1}, {1, 0, -1})},
                          40, Y, QW, SW, off))
      << "a pair running upwards";
  // Fresh arrays keep the checks at stations 40 and 41 free of what the earlier calls wrote.
  StationArray Q2{}, S2{};
  ASSERT_TRUE(AddPyLines({Curve(38, 1, {-1, 0, 1}, {10, 0, -10}),
                          Curve(42, 1, {-1, 0, 1}, {10, 0, -10})},
                         40, Y, Q2, S2, off));
  EXPECT_DOUBLE_EQ(S2[StationIndex(40)], 5.0) << "cut back at the tip: half line there";
  EXPECT_DOUBLE_EQ(S2[StationIndex(41)], 0.0);
}

}  // namespace
}  // namespace kestra
