// The in-process interface gives the same texts as the entry point's run
// through the names file, and its results as data.
#include "kestra/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "analysis_run.h"
#include "kestra/kestra.h"
#include "same_results.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;
using kestra::test::GoldenDiff;
using kestra::test::ReadFile;
using kestra::test::TempFolder;
using kestra::test::WriteFile;

// Every example, the fuzz regressions and inputs that end in an error.
std::vector<fs::path> Inputs() {
  std::vector<fs::path> files;
  for (const char* dir : {KESTRA_EXAMPLES, KESTRA_TEST_DATA "/fuzz"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".ks5d") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Inputs that stop early: bad values, a truncated file, a free wall.
const char* const kBrokenInputs[] = {
    "",
    "Title only\n",
    "T\n1 1 1 0 0 0 0 0 0 0\n10 12 x 0.0001 0 12\n",
    "T\n1 0 1 0 0 0 0 0 0 0\n10 12 100 0.0001 0 12\n0 10 1 1E9\n0\n0\n0\n",
};

kestra::AnalysisOptions OptionsFor(const fs::path& input) {
  kestra::AnalysisOptions o;
  o.input_path = input.string();
  o.time = {2024, 3, 1, 12, 0, 0};
  return o;
}

struct Texts {
  std::string report, plot, notes;
};

Texts ThroughNamesFile(const fs::path& folder, const std::string& text) {
  const fs::path in = folder / "wall.ks5d";
  WriteFile(in, text);
  kestra::test::WriteNamesFile(folder, in);
  EXPECT_TRUE(kestra::AnalysisRun(folder).Execute());
  return {ReadFile(folder / "wall.ks5o"), ReadFile(folder / "wall.ks5p"),
          ReadFile(folder / "wall.ks5r")};
}

void ExpectSameAsEntryPoint(const std::string& name, const std::string& text,
                            kestra::Analyser& analyser) {
  SCOPED_TRACE(name);
  TempFolder dir;
  const Texts files = ThroughNamesFile(dir.path(), text);
  const kestra::AnalysisResults& r =
      analyser.Analyse(text, OptionsFor(dir.path() / "wall.ks5d"));
  EXPECT_EQ(GoldenDiff(files.report, r.report), "");
  EXPECT_EQ(files.plot, r.plot);
  EXPECT_EQ(files.notes, r.notes);
}

TEST(Analyser, TextsEqualTheEntryPointsFiles) {
  kestra::Analyser analyser;  // reused: nothing may carry over
  for (const fs::path& input : Inputs())
    ExpectSameAsEntryPoint(input.filename().string(), ReadFile(input), analyser);
  for (const char* text : kBrokenInputs) ExpectSameAsEntryPoint(text, text, analyser);
}

TEST(Analyser, WritesNoFileAndUsesNoCurrentFolder) {
  TempFolder dir;
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  const auto r = kestra::Analyse(
      ReadFile(fs::path(KESTRA_EXAMPLES) / "cantilever-sand.ks5d"));
  fs::current_path(old);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Analyser, ResultsAsData) {
  const auto r = kestra::Analyse(
      ReadFile(fs::path(KESTRA_EXAMPLES) / "cantilever-sand.ks5d"));
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.problems.size(), 1u);
  const kestra::ProblemResults& p = r.problems[0];
  EXPECT_EQ(p.iterations, 7);
  EXPECT_TRUE(p.closed);
  EXPECT_EQ(p.unit_system, 1);
  EXPECT_EQ(p.units.length, "IN");
  EXPECT_EQ(p.units.moment, "LBS-IN");
  ASSERT_FALSE(p.stations.empty());
  EXPECT_EQ(p.stations.front().station, 0);
  EXPECT_EQ(p.stations.front().depth, 0.0);
  EXPECT_NEAR(p.stations.front().deflection, 0.743, 0.001);  // README's figure
  EXPECT_EQ(p.stations.back().station, static_cast<int>(p.stations.size()) - 1);
  EXPECT_FALSE(p.py_curves.empty());
  for (const kestra::PyCurveUsed& c : p.py_curves) EXPECT_EQ(c.y.size(), c.p.size());
  EXPECT_FALSE(p.pressure_rows.empty());
  EXPECT_NE(r.console.find("READ SOIL DATA"), std::string::npos);
}

TEST(Analyser, TiebacksStagesAndErrors) {
  kestra::Analyser a;
  const auto& anchored = a.Analyse(
      ReadFile(fs::path(KESTRA_EXAMPLES) / "anchored-wall-si.ks5d"));
  ASSERT_EQ(anchored.problems.size(), 1u);
  ASSERT_EQ(anchored.problems[0].tiebacks.size(), 1u);
  EXPECT_EQ(anchored.problems[0].units.force, "KN");
  EXPECT_NE(anchored.problems[0].tiebacks[0].force_per_tieback, 0.0);

  EXPECT_EQ(a.Analyse(ReadFile(fs::path(KESTRA_EXAMPLES) /
                               "three-stage-excavation.ks5d"))
                .problems.size(),
            3u);
  EXPECT_EQ(a.Analyse(ReadFile(fs::path(KESTRA_EXAMPLES) / "short-long-term.ks5d"))
                .problems.size(),
            2u);

  const auto& bad = a.Analyse(kBrokenInputs[2]);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error, "ERROR -- INVALID INPUT DATA IN LINE     3: NUMBER EXPECTED");
  EXPECT_TRUE(bad.problems.empty());
  EXPECT_NE(bad.report.find(bad.error), std::string::npos);
}

