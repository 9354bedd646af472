// Results must not hang on the last bits of a depth: the increment length
// or any depth changed by one part in 1e9 (what a unit conversion or a
// rounded input leaves behind) moves nothing beyond the printed digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kestra/analysis.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

struct Field {
  int line;   // 1-based line of the input file
  int token;  // 0-based value on that line
};

// The text with the values at `fields` replaced by edit(value).
template <typename Edit>
std::string Edited(const std::string& text, const std::vector<Field>& fields,
                   Edit edit) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const Field& f : fields) {
    std::string& line = lines.at(f.line - 1);
    std::vector<std::string> tokens;
    std::istringstream words(line);
    for (std::string w; words >> w;) tokens.push_back(w);
    tokens.at(f.token) = edit(tokens.at(f.token));
    line.clear();
    for (const std::string& w : tokens) line += w + " ";
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Multiplies the values at `fields` by `factor`, written with every digit.
std::string Scaled(const std::string& text, const std::vector<Field>& fields,
                   double factor) {
  return Edited(text, fields, [factor](const std::string& t) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::stod(t) * factor);
    return std::string(buf, r.ptr);
  });
}

std::string Example(const std::string& name) {
  return kestra::test::ReadFile(fs::path(KESTRA_EXAMPLES) / (name + ".ks5d"));
}

double Largest(const std::vector<kestra::StationRow>& rows,
               double kestra::StationRow::*value) {
  double m = 0.0;
  for (const kestra::StationRow& r : rows) m = std::max(m, std::fabs(r.*value));
  return m;
}

// Both analyses reach the same end, and every deflection, moment, shear and
// reaction agrees within 1e-6 of the largest of its kind: far inside the
// four digits the report prints.
void ExpectSameResults(const kestra::AnalysisResults& a,
                       const kestra::AnalysisResults& b) {
  ASSERT_EQ(a.error, b.error);
  ASSERT_EQ(a.problems.size(), b.problems.size());
  for (size_t n = 0; n < a.problems.size(); ++n) {
    SCOPED_TRACE("problem " + std::to_string(n + 1));
    const kestra::ProblemResults& p = a.problems[n];
    const kestra::ProblemResults& q = b.problems[n];
    EXPECT_EQ(p.iterations, q.iterations);
    EXPECT_EQ(p.closed, q.closed);
    EXPECT_EQ(p.warnings, q.warnings);
    ASSERT_EQ(p.stations.size(), q.stations.size());
    for (auto value :
         {&kestra::StationRow::deflection, &kestra::StationRow::moment,
          &kestra::StationRow::shear, &kestra::StationRow::net_reaction}) {
      const double tol = 1e-6 * std::max(Largest(p.stations, value), 1e-30);
      for (size_t s = 0; s < p.stations.size(); ++s)
        ASSERT_NEAR(p.stations[s].*value, q.stations[s].*value, tol)
            << "station " << s;
    }
    ASSERT_EQ(p.tiebacks.size(), q.tiebacks.size());
    for (size_t t = 0; t < p.tiebacks.size(); ++t) {
      EXPECT_EQ(p.tiebacks[t].station, q.tiebacks[t].station);
      EXPECT_NEAR(p.tiebacks[t].horizontal_force,
                  q.tiebacks[t].horizontal_force,
                  1e-6 * std::fabs(p.tiebacks[t].horizontal_force));
    }
    ASSERT_EQ(p.py_curves.size(), q.py_curves.size());
    for (size_t c = 0; c < p.py_curves.size(); ++c) {
      EXPECT_EQ(p.py_curves[c].station, q.py_curves[c].station)
          << "curve " << c;
      EXPECT_EQ(p.py_curves[c].continued, q.py_curves[c].continued)
          << "curve " << c;
    }
  }
}

struct ExampleFields {
  const char* name;
  std::vector<Field> hinc;    // the increment length of every problem
  std::vector<Field> depths;  // free heights, tieback, water and layer depths
};

