/*
 * Checks the chart axis helpers. They choose grouped or scientific labels from the axis ends,
 * format numbers both ways whatever the C numeric locale is, nudge a flat curve and fix its left
 * axis, and scale both axes to the points. ChartCurveOf builds a ChartCurve from a point list.
 * ScaleChart turns that curve into bottom and left axis ranges, while the style and format
 * functions make the labels.
 */
#include "chart_axis.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace kestra {
namespace {

// Used to check the INF text, which both formatters give.
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();

TEST(ChartAxis, StyleByTheAxisEnds) {
  struct Case {
    const char* name;
    Extended min, max;
    AxisNumberStyle want;
  };
  using enum AxisNumberStyle;
  // clang-format off
  const Case cases[] = {
      {"ordinary",              0,       150,      kGrouped},
      {"exactly 100000",  -100000,    100000,      kGrouped},
      {"top above 100000",      0,    100001,      kScientific},
      {"bottom below -100000", -2e5,      0,      kScientific},
      {"both zero",             0,         0,      kGrouped},
      {"both tiny",          -5e-4,    5e-4,     kScientific},
      {"tiny and zero",         0,      9e-4,     kScientific},
      {"exactly 0.001",         0,      0.001,    kGrouped},
      {"one end not tiny",   1e-4,     0.002,    kGrouped},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The rows give this rule. Grouped holds while both ends stay within ±100000, inclusive.
    // Scientific is chosen once an end goes past that, or when both ends are smaller than 0.001 in
    // size but not both zero. For example, 1e-4 with 0.002 stays grouped because 0.002 is large
    // enough.
    EXPECT_EQ(ChooseAxisNumberStyle({c.min, c.max}), c.want) << c.name;
  }
}

TEST(ChartAxis, NumberTexts) {
  struct Case {
    Extended value;
    const char* grouped;
    const char* scientific;
  };
  // clang-format off
  const Case cases[] = {
      {0,              "0",             "0.0E0"},
      {150,            "150",           "1.5E2"},
      {1234.5,        "1,234.5",       "1.235E3"},
      {-1234567.25,   "-1,234,567.25", "-1.235E6"},
      {123456,         "123,456",       "1.235E5"},
      {100000,         "100,000",       "1.0E5"},
      {0.0005,        "0.001",         "5.0E-4"},
      {0.0004,        "0",             "4.0E-4"},
      {-0.0004,       "0",             "-4.0E-4"},
      {0.12345,       "0.123",         "1.235E-1"},
      {999.9996,      "1,000",         "1.0E3"},
      {99999.99,      "99,999.99",     "1.0E5"},
      {1e-12,         "0",             "1.0E-12"},
      {kInf,           "INF",           "INF"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grouped);
    // Grouped rounds to three decimals, with comma thousands and no trailing zeros. So 0.0005
    // becomes "0.001", 0.0004 and -0.0004 become "0", and 999.9996 becomes "1,000".
    EXPECT_EQ(FormatGrouped(c.value), c.grouped);
    // Scientific keeps four significant digits but always at least one decimal, with a bare
    // exponent. So 1234.5 becomes "1.235E3", 100000 becomes "1.0E5" and 0.0005 becomes "5.0E-4".
    EXPECT_EQ(FormatScientific(c.value), c.scientific);
  }
  // FormatAxisNumber picks one of the same two formats by style.
  EXPECT_EQ(FormatAxisNumber(2e6, AxisNumberStyle::kScientific), "2.0E6");
  EXPECT_EQ(FormatAxisNumber(2e6, AxisNumberStyle::kGrouped), "2,000,000");
}

// The window program runs with the user's locale, which may use a comma
// for decimals; the axis numbers must not follow it.
TEST(ChartAxis, NumbersIgnoreTheLocale) {
  // Copied into a std::string because a later setlocale call may overwrite the buffer the first
  // call returned.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no German locale installed";
  }
  const std::string grouped = FormatGrouped(1234.5);
  const std::string scientific = FormatScientific(0.0005);
  // The locale is restored before any expectation, so the rest of the process sees the original
  // numeric locale.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(grouped, "1,234.5");
  EXPECT_EQ(scientific, "5.0E-4");
}