// A pinned column of 10 m (EI 50 000 kN-m2, 100 increments) with 10 kN at
// mid-height and `axial` kN of compression entered on every station;
// `springs` adds one spring record.
std::string PinnedColumn(double axial, const std::string& springs = "0") {
  return "Pinned column\n2 2 1 0 0 0 0 0 0 0\n100 0.1 1000 1E-9 0 1\n"
         "1 0 0 0\n1 100 0 0\n0 100 1 50000\n2\n1 0 100 0 0 " +
         std::to_string(axial) + "\n1 50 50 10 0 0\n" + springs + "\n0\n";
}

bool Holds(const std::vector<std::string>& lines, const std::string& what) {
  return std::find(lines.begin(), lines.end(), what) != lines.end();
}

// Above its buckling load the column has no stable state: the run warns
// in the report, the run notes and the results instead of showing a
// deflection as a good one. Below it the deflection is the beam's amplified
// (Timoshenko & Gere, Theory of Elastic Stability, 1961, art. 1.6:
// Q/(2 k P) (tan(kL/2) - kL/2), k = sqrt(P/EI)).
TEST(Analyser, WallAboveItsBucklingLoadIsReportedUnstable) {
  const double EI = 5e4, L = 10.0, Q = 10.0, Pe = M_PI * M_PI * EI / (L * L);
  const std::string axial = "***** WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD *****";
  const std::string stiffness =
      "***** WALL UNSTABLE: STIFFNESS OF WALL AND SPRINGS NOT POSITIVE *****";
  struct Row {
    const char* name;
    std::string input;
    std::string warning;  // empty: stable
  };
  const Row rows[] = {
      {"half the Euler load", PinnedColumn(0.5 * Pe), ""},
      {"twice the Euler load", PinnedColumn(2 * Pe), axial},
      // Springs of 1000 kN/m per station hold it (endless beam: 2 sqrt(k EI)
      // = 44 700 kN > 2 Pe).
      {"twice the Euler load, on springs", PinnedColumn(2 * Pe, "1\n0 100 1 1000 0"), ""},
      {"a spring pulling the wall away",
       PinnedColumn(0.0, "1\n50 50 1 -1E5 0"), stiffness},
      {"wall on springs", ReadFile(fs::path(KESTRA_EXAMPLES) / "wall-on-springs.ks5d"), ""},
  };
  kestra::Analyser analyser;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const kestra::AnalysisResults& r = analyser.Analyse(row.input);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.problems.size(), 1u);
    const kestra::ProblemResults& p = r.problems[0];
    EXPECT_EQ(p.unstable, !row.warning.empty());
    if (row.warning.empty()) {
      EXPECT_EQ(r.report.find("UNSTABLE"), std::string::npos);
      EXPECT_EQ(r.notes.find("UNSTABLE"), std::string::npos);
      continue;
    }
    EXPECT_NE(r.report.find("\n     " + row.warning + "\n"), std::string::npos);
    EXPECT_NE(r.notes.find(row.warning), std::string::npos);
    EXPECT_TRUE(Holds(p.warnings, row.warning));
  }

  const kestra::ProblemResults& half = analyser.Analyse(rows[0].input).problems[0];
  const double P = 0.5 * Pe, k = std::sqrt(P / EI);
  const double expected = Q / (2 * k * P) * (std::tan(k * L / 2) - k * L / 2);
  EXPECT_NEAR(half.stations[50].deflection, expected, 0.01 * expected);
  EXPECT_TRUE(half.warnings.empty());
}