// clang-format off
const ExampleFields kExamples[] = {
    {"anchored-wall-si",       {{3, 1}},
                               {{3, 4}, {8, 0}, {9, 0}, {9, 3}, {9, 4}, {14, 1}}},
    {"anchored-clay-si",       {{3, 1}},
                               {{3, 4}, {7, 0}, {8, 0}, {8, 3}, {8, 4}, {12, 1}, {15, 1}}},
    {"cantilever-sand",        {{3, 1}},
                               {{3, 4}, {7, 0}, {7, 3}, {7, 4}, {11, 1}}},
    {"cantilever-triangular",  {{3, 1}},
                               {{3, 4}, {8, 0}, {8, 3}, {8, 4}, {12, 1}}},
    {"short-long-term",        {{3, 1}, {17, 1}},
                               {{3, 4}, {7, 0}, {7, 3}, {7, 4}, {11, 1},
                                {17, 4}, {21, 0}, {21, 3}, {21, 4}, {25, 1}}},
    {"three-stage-excavation", {{3, 1}, {17, 1}, {32, 1}},
                               {{3, 4}, {7, 0}, {7, 3}, {7, 4}, {11, 1},
                                {17, 4}, {21, 0}, {22, 0}, {22, 3}, {22, 4}, {26, 1},
                                {32, 4}, {36, 0}, {37, 0}, {37, 3}, {37, 4}, {41, 1}}},
    {"wall-on-springs",        {{3, 1}}, {}},
    {"cantilever-fixed-tip",   {{3, 1}}, {}},
};
// clang-format on

TEST(RoundOff, IncrementLengthChangedInTheNinthDigitMovesNoResult) {
  kestra::Analyser analyser, perturbed;
  for (const ExampleFields& e : kExamples) {
    const std::string text = Example(e.name);
    const kestra::AnalysisResults base = analyser.Analyse(text);
    ASSERT_TRUE(base.ok()) << e.name << ": " << base.error;
    for (double factor : {1 + 1e-9, 1 - 1e-9}) {
      SCOPED_TRACE(std::string(e.name) +
                   (factor > 1 ? " HINC +1e-9" : " HINC -1e-9"));
      ExpectSameResults(base, perturbed.Analyse(Scaled(text, e.hinc, factor)));
    }
  }
}

TEST(RoundOff, DepthsChangedInTheNinthDigitMoveNoResult) {
  kestra::Analyser analyser, perturbed;
  for (const ExampleFields& e : kExamples) {
    if (e.depths.empty()) continue;
    const std::string text = Example(e.name);
    const kestra::AnalysisResults base = analyser.Analyse(text);
    ASSERT_TRUE(base.ok()) << e.name << ": " << base.error;
    for (double factor : {1 + 1e-9, 1 - 1e-9}) {
      SCOPED_TRACE(std::string(e.name) +
                   (factor > 1 ? " depths +1e-9" : " depths -1e-9"));
      ExpectSameResults(base,
                        perturbed.Analyse(Scaled(text, e.depths, factor)));
    }
  }
}

// Pressure rows take the width WA down to the excavation level and WP below
// it; the rows on the level keep WA whatever the last digits of H.
TEST(RoundOff, PressureWidthChangesBelowTheExcavationLevelOnly) {
  // Triangular pressure: the row on the level carries the full pressure.
  auto set = [](const char* value) {
    return [value](const std::string&) { return std::string(value); };
  };
  std::string text = Edited(Example("anchored-wall-si"), {{2, 4}}, set("2"));
  text = Edited(text, {{9, 2}}, set("2.5"));  // WP; WA is 1
  const kestra::AnalysisResults base = kestra::Analyse(text);
  ASSERT_TRUE(base.ok()) << base.error;
  for (double factor : {1 + 1e-9, 1 - 1e-9}) {
    SCOPED_TRACE(factor > 1 ? "H +1e-9" : "H -1e-9");
    ExpectSameResults(base, kestra::Analyse(Scaled(text, {{3, 4}}, factor)));
  }
}

// A free height one hundred-thousandth of an inch short of a station, as a
// unit conversion leaves it, gives the results of the station itself.
TEST(RoundOff, FreeHeightJustShortOfAStationCountsAsOnIt) {
  const std::string text = Example("cantilever-sand");
  const std::string near = Scaled(text, {{3, 4}, {7, 0}}, 119.99999 / 120);
  ExpectSameResults(kestra::Analyse(text), kestra::Analyse(near));
}

