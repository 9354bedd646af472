/*
 * Checks a relation between engine runs over many generated walls, then reports the walls that
 * break it. CheckRelation generates a wall for each seed and hands it to the relation's check,
 * which usually analyses input texts through Analyse and judges the pairs with CompareAnalyses.
 * CommonProblems settles how many problems the two runs share, CompareProblems gives a verdict for
 * each problem, and CompareResults turns each column into SI before testing it against a
 * tolerance. A Tally counts the verdicts and prints a summary when it is destroyed. For the first
 * broken walls, the input files are written out and a smaller wall that still breaks the relation
 * is searched for.
 */
#include "property_support.h"

#include "wall_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace kestra::property {
namespace fs = std::filesystem;

namespace {

// snprintf cuts off anything past 63 characters.
std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A variable set to an empty string counts as unset, so the caller falls back to its default.
const char* EnvOrNull(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

fs::path OutputFolder() {
  if (const char* out = EnvOrNull("KESTRA_PROPERTY_OUT")) return out;
  return fs::path(::testing::TempDir()) / "kestra-property";
}

// A column of the results table with the powers of force and length in its
// unit, to bring it back to SI.
// `negligible`: a tenth of a micrometre (ten times the closure tolerance
// of the generated walls), a newton, a newton-metre: below anything read.
struct Column {
  const char* name;
  double StationRow::*field;
  int force, length;
  const char* si_unit;
  double negligible;
};

constexpr Column kColumns[] = {
    {"deflection", &StationRow::deflection, 0, 1, "m", 1e-7},
    {"slope", &StationRow::slope, 0, 0, "", 1e-7},
    {"moment", &StationRow::moment, 1, 1, "kN m", 1e-3},
    {"shear", &StationRow::shear, 1, 0, "kN", 1e-3},
    {"net reaction", &StationRow::net_reaction, 1, 0, "kN", 1e-3},
    {"EI", &StationRow::ei, 1, 2, "kN m2", 1e-3},
};

struct TiebackColumn {
  const char* name;
  double TiebackRow::*field;
};

constexpr TiebackColumn kTiebackColumns[] = {
    {"horizontal force", &TiebackRow::horizontal_force},
    {"axial force", &TiebackRow::axial_force},
    {"force per tieback", &TiebackRow::force_per_tieback},
};

// Divides by each unit factor raised to its power. For example, with a force factor of 2 and a
// length factor of 3, a moment (force 1, length 1) of 12 becomes 12 / (2 x 3) = 2.
double ToSI(double v, Units u, int force, int length) {
  return v /
         (std::pow(ForceFactor(u), force) * std::pow(LengthFactor(u), length));
}

// The largest of four bounds wins. For example, with ulps 2 and values 123.4 and 123.0,
// PrintedUnit(123.4) is 1, so that bound alone allows a difference of 2.
double Allowed(double a, double b, double column_max, const Tolerance& t,
               double negligible) {
  const double larger = std::max(std::fabs(a), std::fabs(b));
  return std::max({t.ulps * PrintedUnit(larger), t.of_value * larger,
                   t.of_column * column_max, negligible});
}

// Prints b first, then a. When a is scaled, a is shown as factor x its unscaled value, so the raw
// number from the run can still be read.
std::string Difference(const std::string& where, const char* what, double a,
                       double b, double allowed, const char* unit,
                       double factor) {
  std::string m = where + ": " + what + " ";
  m += Fmt("%.6g", b) + " against " +
       (factor != 1.0 ? Fmt("%g x ", factor) + Fmt("%.6g", a / factor)
                      : Fmt("%.6g", a));
  m += std::string(" ") + unit + ", off by " + Fmt("%.3g", std::fabs(a - b)) +
       ", allowed " + Fmt("%.3g", allowed);
  return m;
}

}  // namespace

// One set seed replaces the whole list. Otherwise the seeds run 1..n, with n = 200 unless
// overridden; a value that is not a number gives n = 0 and so no walls.
std::vector<uint64_t> Seeds() {
  if (const char* s = EnvOrNull("KESTRA_PROPERTY_SEED"))
    return {std::strtoull(s, nullptr, 10)};
  int n = 200;
  if (const char* w = EnvOrNull("KESTRA_PROPERTY_WALLS")) n = std::atoi(w);
  std::vector<uint64_t> seeds;
  for (int i = 1; i <= n; ++i) seeds.push_back(static_cast<uint64_t>(i));
  return seeds;
}

// r refers into the one static analyser, so its error and problems are copied out before the next
// call can overwrite them.
Analysis Analyse(const std::string& text) {
  static Analyser analyser;  // the tests run on one thread
  const AnalysisResults& r = analyser.Analyse(text);
  return {r.error, r.problems};
}

bool Comparable(const ProblemResults& p) {
  return p.closed && !p.off_curve && p.exceed_count == 0;
}

bool SingularOnTheWay(const std::string& error) {
  return error.find("SINGULAR SOLUTION") != std::string::npos;
}

// A run with no comparable state, or with an unstable one, is taken to find no state.
bool FindsNoState(const ProblemResults& p) {
  return !Comparable(p) || p.unstable;
}

// Gives the largest absolute SI shear or net reaction over both runs, or 0 when neither run has
// stations.
double ForceScale(const ProblemResults& a, Units ua, const ProblemResults& b,
                  Units ub) {
  double f = 0.0;
  for (const auto& [p, u] : {std::pair{&a, ua}, std::pair{&b, ub}})
    for (const StationRow& s : p->stations)
      f = std::max({f, std::fabs(ToSI(s.shear, u, 1, 0)),
                    std::fabs(ToSI(s.net_reaction, u, 1, 0))});
  return f;
}

std::string Flags(const ProblemResults& p) {
  std::string f = p.closed ? "closed" : "not closed";
  f += " in " + std::to_string(p.iterations) + " iterations";
  if (p.off_curve) f += ", off the p-y curves";
  if (p.exceed_count > 0) f += ", allowable deflection exceeded";
  return f;
}

// One hundredth of the leading power of ten, which is the place of the third significant digit.
// 123.4 gives 10^(2-2) = 1, and 0.05 gives 10^(-2-2) = 1e-4. Zero and non-finite values give 0.
double PrintedUnit(double v) {
  if (v == 0.0 || !std::isfinite(v)) return 0.0;
  return std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 2);
}

