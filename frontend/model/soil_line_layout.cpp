/*
 * Tells, for each soil type, which column of that type's parameter table fills each of the six
 * places of a soil line, and what kind of value sits there. Each place is a SoilPosition pairing a
 * SoilValue with a column. kSkip marks a place the type leaves empty. SoilFileDivisor then gives
 * the divisor for a value kind in a given unit system.
 */
#include "soil_line_layout.h"

#include "input_tables.h"

namespace kestra {
namespace {

// A value-initialized position, used for a place that the soil type does not fill.
constexpr SoilPosition kSkip{};
constexpr SoilPosition Weight(int c) { return {SoilValue::kUnitWeight, c}; }
constexpr SoilPosition Cohesion(int c) { return {SoilValue::kCohesion, c}; }
constexpr SoilPosition Shown(int c) { return {SoilValue::kAsShown, c}; }
constexpr SoilPosition K0(int c) {
  return {SoilValue::kEarthPressureCoefficient, c};
}

namespace clay = clay_parameters;
namespace sand = sand_parameters;
namespace silt = silt_parameters;
namespace strong = strong_rock_parameters;
namespace weak = weak_rock_parameters;

// clang-format off
constexpr SoilLine kClay{Weight(clay::kUnitWeight), Cohesion(clay::kCohesion), kSkip,
                         Shown(clay::kE50), Shown(clay::kKpy), K0(clay::kEarthPressureCoefficient)};
constexpr SoilLine kSand{Weight(sand::kUnitWeight), kSkip, Shown(sand::kFrictionAngle),
                         kSkip, Shown(sand::kKpy), K0(sand::kEarthPressureCoefficient)};
constexpr SoilLine kSilt{Weight(silt::kUnitWeight), Cohesion(silt::kCohesion), Shown(silt::kFrictionAngle),
                         Shown(silt::kE50), Shown(silt::kKpy), K0(silt::kEarthPressureCoefficient)};
constexpr SoilLine kStrongRock{Weight(strong::kUnitWeight), Shown(strong::kCompressiveStrength),
                               kSkip, kSkip, kSkip, kSkip};
constexpr SoilLine kWeakRock{Weight(weak::kUnitWeight), Shown(weak::kCompressiveStrength), kSkip,
                             Shown(weak::kKrm), Shown(weak::kModulus), Shown(weak::kRQD)};
// clang-format on
constexpr SoilLine kUnknown{};

}  // namespace

const SoilLine& SoilLineLayout(int soil_type) {
  switch (static_cast<SoilType>(soil_type)) {
    // All three clay types share one layout.
    case SoilType::SoftClay:
    case SoilType::StiffClayWithFreeWater:
    case SoilType::StiffClayWithoutFreeWater:
      return kClay;
    case SoilType::Sand:
      return kSand;
    case SoilType::Silt:
      return kSilt;
    case SoilType::StrongRock:
      return kStrongRock;
    case SoilType::WeakRock:
      return kWeakRock;
  }
  // A code outside the listed soil types gets a line of six default positions.
  return kUnknown;
}

int SoilFileDivisor(SoilValue value, int units) {
  // A value is divided only when units is 1, and then only unit weight (by 1728) and cohesion (by
  // 144); every other case gives 1.
  if (units != 1) return 1;
  if (value == SoilValue::kUnitWeight) return 1728;
  if (value == SoilValue::kCohesion) return 144;
  return 1;
}

}  // namespace kestra