// A backfill slope steeper than the friction angle is reported for the
// layers above the excavation only; the layer starting at H stays below it
// when H is a hair off the boundary.
TEST(RoundOff, SlopeWarningForALayerStartingAtTheExcavationLevel) {
  const std::string sand = "0.069444444 0 30 0 0 0\n";
  const std::string text =
      "Backfill slope steeper than the friction angle\n"
      "1 1 1 0 2 0 0 0 0 0\n"
      "60 6 100 0.00001 120 12\n"
      "3 60 0 0\n"
      "0 60 1 3E10\n"
      "0\n"
      "0\n"
      "120 12 12 1000 1000 1 0 40\n"  // slope 40 degrees
      "0 0 0 0 0 0\n"
      "0\n"
      "2\n"
      "4 120\n" +
      sand + sand + "4 360\n" + sand + sand + "0\n";
  const kestra::AnalysisResults base = kestra::Analyse(text);
  ASSERT_TRUE(base.ok()) << base.error;
  ASSERT_EQ(base.problems[0].warnings.size(), 1u) << "the layer above H only";
  for (double factor : {1 + 1e-9, 1 - 1e-9}) {
    SCOPED_TRACE(factor > 1 ? "H +1e-9" : "H -1e-9");
    ExpectSameResults(base,
                      kestra::Analyse(Scaled(text, {{3, 4}, {8, 0}}, factor)));
  }
}

// User curves at or below the excavation level are interpolated with the
// next one, those above act alone: a curve on the level must not change
// sides with the last digit of H or HINC.
TEST(RoundOff, UserCurveOnTheExcavationLevel) {
  std::string curves;
  for (int station : {60, 80, 100})
    curves += std::to_string(station) + " 3 1 1\n-1 1000\n0 0\n1 -1000\n";
  const std::string text =
      "User curves from the excavation level down\n"
      "2 0 1 0 0 1 3 0 0 0\n100 0.1 1 0.00001 6 1\n0 100 1 50000\n"
      "1\n1 0 0 100 0 0\n0\n" +
      curves + "0\n";
  const kestra::AnalysisResults base = kestra::Analyse(text);
  ASSERT_TRUE(base.ok()) << base.error;
  ASSERT_EQ(base.problems.size(), 1u);
  ASSERT_EQ(base.problems[0].py_curves.size(), 3u);
  EXPECT_TRUE(base.problems[0].py_curves[0].continued);
  for (const Field f : {Field{3, 1}, Field{3, 4}})
    for (double factor : {1 + 1e-9, 1 - 1e-9}) {
      SCOPED_TRACE((f.token == 1 ? "HINC" : "H") +
                   std::string(factor > 1 ? " +1e-9" : " -1e-9"));
      ExpectSameResults(base, kestra::Analyse(Scaled(text, {f}, factor)));
    }
}

// A p-y modification row at a curve's depth gives that curve its
// multipliers; a row a hair deeper or shallower must not leave the curve
// outside the table (1.0) when it lies at the table's end. The sand
// example's curves lie at 120.1, 183, 246, 309 and 371.9 in; the rows at
// 183 and 309 in are the table's ends.
TEST(RoundOff, ModificationRowOnACurveDepth) {
  std::string text =
      Edited(Example("cantilever-sand"), {{2, 3}},
             [](const std::string&) { return std::string("2"); });
  // The two rows go in before the wall-configuration record, line 7.
  size_t at = 0;
  for (int n = 1; n < 7; ++n) at = text.find('\n', at) + 1;
  text.insert(at, "183 0.5 1\n309 0.8 1.2\n");
  const kestra::AnalysisResults base = kestra::Analyse(text);
  ASSERT_TRUE(base.ok()) << base.error;
  ASSERT_NE(base.report.find("REDUCTION FACTORS"), std::string::npos);
  for (int row : {7, 8})
    for (double factor : {1 + 1e-9, 1 - 1e-9}) {
      SCOPED_TRACE("row " + std::to_string(row - 6) +
                   (factor > 1 ? " +1e-9" : " -1e-9"));
      ExpectSameResults(base,
                        kestra::Analyse(Scaled(text, {{row, 0}}, factor)));
    }
}

}  // namespace
