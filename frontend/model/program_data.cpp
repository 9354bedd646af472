/*
 * Implements the project's state changes: the Apply switches and the tables they map to, the
 * earth-pressure and p-y menu items, a reset that keeps a staged project's file and stage
 * settings, and the unit switch. The unit switch reaches the scalars through hooks handed to the
 * shared SetUnits routine, which is also given every table of the referenced InputTables.
 */
#include "program_data.h"

#include "input_tables.h"
#include "set_units.h"
#include "units.h"

namespace kestra {

// The unit switch runs before the reset, starting from the Units initializer of 1; the tables,
// which the hooks also reach, are then reset afterwards.
TProgramData::TProgramData(InputTables& tables) : tables_(&tables) {
  SetUnits(kEnglishUnits);
  tables_->Reset();
}

// Returns a reference to the member itself, so Toggle changes the stored switch. kEICurves breaks
// out to the final return, and so would a value outside the enumerators.
bool& TProgramData::Switch(ApplySwitch which) {
  switch (which) {
    case ApplySwitch::kConcentratedLoads:
      return ApplyConcentratedLoads;
    case ApplySwitch::kTiebacks:
      return ApplyTiebacks;
    case ApplySwitch::kRestraints:
      return ApplyRestraints;
    case ApplySwitch::kExternalPY:
      return ApplyExternalPY;
    case ApplySwitch::kSprings:
      return ApplySprings;
    case ApplySwitch::kPYModifiers:
      return ApplyPYModifiers;
    case ApplySwitch::kSurcharge:
      return ApplySurcharge;
    case ApplySwitch::kEICurves:
      break;
  }
  return ApplyEICurves;
}

// The method is const, yet it returns a writable table, because the tables belong to the
// InputTables the pointer refers to, not to this object.
TGridTable& TProgramData::SwitchTable(ApplySwitch which) const {
  InputTables& t = *tables_;
  switch (which) {
    case ApplySwitch::kConcentratedLoads:
      return t.BoundCond;
    case ApplySwitch::kTiebacks:
      return t.TiebackTable1;
    case ApplySwitch::kRestraints:
      return t.SoilLayer;
    case ApplySwitch::kExternalPY:
      return t.PYCurves2;
    case ApplySwitch::kSprings:
      return t.SoilStrength;
    case ApplySwitch::kPYModifiers:
      return t.PYMod;
    case ApplySwitch::kSurcharge:
      return t.SurchargeTable;
    case ApplySwitch::kEICurves:
      break;
  }
  return t.MEICurves2;
}

bool TProgramData::Toggle(ApplySwitch which) {
  bool& flag = Switch(which);
  flag = !flag;
  return flag;
}

void TProgramData::ChoosePressureDistribution(int distribution) {
  PressureDistribution = distribution;
  UserPressure = PressureDistribution == 1;
}

void TProgramData::OptionsMenuOpened() {
  UserPressure = PressureDistribution == 1;
}

void TProgramData::EarthPressureMenuOpened() {
  // Only this path turns 0 into 1; OptionsMenuOpened leaves a 0 alone.
  if (PressureDistribution == 0) PressureDistribution = 1;
  UserPressure = PressureDistribution == 1;
}

void TProgramData::ToggleGeneratePYCurves() {
  // Clamping first makes the toggle land on 0 or 1: 5 becomes 1 and then 0, and -3 becomes 0 and
  // then 1.
  if (GeneratePYCurves > 1) GeneratePYCurves = 1;
  if (GeneratePYCurves < 0) GeneratePYCurves = 0;
  GeneratePYCurves = 1 - GeneratePYCurves;
}

void TProgramData::ClearForStage() {
  // The kept members are moved out first because the assignment below overwrites every member. The
  // temporary's constructor switches units and resets the shared tables before its members are
  // copied in.
  std::string file_name = std::move(FileName);
  std::string save_target = std::move(SaveTarget);
  std::string previous_file_name = std::move(PreviousFileName);
  const int stage_count = StageCount;
  const int current_stage = CurrentStage;
  const bool has_extras = FormatHasExtras;
  const bool has_tiebacks = FormatHasTiebacks;
  *this = TProgramData(*tables_);  // resets the tables too
  FileName = std::move(file_name);
  SaveTarget = std::move(save_target);
  PreviousFileName = std::move(previous_file_name);
  StageCount = stage_count;
  CurrentStage = current_stage;
  FormatHasExtras = has_extras;
  FormatHasTiebacks = has_tiebacks;
}

void TProgramData::SetUnits(int units) {
  UnitSwitchHooks hooks;
  // Each length scalar is multiplied by the length factor. ActivePressureFactor and BackfillSlope
  // are not listed and keep their values.
  hooks.convert_scalars = [this](const ProjectUnitFactors& f) {
    const Extended length = f.For(ScalarKind::kLength);
    for (Extended* v : {&IncrementLength, &MaxDeflection, &ClosureTolerance,
                        &FreeHeight, &WidthActive, &WidthPY,
                        &WaterDepthBackfill, &WaterDepthExcavation,
                        &LegacySurcharge[0], &LegacySurcharge[4]}) {
      *v *= length;
    }
    // Legacy entries 1 to 3 are a force, a line load and a strip load, and each takes its own
    // factor.
    LegacySurcharge[1] *= f.For(ScalarKind::kForce);
    LegacySurcharge[2] *= f.For(ScalarKind::kForcePerLength);
    LegacySurcharge[3] *= f.For(ScalarKind::kForcePerArea);
    UniformSurcharge *= f.For(ScalarKind::kForcePerArea);
  };
  hooks.store_units = [this](int u) { Units = u; };
  hooks.tables = tables_->AllTables();
  hooks.surcharge_table = &tables_->SurchargeTable;
  // The call is qualified because, inside this class, the member of the same name hides the
  // namespace function. It receives the current Units as the system to convert from.
  kestra::SetUnits(Units, units, hooks);
}

}  // namespace kestra
