// Running generated walls through the engine and judging a relation over
// many of them: seeds from the environment, results compared column by
// column with a stated tolerance, failing walls written out as input data
// files.
//
//   KESTRA_PROPERTY_WALLS  walls per relation (default 200)
//   KESTRA_PROPERTY_SEED   only the wall of this seed
//   KESTRA_PROPERTY_OUT    folder for the input data files of failing walls
//                          (default: the test's temporary folder)
//   KESTRA_PROPERTY_SHOW   failing walls shown in full per relation (10);
//                          the others are counted and named by their seeds
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kestra/analysis.h"
#include "wall.h"

namespace kestra::property {

std::vector<uint64_t> Seeds();

// What the engine returned for one input text.
struct Analysis {
  std::string error;
  std::vector<ProblemResults> problems;
};
Analysis Analyse(const std::string& text);

// Results that a relation compares: closed, on the curves, within the
// allowable deflection. The others are limits of the model, not faults.
bool Comparable(const ProblemResults& p);
std::string Flags(const ProblemResults& p);

// A run that stopped on a singular system on its way (soil giving way
// under a wall without a state) finds no state of the wall, as a run that
// does not close, exceeds the allowable deflection or ends unstable: such
// a pair does not differ.
bool SingularOnTheWay(const std::string& error);
bool FindsNoState(const ProblemResults& p);

// How far two values may lie apart: the largest of `ulps` units in the last
// of the three digits the report prints of the larger value, a fraction of
// the larger value and a fraction of the column's largest magnitude.
struct Tolerance {
  double ulps = 0.0;
  double of_value = 0.0;
  double of_column = 0.0;
  // Two runs that both close may differ in whether a deflection passed
  // the last point of a p-y curve; their numbers are compared all the same.
  bool off_curve_may_differ = false;
  // Shear, net reaction and tieback forces may also differ by this fraction
  // of a force, the wall's own scale of force (ForceScale).
  double of_force_scale = 0.0;
  double force_scale = 0.0;
  // Whether moments, shear, net reaction and tieback forces are compared.
  bool forces = true;
};

// One unit in the last printed digit of v (E10.3: 0.ddd times a power of 10).
double PrintedUnit(double v);

// Station and tieback results of b against `factor` times those of a, both
// in SI; empty when all agree, else the first station that does not.
std::string CompareResults(const ProblemResults& a, Units ua,
                           const ProblemResults& b, Units ub,
                           const Tolerance& tol, double factor = 1.0);

// The largest shear or net reaction of two results, in SI.
double ForceScale(const ProblemResults& a, Units ua, const ProblemResults& b,
                  Units ub);

// The verdict on one wall.
struct Outcome {
  enum Kind { kCompared, kSkipped, kBroken } kind = kCompared;
  std::string message;
  static Outcome Broken(std::string m) { return {kBroken, std::move(m)}; }
  static Outcome Skipped(std::string m) { return {kSkipped, std::move(m)}; }
};

// One problem of two analyses of the same wall: empty when both lie
// outside the model, broken when only one does or the numbers differ.
Outcome CompareProblems(const ProblemResults& a, Units ua,
                        const ProblemResults& b, Units ub, const Tolerance& tol,
                        double factor = 1.0);

// The problems two analyses of the same wall both reached, in `count`:
// the same error or none, the same number of problems, or a singular system
// met on the way in one where the other finds no state (the problems before
// are compared). Broken or skipped when there is nothing to compare.
Outcome CommonProblems(const Analysis& a, const Analysis& b, size_t& count);

// Two analyses of the same wall: the same error, the same problems and
// flags, the same numbers. Problems that both leave outside the model are
// not compared; a wall that closes in one and not in the other breaks the
// relation, and so does an error in one run only, unless it is a singular
// system met on the way where the other run finds no state either.
Outcome CompareAnalyses(const Analysis& a, Units ua, const Analysis& b,
                        Units ub, const Tolerance& tol, double factor = 1.0);

// The input data files a check analysed: a name and a text each.
using Inputs = std::vector<std::pair<std::string, std::string>>;

// One relation: the walls it is checked on and its verdict on one wall.
struct Relation {
  std::string name;
  std::function<Project(uint64_t seed)> generate;
  std::function<Outcome(const Project&, Inputs&)> check;
  // Look for a smaller wall that breaks the relation too.
  bool shrink = true;
};

// Checks the relation on the wall of every seed. A wall that breaks it
// fails the test with its seed, its input data files (written out with
// the relation as their title) and the smallest wall found by taking its
// parts away one at a time that still breaks it.
void CheckRelation(const Relation& relation);

}  // namespace kestra::property