// A moment beyond a moment-EI curve's last point holds the last EI and
// warns; within the curve nothing changes. Cantilever of 360 in fixed at its
// foot, 10 kips at the top: the moment passes 2E6 lbs-in below 200 in. The
// curves leave out the end stations, whose half EI is another matter.
TEST(Analyser, MomentBeyondAMomentEiCurveHoldsItsLastEi) {
  auto cantilever = [](const std::string& curve) {
    return "Cantilever\n1 1 1 0 0 0 0 0 " + std::string(curve.empty() ? "0" : "1") +
           " 0\n60 6 100 0.00001 0 12\n3 60 0 0\n0 60 1 3E10\n1\n"
           "1 0 0 10000 0 0\n0\n" + curve + "0\n";
  };
  kestra::Analyser analyser;
  const auto plain = analyser.Analyse(cantilever(""));
  ASSERT_TRUE(plain.ok()) << plain.error;
  // Constant EI to 2E6 lbs-in, then softer: the part beyond 2E6 would have
  // softened the wall had the last segment been extended.
  const auto beyond = analyser.Analyse(cantilever("1 59 3\n0 3E10\n1E6 3E10\n2E6 2.5E10\n"));
  ASSERT_TRUE(beyond.ok()) << beyond.error;
  const kestra::ProblemResults& p = beyond.problems[0];
  const std::string warning = "***** MOMENT BEYOND MOMENT - EI CURVE AT ***  26  *** STATIONS *****";
  EXPECT_NE(beyond.report.find("\n     " + warning + "\n"), std::string::npos);
  EXPECT_TRUE(Holds(p.warnings, warning));
  for (int s = 34; s < 60; ++s) EXPECT_EQ(p.stations[s].ei, 2.5e10) << "station " << s;

  const auto within = analyser.Analyse(cantilever("1 59 2\n0 3E10\n1E7 3E10\n"));
  ASSERT_TRUE(within.ok()) << within.error;
  EXPECT_TRUE(within.problems[0].warnings.empty());
  EXPECT_EQ(within.report.find("MOMENT - EI"), std::string::npos);
  for (size_t s = 1; s < 60; ++s)
    EXPECT_NEAR(within.problems[0].stations[s].deflection,
                plain.problems[0].stations[s].deflection, 1e-9);
}

// A stage starts its moment-EI iteration from the stiffness that the stage
// before bent the wall to, and must close where the stage alone closes. The
// same cantilever, softened by 10 kips in stage 1 (the moment passes 1E6
// lbs-in below 100 in), then loaded again: with almost nothing, whose
// deflections never leave the closure tolerance, or with half the load.
TEST(Analyser, AStageWithAMomentEiCurveEqualsItsAnalysisAlone) {
  auto stage = [](int nstage, double load, int terminator) {
    return "Cantilever\n1 1 1 0 0 0 0 " + std::to_string(nstage) +
           " 1 0\n60 6 100 0.00001 0 12\n3 60 0 0\n0 60 1 3E10\n1\n"
           "1 0 0 " +
           std::to_string(load) +
           " 0 0\n0\n"
           "1 59 3\n0 3E10\n1E6 3E10\n2E7 2.5E10\n" +
           std::to_string(terminator) + "\n";
  };
  kestra::Analyser analyser;
  for (double second : {0.001, 5000.0}) {
    SCOPED_TRACE(second);
    const auto staged =
        analyser.Analyse(stage(2, 10000, 1) + stage(2, second, 2));
    ASSERT_TRUE(staged.ok()) << staged.error;
    ASSERT_EQ(staged.problems.size(), 2u);
    const kestra::ProblemResults s = staged.problems[1];
    ASSERT_TRUE(s.closed);
    const auto alone = analyser.Analyse(stage(1, second, 0));
    ASSERT_TRUE(alone.ok()) << alone.error;
    const kestra::ProblemResults& a = alone.problems[0];
    for (size_t i = 0; i < a.stations.size(); ++i) {
      EXPECT_NEAR(s.stations[i].ei, a.stations[i].ei, 1e-6 * a.stations[i].ei)
          << "station " << i;
      EXPECT_NEAR(s.stations[i].deflection, a.stations[i].deflection, 1e-5)
          << "station " << i;
    }
  }
}

