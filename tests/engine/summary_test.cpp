#include "kestra/summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
namespace fs = std::filesystem;
using kestra::ProblemSummary;
using kestra::ValueAt;
using kestra::test::ReadFile;

kestra::AnalysisResults AnalyseExample(const char* name) {
  return kestra::Analyse(ReadFile(fs::path(KESTRA_EXAMPLES) / name));
}

// One value of one problem and where it stands, as read off the report.
struct Expected {
  int problem;
  ValueAt ProblemSummary::*value;
  const char* name;
  double at, depth;
};

void ExpectValues(const kestra::ResultsSummary& s, const std::vector<Expected>& rows) {
  for (const Expected& e : rows) {
    SCOPED_TRACE(std::string(e.name) + " of problem " + std::to_string(e.problem + 1));
    const ValueAt& v = s.problems.at(e.problem).*e.value;
    ASSERT_TRUE(v.found());
    // The report prints three significant digits.
    EXPECT_NEAR(v.value, e.at, 0.005 * std::fabs(e.at));
    EXPECT_DOUBLE_EQ(v.depth, e.depth);
  }
}

// Values read off three-stage-excavation.ks5o (metres, kN). Values equal in
// print go to the shallower station: stage 3's deflection 0.513E-02 stands
// at 3.8 and 4.0 m, its net reaction 0.766E+01 at 1.2, 1.8 and 3.0 m.
TEST(Summary, ThreeStageExcavationAsTheReportShowsIt) {
  const kestra::ResultsSummary s = kestra::Summarize(AnalyseExample("three-stage-excavation.ks5d"));
  ASSERT_EQ(s.problems.size(), 3u);
  EXPECT_TRUE(s.error.empty());
  EXPECT_EQ(s.units.length, "M");
  EXPECT_EQ(s.units.moment, "KN-M");
  // clang-format off
  ExpectValues(s, {
      {0, &ProblemSummary::deflection,      "deflection",       5.23e-3,  0.0},
      {0, &ProblemSummary::positive_moment, "positive moment",  34.9,     3.6},
      {0, &ProblemSummary::negative_moment, "negative moment", -0.913,    8.2},
      {0, &ProblemSummary::shear,           "shear",            19.5,     2.4},
      {0, &ProblemSummary::reaction_max,    "reaction max",     2.81,     2.0},
      {0, &ProblemSummary::reaction_min,    "reaction min",    -4.25,     3.2},
      {1, &ProblemSummary::deflection,      "deflection",       1.16e-3,  3.6},
      {1, &ProblemSummary::shear,           "shear",           -37.0,     1.8},
      {1, &ProblemSummary::reaction_max,    "reaction max",     5.49,     1.2},
      {1, &ProblemSummary::reaction_min,    "reaction min",   -66.5,      1.6},
      {2, &ProblemSummary::deflection,      "deflection",       5.13e-3,  3.8},
      {2, &ProblemSummary::positive_moment, "positive moment",  38.0,     8.2},
      {2, &ProblemSummary::negative_moment, "negative moment", -63.7,     3.8},
      {2, &ProblemSummary::shear,           "shear",           -73.8,     1.8},
      {2, &ProblemSummary::reaction_max,    "reaction max",     7.66,     1.2},
      {2, &ProblemSummary::reaction_min,    "reaction min",  -115.0,      1.6},
  });
  // clang-format on
  for (const ProblemSummary& p : s.problems) {
    EXPECT_EQ(p.iterations, 4);
    EXPECT_TRUE(p.good());
    EXPECT_TRUE(p.warnings.empty());
  }
  EXPECT_EQ(s.problems[0].label, "Stage 1");
  EXPECT_EQ(s.problems[2].label, "Stage 3");
  // The top deflection of stage 1 governs; the moments, shear and
  // reactions of the last stage.
  EXPECT_EQ(s.deflection.problem, 0);
  EXPECT_EQ(s.positive_moment.problem, 2);
  EXPECT_EQ(s.negative_moment.problem, 2);
  EXPECT_EQ(s.shear.problem, 2);
  EXPECT_EQ(s.reaction_min.problem, 2);
  // The tieback at station 8 (1.5 m), installed in stage 2: -0.7198E+02,
  // -0.7452E+02, -0.1863E+03 in stage 2, -0.1225E+03, -0.1268E+03,
  // -0.3171E+03 in stage 3, which governs.
  EXPECT_TRUE(s.problems[0].tiebacks.empty());
  ASSERT_EQ(s.problems[1].tiebacks.size(), 1u);
  EXPECT_NEAR(s.problems[1].tiebacks[0].force_per_tieback, -186.3, 0.05);
  ASSERT_EQ(s.tiebacks.size(), 1u);
  EXPECT_EQ(s.tiebacks[0].problem, 2);
  EXPECT_EQ(s.tiebacks[0].row.station, 8);
  EXPECT_DOUBLE_EQ(s.tiebacks[0].row.depth, 1.5);
  EXPECT_NEAR(s.tiebacks[0].row.horizontal_force, -122.5, 0.05);
  EXPECT_NEAR(s.tiebacks[0].row.axial_force, -126.8, 0.05);
  EXPECT_NEAR(s.tiebacks[0].row.force_per_tieback, -317.1, 0.05);

  const std::string text = kestra::FormatSummary(s);
  EXPECT_NE(text.find("Units: length M, force KN, moment KN-M\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Deflection, largest (M)                 5.23E-03    1.16E-03    "
                      "5.13E-03    5.23E-03  Stage 1\n"
                      "  at depth (M)                          0.00E+00    3.60E+00    "
                      "3.80E+00    0.00E+00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  Force per tieback (KN)                       -  -1.863E+02  "
                      "-3.171E+02  -3.171E+02  Stage 3\n"),
            std::string::npos)
      << text;
}

