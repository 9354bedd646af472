/*
 * Converts a project between unit systems. ProjectFactors gives the length and force factors for a
 * switch between English and SI, and For builds compound factors from them. SetUnits applies a
 * switch through caller-supplied hooks in a fixed order, and it converts surcharge magnitudes by
 * the kind of load in each row.
 */
#include "set_units.h"

#include "input_tables.h"
#include "table.h"
#include "units.h"

namespace kestra {

Extended ProjectUnitFactors::For(ScalarKind kind) const {
  switch (kind) {
    case ScalarKind::kLength:
      return length;
    case ScalarKind::kForce:
      return force;
    case ScalarKind::kForcePerLength:
      // The compound factors follow from the two base ones: for English to SI the force per area
      // factor is 0.004448222468060651 / (0.0254 × 0.0254).
      return force / length;
    case ScalarKind::kForcePerArea:
      return force / (length * length);
  }
  return 1;
}

// Both codes are clamped first. Any other pair, unchanged units included, returns the
// default-constructed factors.
ProjectUnitFactors ProjectFactors(int old_units, int new_units) {
  old_units = ClampUnitSystem(old_units);
  new_units = ClampUnitSystem(new_units);
  ProjectUnitFactors f;
  if (old_units == kEnglishUnits && new_units == kSIUnits) {
    f = {true, 0.0254, 0.004448222468060651};
  } else if (old_units == kSIUnits && new_units == kEnglishUnits) {
    f = {true, 39.3701, 224.8089};
  }
  return f;
}

void ConvertSurchargeMagnitudes(TGridTable& surcharge,
                                const ProjectUnitFactors& factors) {
  if (!factors.converts) return;
  using namespace surcharges;
  for (int row = 0; row < surcharge.RowCount(); ++row) {
    const std::optional<int> type = surcharge.CellInteger(kLoadType, row);
    const std::optional<Extended> magnitude =
        surcharge.CellFloat(kMagnitude, row);
    // A row with no type or no magnitude is left as it is, and so is one whose type is not a
    // point, line or strip load.
    if (!type || !magnitude) continue;
    Extended factor = 1;
    switch (*type) {
      case kPointLoad:
        factor = factors.For(ScalarKind::kForce);
        break;
      case kLineLoad:
        factor = factors.For(ScalarKind::kForcePerLength);
        break;
      case kStripLoad:
        factor = factors.For(ScalarKind::kForcePerArea);
        break;
      default:
        continue;
    }
    surcharge.SetCellFloat(kMagnitude, row, *magnitude * factor);
  }
}

int SetUnits(int current, int requested, const UnitSwitchHooks& hooks) {
  const int units = ClampUnitSystem(requested);
  const ProjectUnitFactors factors = ProjectFactors(current, units);
  // Scalars are converted only when the switch converts, and before the new units are stored. The
  // surcharge table is converted last, after the tables have their new units and the dialogs have
  // been shown again.
  if (factors.converts && hooks.convert_scalars) hooks.convert_scalars(factors);
  if (hooks.store_units) hooks.store_units(units);
  for (TGridTable* table : hooks.tables) {
    if (table) table->SetTableUnits(units);
  }
  if (hooks.redisplay_dialogs) hooks.redisplay_dialogs();
  if (hooks.surcharge_table) {
    ConvertSurchargeMagnitudes(*hooks.surcharge_table, factors);
  }
  return units;
}

}  // namespace kestra
