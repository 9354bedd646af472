// Data that runs but does not mean what it seems to say is named in the
// report and in the problem's warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis_run.h"
#include "run_text.h"

namespace kestra {
namespace {

// Runs the whole text through the full analysis, so each case sees both the printed report and the
// per-problem warning list.
AnalysisResults Analyse(const std::string& text) { return test::RunText(text); }

// True only when a first problem exists and holds this exact text exactly once. A near match or a
// warning added twice both fail.
bool HasWarning(const AnalysisResults& r, const std::string& text) {
  return !r.problems.empty() &&
         std::count(r.problems[0].warnings.begin(),
                    r.problems[0].warnings.end(), text) == 1;
}

// A cantilever of 10 increments fixed at its tip, 1000 at its top, with the
// given stiffness records.
std::string Cantilever(int records, const std::string& stiffness) {
  // The record count goes into the header record, so it must match the number of stiffness lines
  // passed in. Everything else in the input is the same in every case.
  return "Cantilever\n1 1\t" + std::to_string(records) +
         "\t0\t0\t0 0 0 0 0\n10 12\t100\t0.0001\t0\t12\n3\t10\t0\t0\n" +
         stiffness + "1\n1\t0\t0\t1000\t0\t0\n0\n0\n";
}

// Adjacent stiffness ranges that share a station give no warning. Ranges separated by one unlisted
// station are reported as EI halved there, and a wider gap is reported as halved or zero.
TEST(DataWarnings, StiffnessRangesThatShareNoStationLeaveEiHalved) {
  // The padded station numbers belong to the expected text, so changing the report's number format
  // breaks every warning case here.
  const std::string halved =
      "***** STIFFNESS RANGES SHARE NO STATION: EI HALVED AT    5 TO    6 *****";
  struct Case {
    const char* name;
    int records;
    const char* stiffness;
    // An empty text also means the report must contain no "STIFFNESS RANGES" line at all.
    const char* warning;  // empty: none
  };
  // clang-format off
  const Case cases[] = {
      {"ranges meet at 5",        2, "0 5 1 1E9\n5 10 1 1E9\n",           ""},
      {"one range",               1, "0 10 1 1E9\n",                      ""},
      {"6 starts after 5",        2, "0 5 1 1E9\n6 10 1 1E9\n",           halved.c_str()},
      {"unequal EI",              2, "0 5 1 1E9\n6 10 1 1E8\n",           halved.c_str()},
      {"a chain ends at 5",       3, "0 3 2 1E9\n3 5 1 2E9\n6 10 1 1E9\n", halved.c_str()},
      {"chain through 5",         3, "0 3 2 1E9\n3 5 2 2E9\n5 10 1 1E9\n", ""},
      {"single station between",  3, "0 5 1 1E9\n5 5 1 1E3\n5 10 1 1E9\n", ""},
      {"station 6 left out",      2, "0 5 1 1E9\n7 10 1 1E9\n",
       "***** STIFFNESS RANGES SHARE NO STATION: EI HALVED OR ZERO AT    5 TO    7 *****"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisResults r = Analyse(Cantilever(c.records, c.stiffness));
    // Checked both ways: the line must appear exactly when a warning is expected, and be absent
    // otherwise.
    EXPECT_EQ(r.report.find("***** STIFFNESS RANGES") != std::string::npos,
              *c.warning != '\0');
    if (*c.warning == '\0') continue;
    // The warning must stand on its own report line, after a blank line and indented by five
    // spaces.
    EXPECT_NE(r.report.find("\n\n     " + std::string(c.warning) + "\n"),
              std::string::npos);
    // The problem's warning list is checked only when the run succeeded, since a failed run may
    // leave no problem to hold it.
    if (r.ok()) {
      EXPECT_TRUE(HasWarning(r, c.warning));
    }
  }
}

// A wall in sand 2 deep, 12 long, with the backfill water table at `zwb`.
std::string SandWall(int IUNIT, double zwb) {
  // zwb is written into two fields of the water record; only the unit system and this depth change
  // between cases.
  return "Sand wall\n" + std::to_string(IUNIT) +
         " 0\t1\t0\t2\t2 0 0 0 0\n60 0.2\t0.5\t0.00001\t2\t1\n0\t60\t1\t80000\n"
         "0\n0\n2\t1\t1\t" + std::to_string(zwb) + "\t" + std::to_string(zwb) +
         "\t1\t0\t0\n10\t0\t0\t0\t0\t0\n0\n1\n4 14\n18 0.0  32 0.0  25000 0\n"
         "18 0.0  32 0.0  25000 0\n0\n";
}

// In the F and L unit system, water within the wall's 12-unit depth triggers the warning, at the
// top or at depth 1. Water at depth 12 does not, and neither does the SI system with water at 1.
TEST(DataWarnings, WaterInUnitsFAndLWeighsPoundsPerCubicInch) {
  const std::string warning =
      "***** UNIT WEIGHT OF WATER 0.036 IS LBS/IN**3, WHATEVER F AND L ARE *****";
  struct Case {
    const char* name;
    int IUNIT;
    double zwb;
    bool warns;
  };
  // clang-format off
  const Case cases[] = {
      {"F, L, water at 1",        3, 1.0,  true},
      {"F, L, water at the top",  3, 0.0,  true},
      {"F, L, water below tip",   3, 12.0, false},
      {"SI, water at 1",          2, 1.0,  false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisResults r = Analyse(SandWall(c.IUNIT, c.zwb));
    ASSERT_TRUE(r.ok()) << r.error;
    // The report line and the problem's warning list must each agree with c.warns, so neither can
    // warn without the other.
    EXPECT_EQ(r.report.find("\n\n     " + warning + "\n") != std::string::npos,
              c.warns);
    EXPECT_EQ(HasWarning(r, warning), c.warns);
  }
}

}  // namespace
}  // namespace kestra