// Returns an empty string when every column agrees, otherwise the first difference found, columns
// in table order and stations in order.
std::string CompareResults(const ProblemResults& a, Units ua,
                           const ProblemResults& b, Units ub,
                           const Tolerance& tol, double factor) {
  if (a.stations.size() != b.stations.size())
    return "station counts differ: " + std::to_string(a.stations.size()) +
           " against " + std::to_string(b.stations.size());
  const size_t n = a.stations.size();
  for (const Column& c : kColumns) {
    // Without forces, moment, shear and net reaction are skipped. Deflection, slope and EI are
    // still compared.
    if (!tol.forces && c.force == 1 && c.length <= 1) continue;
    // The EI column is not a load effect: it does not scale.
    const double f = c.force == 1 && c.length == 2 ? 1.0 : factor;
    std::vector<double> va(n), vb(n);
    double column_max = 0.0;
    for (size_t i = 0; i < n; ++i) {
      va[i] = f * ToSI(a.stations[i].*c.field, ua, c.force, c.length);
      vb[i] = ToSI(b.stations[i].*c.field, ub, c.force, c.length);
      column_max = std::max({column_max, std::fabs(va[i]), std::fabs(vb[i])});
    }
    // Shear and net reaction get a floor raised to a share of the wall's force scale, so small
    // forces on a heavily loaded wall are not judged alone.
    const double floor =
        c.force == 1 && c.length == 0
            ? std::max(c.negligible, tol.of_force_scale * tol.force_scale)
            : c.negligible;
    for (size_t i = 0; i < n; ++i) {
      const double allowed = Allowed(va[i], vb[i], column_max, tol, floor);
      // The negated test also counts a NaN on either side as a difference.
      if (!(std::fabs(va[i] - vb[i]) <= allowed)) {
        const double x = ToSI(a.stations[i].depth, ua, 0, 1);
        return Difference(
            "station " + std::to_string(i) + " (" + Fmt("%.4g", x) + " m)",
            c.name, va[i], vb[i], allowed, c.si_unit, f);
      }
    }
  }
  // The tieback count is checked even when forces are not compared.
  if (a.tiebacks.size() != b.tiebacks.size()) return "tieback counts differ";
  if (!tol.forces) return {};
  const double tieback_floor =
      std::max(1e-3, tol.of_force_scale * tol.force_scale);
  for (const TiebackColumn& c : kTiebackColumns) {
    double column_max = 0.0;
    for (size_t i = 0; i < a.tiebacks.size(); ++i)
      column_max =
          std::max({column_max,
                    std::fabs(factor * ToSI(a.tiebacks[i].*c.field, ua, 1, 0)),
                    std::fabs(ToSI(b.tiebacks[i].*c.field, ub, 1, 0))});
    for (size_t i = 0; i < a.tiebacks.size(); ++i) {
      const double va = factor * ToSI(a.tiebacks[i].*c.field, ua, 1, 0);
      const double vb = ToSI(b.tiebacks[i].*c.field, ub, 1, 0);
      const double allowed = Allowed(va, vb, column_max, tol, tieback_floor);
      if (!(std::fabs(va - vb) <= allowed))
        return Difference("tieback " + std::to_string(i + 1), c.name, va, vb,
                          allowed, "kN", factor);
    }
  }
  return {};
}