TEST(ChartAxis, FlatCurveIsNudgedAndItsLeftAxisFixed) {
  struct Case {
    const char* name;
    ChartPointList points;
    bool fixed;
    Extended second_y, lo, hi;
  };
  // clang-format off
  const Case cases[] = {
      {"equal EI",       {{0, 2e9}, {100, 2e9}, {200, 2e9}},
                         true,  2.002e9, 1.8e9, 2.2e9},
      {"equal negative", {{0, -10}, {1, -10}},
                         true,  -10.01, -11,    -9},
      {"not all equal",  {{0, 5}, {1, 5}, {2, 6}},
                         false, 5,       0,      0},
      {"one row",        {{0, 5}},
                         false, 0,       0,      0},
      {"flat at zero",   {{0, 0}, {1, 0}},
                         false, 0,       0,      0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A curve of two or more points whose y values are all equal and nonzero is nudged and fixed.
    // The second point's y grows by 0.1% of its size, so 2e9 becomes 2.002e9 and -10 becomes
    // -10.01. The left axis is fixed at ±10% of the value, giving 1.8e9..2.2e9 and -11..-9.
    const ChartCurve curve = ChartCurveOf(c.points);
    ASSERT_EQ(curve.points.size(), c.points.size());
    EXPECT_EQ(curve.fixed_left.has_value(), c.fixed);
    // A one-row curve has no second point to check.
    if (curve.points.size() > 1) {
      EXPECT_DOUBLE_EQ(static_cast<double>(curve.points[1].second),
                       static_cast<double>(c.second_y));
    }
    if (c.fixed) {
      EXPECT_DOUBLE_EQ(static_cast<double>(curve.fixed_left->Min),
                       static_cast<double>(c.lo));
      EXPECT_DOUBLE_EQ(static_cast<double>(curve.fixed_left->Max),
                       static_cast<double>(c.hi));
      // ScaleChart must take the fixed left axis as it is, not scale it again.
      const ChartScale scale = ScaleChart(curve);
      EXPECT_EQ(scale.left.Min, curve.fixed_left->Min);
      EXPECT_EQ(scale.left.Max, curve.fixed_left->Max);
    }
  }
}

TEST(ChartAxis, AxesScaleToThePointsWithRoundEnds) {
  // A p-y curve: the axes cover the points, not zero by force.
  ChartScale scale = ScaleChart(ChartCurveOf(
      {{-1, 150}, {-0.5, 100}, {0, 0}, {0.5, -100}, {1, -150}}));
  // The bottom ends sit on the outermost x values -1 and 1, and nothing forces them to include
  // zero.
  EXPECT_EQ(scale.bottom.Min, -1);
  EXPECT_EQ(scale.bottom.Max, 1);
  EXPECT_EQ(scale.left.Min, -150);
  EXPECT_EQ(scale.left.Max, 150);

  scale = ScaleChart(ChartCurveOf({{2, 12.3}, {7, 47.9}}));
  EXPECT_EQ(scale.bottom.Min, 2);
  EXPECT_EQ(scale.bottom.Max, 7);
  // The left ends round outward to 10 and 50 from 12.3 and 47.9, while the bottom keeps 2 and 7.
  EXPECT_EQ(scale.left.Min, 10);
  EXPECT_EQ(scale.left.Max, 50);

  // No points and points too far apart to round still give usable ends.
  scale = ScaleChart(ChartCurveOf({}));
  // An empty curve needs only a range with Min below Max.
  EXPECT_LT(scale.bottom.Min, scale.bottom.Max);
  const Extended huge = std::numeric_limits<Extended>::max();
  scale = ScaleChart(ChartCurveOf({{-huge, 0}, {huge, 1}}));
  // At ±max, rounding outward cannot go further, so the ends must equal the points themselves.
  EXPECT_EQ(scale.bottom.Min, -huge);
  EXPECT_EQ(scale.bottom.Max, huge);
}

}  // namespace
}  // namespace kestra
