// Walls generated at random from a seed: the same seed gives the same wall
// on every machine (the generator draws its numbers from the raw output of
// std::mt19937_64, not from the library's distributions).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "wall.h"

namespace kestra::property {

class Random {
 public:
  explicit Random(uint64_t seed) : g_(seed) {}
  double Uniform(double a, double b);
  double LogUniform(double a, double b);
  int Int(int a, int b);  // a to b inclusive
  bool Chance(double p) { return Uniform(0, 1) < p; }
  template <class T>
  T Pick(std::initializer_list<T> list) {
    return *(list.begin() + Int(0, static_cast<int>(list.size()) - 1));
  }

 private:
  std::mt19937_64 g_;
};

// What a linear wall may hold.
struct LinearOptions {
  double pressure_table = 0.3;  // chance of a user's pressure table
  double ei_curves = 0.2;       // of moment-EI curves (then nonlinear)
  bool couples =
      true;  // torques, rotational springs and slopes at single stations
  // 20 to 100 increments, to be refined four times; no steps of EI and no
  // rotational springs (there the scheme is first order, whatever the
  // mesh).
  bool coarse = false;
};

// A wall on linear springs with loads, restraints and tiebacks, no soil.
Wall GenerateLinearWall(uint64_t seed, const LinearOptions& options);

// A wall in generated soil: earth pressure and p-y curves from one to four
// layers of any of the seven soil and rock types, water on either side,
// surcharges, tiebacks, struts and restraints.
Wall GenerateSoilWall(uint64_t seed);

// Two to four stages of one excavation, each a complete problem.
Project GenerateStagedWall(uint64_t seed);

// Any of the three above.
Project GenerateWall(uint64_t seed);

// A long pile on uniform linear springs (Hetenyi's beam on an elastic
// foundation) with a load or a moment at the head.
enum class HeadCase { FixedHeadLoad, FreeHeadLoad, FreeHeadMoment };
struct HetenyiWall {
  Wall wall;
  HeadCase head = HeadCase::FixedHeadLoad;
  double k = 0.0;       // subgrade modulus, kN/m2
  double EI = 0.0;      // kN m2
  double load = 0.0;    // P (kN) or the head moment (kN m)
  double lambda = 0.0;  // (k/(4 EI))^(1/4), 1/m
};
HetenyiWall GenerateHetenyiWall(uint64_t seed);

// The wall with f times as many increments: stations and station-range
// values follow, loads and springs per station shrink with the increment.
// Only for walls without p-y or moment-EI curves.
Wall Refined(const Wall& wall, int f);

// Every depth and the increment changed by one part in 1e9, up or down at
// random.
Project Perturbed(const Project& project, uint64_t seed);

// Loads, prestress and specified deflections and slopes times `factor`.
Wall ScaledLoads(const Wall& wall, double factor);

// The project with one part taken away or made plain (a load, a spring, a
// tieback, a restraint, a surcharge, a curve, a layer, the water, the
// later stages...): the candidates for a smaller failing wall.
std::vector<Project> Simplifications(const Project& project);

// A line naming what the wall holds, for failure messages.
std::string Describe(const Project& project);
std::string Describe(const Wall& wall);

}  // namespace kestra::property