TEST(Analyser, ThreadsGiveTheSameBytesAsOneAfterTheOther) {
  const std::vector<fs::path> inputs = Inputs();
  std::vector<std::string> texts, expected;
  kestra::Analyser one;
  for (const fs::path& in : inputs) {
    texts.push_back(ReadFile(in));
    const auto& r = one.Analyse(texts.back(), OptionsFor(in));
    expected.push_back(r.report + r.plot + r.notes);
  }
  std::vector<std::string> got[2];
  auto work = [&](int t) {
    kestra::Analyser analyser;
    // Each thread runs every wall, starting at a different one.
    for (size_t k = 0; k < 3 * texts.size(); ++k) {
      const size_t i = (k + t * texts.size() / 2) % texts.size();
      const auto& r = analyser.Analyse(texts[i], OptionsFor(inputs[i]));
      got[t].push_back(std::to_string(i) + ":" + r.report + r.plot + r.notes);
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  for (const auto& results : got)
    for (const std::string& g : results) {
      const size_t i = std::stoul(g);
      EXPECT_TRUE(g.substr(g.find(':') + 1) == expected[i]) << inputs[i];
    }
}

// Results only: no text, and every result, warning and error line of the
// run with texts.
TEST(Analyser, ResultsOnlyGivesTheResultsOfARunWithTexts) {
  kestra::Analyser with, without;
  kestra::AnalysisOptions bare;
  bare.texts = false;
  std::vector<std::pair<std::string, std::string>> cases;
  for (const fs::path& input : Inputs())
    cases.emplace_back(input.filename().string(), ReadFile(input));
  for (const char* text : kBrokenInputs) cases.emplace_back(text, text);
  int with_warnings = 0, with_errors = 0;
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const kestra::AnalysisResults& full = with.Analyse(text);
    const kestra::AnalysisResults& r = without.Analyse(text, bare);
    EXPECT_EQ(kestra::test::ResultsDiffer(full, r), "");
    EXPECT_TRUE(full.texts);
    EXPECT_FALSE(r.texts);
    EXPECT_EQ(r.report + r.plot + r.notes, "");
    for (const auto& p : full.problems) with_warnings += !p.warnings.empty();
    with_errors += !full.ok();
  }
  // The comparison met what it is about.
  EXPECT_GT(with_warnings, 0);
  EXPECT_GT(with_errors, 2);
  // The same analyser, switched back, writes its texts again.
  const std::string text = ReadFile(fs::path(KESTRA_EXAMPLES) / "cantilever-sand.ks5d");
  EXPECT_EQ(without.Analyse(text).report, with.Analyse(text).report);
}

TEST(Analyser, ADateThatDoesNotExistIsRefusedNamingTheField) {
  struct Case {
    kestra::DateTime time;
    const char* field;
  };
  const Case cases[] = {
      {{2024, 13, 1, 0, 0, 0}, "month 13"}, {{2024, -1, 1, 0, 0, 0}, "month -1"},
      {{2023, 2, 29, 0, 0, 0}, "day 29"},   {{2024, 4, 31, 0, 0, 0}, "day 31"},
      {{2024, 1, 0, 0, 0, 0}, "day 0"},     {{0, 1, 1, 0, 0, 0}, "year 0"},
      {{2024, 1, 1, 24, 0, 0}, "hour 24"},  {{2024, 1, 1, 0, 60, 0}, "minute 60"},
      {{2024, 1, 1, 0, 0, -1}, "second -1"},
  };
  kestra::Analyser analyser;
  const std::string text = ReadFile(fs::path(KESTRA_EXAMPLES) / "cantilever-sand.ks5d");
  for (const Case& c : cases) {
    kestra::AnalysisOptions o;
    o.time = c.time;
    try {
      analyser.Analyse(text, o);
      ADD_FAILURE() << c.field << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  kestra::AnalysisOptions leap;
  leap.time = {2024, 2, 29, 23, 59, 59};
  EXPECT_TRUE(analyser.Analyse(text, leap).ok());
  // Month 0 is the time now, whatever the other fields hold.
  leap.time = {0, 0, 99, 99, 99, 99};
  EXPECT_TRUE(analyser.Analyse(text, leap).ok());

  kestra_options options = {};
  options.year = 2023;
  options.month = 2;
  options.day = 29;
  kestra_analyser* a = nullptr;
  ASSERT_EQ(kestra_analyser_create(&a), KESTRA_OK);
  EXPECT_EQ(kestra_analyse(a, text.data(), text.size(), &options), KESTRA_MISUSE);
  EXPECT_NE(std::strstr(kestra_errmsg(a), "day 29"), nullptr) << kestra_errmsg(a);
  size_t problems = 0;
  EXPECT_EQ(kestra_problem_count(a, &problems), KESTRA_MISUSE);
  kestra_analyser_free(a);
  char* message = nullptr;
  EXPECT_EQ(kestra_analyse_once(text.data(), text.size(), &options, nullptr,
                                nullptr, nullptr, &message),
            KESTRA_MISUSE);
  ASSERT_NE(message, nullptr);
  EXPECT_NE(std::strstr(message, "day 29"), nullptr) << message;
  kestra_free(message);
}

TEST(Analyser, OneOffAnalysisOfNoTextSaysWhy) {
  char* message = nullptr;
  char* report = reinterpret_cast<char*>(1);
  EXPECT_EQ(kestra_analyse_once(nullptr, 10, nullptr, &report, nullptr, nullptr,
                                &message),
            KESTRA_MISUSE);
  EXPECT_EQ(report, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message, "null text");
  kestra_free(message);
}

// Two threads on one analyser: one gets in, the other is turned away and
// nothing is corrupted. The overlap is left to the scheduler, so the
// threads go on until it has happened (a staged wall takes long enough).
template <class Attempt>
void RaceOnOneAnalyser(Attempt attempt, int& turned_away, int& done) {
  std::atomic<bool> stop{false};
  std::atomic<int> away{0}, ok{0};
  auto work = [&] {
    for (int k = 0; k < 5000 && !stop; ++k) {
      if (attempt()) {
        ++ok;
      } else {
        ++away;
        stop = true;
      }
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  turned_away = away;
  done = ok;
}

TEST(Analyser, TwoThreadsOnOneAnalyserTurnTheSecondAway) {
  const std::string text =
      ReadFile(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d");
  kestra::Analyser reference;
  const std::string expected = reference.Analyse(text, OptionsFor("w.ks5d")).report;

  kestra::Analyser shared;
  int away = 0, done = 0;
  RaceOnOneAnalyser(
      [&] {
        try {
          // The results are not read here: once out, the other thread may
          // enter and rewrite them, which no guard can see.
          shared.Analyse(text, OptionsFor("w.ks5d"));
          return true;
        } catch (const std::logic_error& e) {
          EXPECT_NE(std::string(e.what()).find("another thread"), std::string::npos);
          return false;
        }
      },
      away, done);
  EXPECT_GE(away, 1);
  // The analyser still works for the thread that owns it.
  EXPECT_EQ(shared.Analyse(text, OptionsFor("w.ks5d")).report, expected);

  kestra_analyser* h = nullptr;
  ASSERT_EQ(kestra_analyser_create(&h), KESTRA_OK);
  RaceOnOneAnalyser(
      [&] {
        const int rc = kestra_analyse(h, text.data(), text.size(), nullptr);
        if (rc == KESTRA_MISUSE) {
          EXPECT_NE(std::strstr(kestra_errmsg(h), "another thread"), nullptr);
          return false;
        }
        EXPECT_EQ(rc, KESTRA_OK);
        return true;
      },
      away, done);
  EXPECT_GE(away, 1);
  EXPECT_EQ(kestra_analyse(h, text.data(), text.size(), nullptr), KESTRA_OK);
  EXPECT_STREQ(kestra_errmsg(h), "");
  kestra_analyser_free(h);
}

TEST(Analyser, ResultsOnlyThroughTheCInterface) {
  const std::string text = ReadFile(fs::path(KESTRA_EXAMPLES) / "anchored-clay-si.ks5d");
  kestra_analyser* a = nullptr;
  ASSERT_EQ(kestra_analyser_create(&a), KESTRA_OK);
  ASSERT_EQ(kestra_set_texts(a, 0), KESTRA_OK);
  ASSERT_EQ(kestra_analyse(a, text.data(), text.size(), nullptr), KESTRA_OK);
  const char* report = nullptr;
  size_t n = 0;
  EXPECT_EQ(kestra_text(a, KESTRA_REPORT, &report, &n), KESTRA_MISUSE);
  EXPECT_NE(std::strstr(kestra_errmsg(a), "no texts"), nullptr);
  const kestra_tieback* ties = nullptr;
  EXPECT_EQ(kestra_tiebacks(a, 0, &ties, &n), KESTRA_OK);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(kestra_set_texts(a, 1), KESTRA_OK);
  ASSERT_EQ(kestra_analyse(a, text.data(), text.size(), nullptr), KESTRA_OK);
  EXPECT_EQ(kestra_text(a, KESTRA_REPORT, &report, &n), KESTRA_OK);
  EXPECT_GT(n, 1000u);
  kestra_analyser_free(a);
}

}  // namespace