Outcome CompareProblems(const ProblemResults& a, Units ua,
                        const ProblemResults& b, Units ub, const Tolerance& tol,
                        double factor) {
  // With off_curve_may_differ set, two closed runs within the allowable deflection are still
  // compared when only their off-curve flags differ.
  const bool only_off_curve_differs =
      tol.off_curve_may_differ && a.closed && b.closed && a.exceed_count == 0 &&
      b.exceed_count == 0 && a.off_curve != b.off_curve;
  if (Comparable(a) != Comparable(b) && !only_off_curve_differs)
    return Outcome::Broken("the runs end differently: " + Flags(a) +
                           " against " + Flags(b));
  // Here both runs have the same comparability, so checking a alone is enough.
  if (!Comparable(a) && !only_off_curve_differs)
    return Outcome::Skipped(Flags(a));
  if (std::string d = CompareResults(a, ua, b, ub, tol, factor); !d.empty())
    return Outcome::Broken(d);
  return {};
}

// Sets count to the number of leading problems the two runs can share. For example, if a stops
// with a singular error after 2 problems and b has 4, count is 2, and b's problem at index 2 must
// find no state; otherwise the pair is broken.
Outcome CommonProblems(const Analysis& a, const Analysis& b, size_t& count) {
  count = a.problems.size();
  if (!a.error.empty() || !b.error.empty()) {
    if (!a.error.empty() && !b.error.empty())
      return Outcome::Skipped("the engine refuses the wall: " + a.error);
    // The run with the error stopped at its problem; the other went on.
    const Analysis& stopped = a.error.empty() ? b : a;
    const Analysis& other = a.error.empty() ? a : b;
    count = stopped.problems.size();
    if (!SingularOnTheWay(stopped.error) || count >= other.problems.size() ||
        !FindsNoState(other.problems[count]))
      return Outcome::Broken("only one run ends in an error: \"" + a.error +
                             "\" against \"" + b.error + "\"");
  } else if (a.problems.size() != b.problems.size()) {
    return Outcome::Broken("problem counts differ");
  }
  // Also reached when both runs succeed with zero problems.
  if (count == 0) return Outcome::Skipped("no results");
  return {};
}

Outcome CompareAnalyses(const Analysis& a, Units ua, const Analysis& b,
                        Units ub, const Tolerance& tol, double factor) {
  size_t problems = 0;
  if (Outcome o = CommonProblems(a, b, problems); o.kind != Outcome::kCompared)
    return o;
  int compared = 0;
  for (size_t i = 0; i < problems; ++i) {
    const ProblemResults& pa = a.problems[i];
    const ProblemResults& pb = b.problems[i];
    const std::string problem =
        a.problems.size() > 1 ? "problem " + std::to_string(i + 1) + ", " : "";
    const Outcome o = CompareProblems(pa, ua, pb, ub, tol, factor);
    if (o.kind == Outcome::kBroken) return Outcome::Broken(problem + o.message);
    if (o.kind == Outcome::kCompared) ++compared;
  }
  // count > 0 here, so a.problems is not empty and front() is valid.
  if (compared == 0) return Outcome::Skipped(Flags(a.problems.front()));
  return {};
}

namespace {

// Verdicts of one relation over all walls.
class Tally {
 public:
  // KESTRA_PROPERTY_SHOW replaces the default of 10 walls shown in full.
  explicit Tally(const std::string& relation) : relation_(relation) {
    if (const char* s = EnvOrNull("KESTRA_PROPERTY_SHOW"))
      shown_ = std::strtoul(s, nullptr, 10);
  }

  // Whether the next broken wall is shown in full.
  bool ShowNext() const { return broken_.size() < shown_; }

  void Count(uint64_t seed, Outcome::Kind kind) {
    if (kind == Outcome::kCompared) ++compared_;
    if (kind == Outcome::kSkipped) ++skipped_;
    if (kind == Outcome::kBroken) broken_.push_back(seed);
  }

