// A wall as an engineer describes it, in SI (metres, kN, kPa), and its input
// data file in each of the engine's three unit systems.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kestra::property {

enum class Units {
  English = 1,     // pounds and inches; some inputs in feet
  SI = 2,          // kN and metres; surcharge distances in millimetres
  Consistent = 3,  // "F" and "L": written here as pounds and inches
};
const char* UnitsName(Units u);

// Soil-type codes of the input data file.
enum SoilType {
  kSoftClay = 1,
  kStiffClayWithFreeWater = 2,
  kStiffClayWithoutFreeWater = 3,
  kSand = 4,
  kSilt = 5,
  kStrongRock = 6,
  kWeakRock = 7,
};

struct Restraint {
  int code = 1;  // 1 deflection, 2 slope, 3 both
  int station = 0;
  double deflection = 0.0;  // m
  double slope = 0.0;
};

// Station ranges: code 1 constant, 2 interpolated to the next row's end.
struct StiffnessRow {
  int from = 0, to = 0, code = 1;
  double EI = 0.0;  // kN m2
};

struct LoadRow {
  int code = 1, from = 0, to = 0;
  double Q = 0.0;  // kN per station
  double T = 0.0;  // kN m
  double P = 0.0;  // kN, compression positive
};

struct SpringRow {
  int from = 0, to = 0, code = 1;
  double S = 0.0;  // kN/m per station
  double R = 0.0;  // kN m/rad per station
};

struct Tieback {
  double depth = 0.0;      // m
  double area = 0.0;       // m2
  double modulus = 0.0;    // kPa
  double length = 0.0;     // unbonded length, m
  double angle = 0.0;      // degrees below horizontal
  double spacing = 0.0;    // m
  double prestress = 0.0;  // kN per tieback
};

struct PyModifier {
  double depth = 0.0, p = 1.0, y = 1.0;
};

struct PressureRow {
  double depth = 0.0;     // m
  double pressure = 0.0;  // kN/m of wall height
};

struct Surcharge {
  int type = 1;  // 1 point (kN), 2 line (kN/m), 3 strip (kPa)
  double magnitude = 0.0;
  double x = 0.0;      // m from the wall (to the strip's middle)
  double width = 0.0;  // m, strips only
};

// Six values at the layer's top and bottom, by soil type:
//   clays  unit weight, cohesion, -, E50, k, earth-pressure coefficient
//   sand   unit weight, -, friction angle, -, k, coefficient
//   silt   unit weight, cohesion, friction angle, E50, k, coefficient
//   strong rock  unit weight, compressive strength, -, -, -, -
//   weak rock    unit weight, compressive strength, -, krm, modulus, RQD %
// in kN/m3, kPa, degrees, kN/m3 (k).
struct SoilLayer {
  int type = kSand;
  double bottom = 0.0;  // m below the top of the wall
  std::array<double, 6> top{}, base{};
};

struct UserPyCurve {
  int station = 0;
  double p_multiplier = 1.0, y_multiplier = 1.0;
  std::vector<std::pair<double, double>> points;  // y m, p kN/m
};

struct MomentEiCurve {
  int from = 0, to = 0;
  std::vector<std::pair<double, double>> points;  // M kN m, EI kN m2
};

// One problem of an input data file.
struct Wall {
  std::string title = "property wall";
  int NINC = 100;
  double HINC = 0.1, YALLOW = 1.0, YCLOSE = 1e-8, H = 0.0, WA = 1.0;
  int IEPOPT = 0;  // 0 none, 1 table, 2 generated, 3 generated trapezoid
  int IPYOPT = 0;  // 0 none, 2 generated
  std::vector<Restraint> restraints;
  std::vector<StiffnessRow> stiffness;
  std::vector<LoadRow> loads;
  std::vector<SpringRow> springs;
  std::vector<Tieback> tiebacks;
  std::vector<PyModifier> py_modifiers;
  std::vector<PressureRow> pressures;
  // Soil data, written when pressures or curves are generated.
  double WP = 1.0, ZWB = 1e3, ZWE = 1e3, MODFAC = 1.0;
  int IWATER = 0;
  double BETA = 0.0, QPRE = 0.0;
  std::vector<Surcharge> surcharges;
  std::vector<SoilLayer> layers;
  std::vector<UserPyCurve> py_curves;
  std::vector<MomentEiCurve> ei_curves;

  bool has_soil_data() const { return IEPOPT > 1 || IPYOPT == 2; }
  double length() const { return NINC * HINC; }
};

// A single problem, or the stages of a staged run (two or more).
struct Project {
  std::vector<Wall> stages;
};

// The input data file of the project in a unit system. Reals are written
// with all 17 digits, so nothing but the conversion itself rounds.
std::string InputText(const Project& project, Units units);
std::string InputText(const Wall& wall, Units units);

// Factors from SI to the unit system's length and force units.
double LengthFactor(Units u);  // m -> in, or 1
double ForceFactor(Units u);   // kN -> lbs, or 1

}  // namespace kestra::property