// Values read off cantilever-sand.ks5o (inches, pounds).
TEST(Summary, CantileverSandAsTheReportShowsIt) {
  const kestra::ResultsSummary s = kestra::Summarize(AnalyseExample("cantilever-sand.ks5d"));
  ASSERT_EQ(s.problems.size(), 1u);
  EXPECT_EQ(s.problems[0].label, "Problem 1");
  EXPECT_EQ(s.problems[0].iterations, 7);
  // clang-format off
  ExpectValues(s, {
      {0, &ProblemSummary::deflection,      "deflection",       0.743,   0.0},
      {0, &ProblemSummary::positive_moment, "positive moment",  1.66e5,  186.0},
      {0, &ProblemSummary::negative_moment, "negative moment", -284.0,   342.0},
      {0, &ProblemSummary::shear,           "shear",            2020.0,  132.0},
      {0, &ProblemSummary::reaction_max,    "reaction max",     228.0,   288.0},
      {0, &ProblemSummary::reaction_min,    "reaction min",    -315.0,   180.0},
  });
  // clang-format on
  EXPECT_TRUE(s.tiebacks.empty());
  const std::string text = kestra::FormatSummary(s);
  EXPECT_NE(text.find("Units: length IN, force LBS, moment LBS-IN\n"), std::string::npos);
  EXPECT_EQ(text.find("Governing"), std::string::npos) << "one problem governs alone";
}

// A run through the entry point leaves only files: its report read back
// gives the same problems and the same summary text as the results in
// memory, for every example and the fuzz regressions.
TEST(Summary, FromTheReportAsFromMemory) {
  std::vector<fs::path> files;
  for (const char* dir : {KESTRA_EXAMPLES, KESTRA_TEST_DATA "/fuzz"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".ks5d") files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  kestra::Analyser analyser;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const kestra::AnalysisResults& r = analyser.Analyse(ReadFile(file));
    const kestra::AnalysisResults back = kestra::ResultsFromReport(r.report);
    ASSERT_EQ(back.problems.size(), r.problems.size());
    EXPECT_EQ(back.ok(), r.ok()) << back.error;
    for (size_t i = 0; i < r.problems.size(); ++i) {
      const kestra::ProblemResults& a = r.problems[i];
      const kestra::ProblemResults& b = back.problems[i];
      EXPECT_EQ(b.iterations, a.iterations);
      EXPECT_EQ(b.closed, a.closed);
      EXPECT_EQ(b.unstable, a.unstable);
      EXPECT_EQ(b.off_curve, a.off_curve);
      EXPECT_EQ(b.exceed_count, a.exceed_count);
      EXPECT_EQ(b.warnings, a.warnings);
      EXPECT_EQ(b.stations.size(), a.stations.size());
      EXPECT_EQ(b.tiebacks.size(), a.tiebacks.size());
      EXPECT_EQ(b.units.force, a.units.force);
    }
    EXPECT_EQ(kestra::FormatSummary(kestra::Summarize(back)),
              kestra::FormatSummary(kestra::Summarize(r)));
  }
}

kestra::ProblemResults Problem(int iterations, double top_deflection) {
  kestra::ProblemResults p;
  p.title = "Wall";
  p.iterations = iterations;
  p.units = {"M", "KN", "KN-M", "KN-M**2", "KN/M"};
  p.stations = {{0, 0.0, top_deflection, 0, 0, 0, 0, 1},
                {1, 0.5, top_deflection / 2, 0, 0, 0, 0, 1}};
  return p;
}

// A problem that did not close or lost stability is never shown as a good
// one: it is named above the table, marked in its column and where it
// governs; its warnings are listed.
TEST(Summary, ValuesThatAreNoSolutionAreMarked) {
  kestra::AnalysisResults r;
  r.problems = {Problem(3, 0.01), Problem(100, 0.05), Problem(2, 0.02)};
  r.problems[1].closed = false;
  r.problems[1].open_count = 4;
  r.problems[1].warnings = {"***** SOLUTION NOT CLOSED WITHIN SPECIFIED'TOLERANCE *****"};
  r.problems[2].unstable = true;
  const std::string text = kestra::FormatSummary(kestra::Summarize(r));
  EXPECT_NE(text.find("Problem 2: SOLUTION NOT CLOSED, its values are not a solution.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Problem 3: WALL UNSTABLE"), std::string::npos);
  EXPECT_NE(text.find("Solution                                  closed  NOT CLOSED    UNSTABLE\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("5.00E-02  Problem 2 *\n"), std::string::npos) << text;
  EXPECT_NE(text.find("* from a problem whose solution did not close"), std::string::npos);
  EXPECT_NE(text.find("Warnings:\n  Problem 2: ***** SOLUTION NOT CLOSED"), std::string::npos);
  // Nothing governs where no problem has the value: the walls carry no
  // moment.
  EXPECT_NE(text.find("Moment, largest positive (KN-M)                -           -           "
                      "-           -\n"),
            std::string::npos)
      << text;
}

TEST(Summary, AnErrorLineComesFirst) {
  const kestra::AnalysisResults r = kestra::Analyse("T\n1 0\t1\n");
  ASSERT_FALSE(r.ok());
  const std::string text = kestra::FormatSummary(kestra::Summarize(r));
  EXPECT_EQ(text, "RESULTS SUMMARY\nERROR: " + r.error + "\nNo results.\n");
  EXPECT_EQ(kestra::Summarize(kestra::ResultsFromReport(r.report)).error.find("ERROR -- INVALID"),
            0u);
}

}  // namespace