  // Runs when CheckRelation returns. The first shown_ broken walls have already failed the test
  // with their own messages, so a further failure is added only when more walls broke than were
  // shown. At most 40 seeds are listed.
  ~Tally() {
    const size_t walls = compared_ + skipped_ + broken_.size();
    std::string seeds;
    for (size_t i = 0; i < broken_.size() && i < 40; ++i)
      seeds += (i ? ", " : "") + std::to_string(broken_[i]);
    if (broken_.size() > 40) seeds += ", ...";
    std::cout << "[ property ] " << relation_ << ": " << walls << " walls, "
              << compared_ << " kept the relation, " << skipped_
              << " not compared, " << broken_.size() << " broke it"
              << (broken_.empty() ? "" : " (seeds " + seeds + ")") << "\n";
    if (broken_.size() > shown_)
      ADD_FAILURE() << relation_ << ": " << broken_.size() << " of " << walls
                    << " walls broke the relation, " << shown_
                    << " shown above; seeds " << seeds;
  }

 private:
  // Held by reference, so the string must outlive the Tally; in CheckRelation it is relation.name.
  const std::string& relation_;
  size_t shown_ = 10;
  int compared_ = 0, skipped_ = 0;
  std::vector<uint64_t> broken_;
};

// The files, titled with the relation they broke; their paths, one a line.
std::string WriteInputs(const std::string& relation, uint64_t seed,
                        const std::string& prefix, const Inputs& inputs) {
  // Errors from creating the folder are kept in ec rather than thrown.
  std::error_code ec;
  const fs::path folder = OutputFolder();
  fs::create_directories(folder, ec);
  std::string paths;
  for (const auto& [name, text] : inputs) {
    const std::string tag = prefix + name;
    // Each file is named relation-seed-tag.ks5d, so the files of different walls and runs do not
    // overwrite one another.
    const fs::path path =
        folder / (relation + "-" + std::to_string(seed) + "-" + tag + ".ks5d");
    std::string title =
        relation + " broken, seed " + std::to_string(seed) + ", " + tag;
    // The title, cut to 70 characters, replaces the first line of the text. Text without a newline
    // is written as the title alone.
    title.resize(std::min<size_t>(title.size(), 70));
    const size_t eol = text.find('\n');
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << title << text.substr(eol == std::string::npos ? text.size() : eol);
    paths += "\n    " + path.string();
  }
  return paths;
}

// Takes parts of the wall away, one at a time, while it still breaks the
// relation; a fixed budget of checks keeps it short.
Project Shrunk(const Project& wall, const Relation& relation) {
  Project p = wall;
  // The budget counts checks over all passes. Each pass rebuilds the simplifications of the
  // current wall and keeps the first one that still breaks the relation.
  int budget = 150;
  for (bool smaller = true; smaller && budget > 0;) {
    smaller = false;
    for (const Project& q : Simplifications(p)) {
      // Once the budget is spent, the inner loop stops, and the outer loop ends on budget > 0.
      if (--budget < 0) break;
      Inputs unused;
      if (relation.check(q, unused).kind == Outcome::kBroken) {
        p = q;
        smaller = true;
        break;
      }
    }
  }
  return p;
}

}  // namespace

void CheckRelation(const Relation& relation) {
  Tally tally(relation.name);
  for (uint64_t seed : Seeds()) {
    const Project p = relation.generate(seed);
    Inputs inputs;
    const Outcome outcome = relation.check(p, inputs);
    // Read before Count, because ShowNext depends on how many broken walls are already counted.
    // With shown_ = 10, the first ten broken walls are shown.
    const bool show = outcome.kind == Outcome::kBroken && tally.ShowNext();
    tally.Count(seed, outcome.kind);
    if (!show) continue;
    std::string message =
        relation.name + " broken by the wall of seed " + std::to_string(seed) +
        " (" + Describe(p) + "):\n  " + outcome.message +
        "\n  input data:" + WriteInputs(relation.name, seed, "", inputs);
    if (relation.shrink) {
      const Project small = Shrunk(p, relation);
      // Compares the SI input texts to tell whether shrinking removed anything at all.
      if (InputText(small, Units::SI) != InputText(p, Units::SI)) {
        Inputs small_inputs;
        const Outcome o = relation.check(small, small_inputs);
        message += "\n  a smaller wall that breaks it (" + Describe(small) +
                   "):\n  " + o.message + "\n  input data:" +
                   WriteInputs(relation.name, seed, "small-", small_inputs);
      }
    }
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    // Prints a command that reruns just this seed in this test.
    ADD_FAILURE() << message << "\n  again: KESTRA_PROPERTY_SEED=" << seed
                  << " property_tests --gtest_filter="
                  << test->test_suite_name() << "." << test->name();
  }
}

}  // namespace kestra::property
